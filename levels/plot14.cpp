#include "levels/plot14.h"

#include <optional>
#include <utility>

namespace game {

namespace {

constexpr float kFrame = 0.2f;          // one frame of a bubble flip-book
constexpr float kBubbleGrows = 0.8f;    // the bubble growing through its four frames
constexpr float kBubbleShown = 2.0f;    // the grown bubble with its picture
constexpr float kPictureGrows = 0.3f;   // the candy or the wine scaling up in the bubble
const rt::Vec3 kCandySize{0.3f, 0.3f, 0.3f};
const rt::Vec3 kWineSize{1, 1, 1};
const rt::Vec3 kHandHoldsOut{100, -100, 0};  // where the hand holds the wine out to the crowd
constexpr float kStatueSlidesTo = -170;       // the statue's local x when it strikes
constexpr float kBlackStandsTo = 110;         // black's local y once he stands up

}  // namespace

// The lookups of the skeleton, the room pager and the four bubble flip-books, which run from here
// on whether or not their images show.
void plot14::start() {
    plotBase::start();
    scrollView = findObject("Scroll View");
    if (!scrollView) contentError("scrollView", "no \"Scroll View\" to glide back to room 1");
    bubble1Sequence = flipBook(sisBubble, {bubble1, bubble2, bubble3, bubble4});
    bubbleR1Sequence = flipBook(sisBubbleR, {bubbleR1, bubbleR2, bubbleR3});
    bubble2Sequence = flipBook(otherBubble, {bubble1, bubble2, bubble3, bubble4});
    bubbleR2Sequence = flipBook(otherBubbleR, {bubbleR1, bubbleR2, bubbleR3});
}

// Every frame is a step of 0.2 s that only measures time (a move of the candy's local z); its end
// shows the frame's sprite on the bubble image.
rt::Sequence plot14::flipBook(rt::Ref<rt::Object> image, std::vector<std::string> frames) {
    rt::Sequence book = loopingSequence(*imageCandy);
    rt::Ref<plot14> self(this);
    for (std::string& frame : frames)
        book->append(moveLocalZ(*imageCandy, 0.05f, kFrame)
                         ->onComplete([self, image, sprite = std::move(frame)] {
                             if (self && image) self->setSprite(*image, sprite);
                         }));
    return book;
}

// --- utilities -----------------------------------------------------------------------------------

void plot14::SetBroN() {
    hide(normalBro);
    hide(awkwardBro);
    hide(prayerBro);
}

void plot14::SetPN() {
    for (auto* p : {&np2, &np3, &np4, &np5}) hide(*p);
}

void plot14::SetAPY() {
    for (auto* p : {&ap2, &ap3, &ap4, &ap5}) show(*p);
}

void plot14::SetHPY() {
    for (auto* p : {&hp2, &hp3, &hp4, &hp5}) show(*p);
}

// --- the thought bubbles -------------------------------------------------------------------------

void plot14::OnBubble1() {
    if (isSisBubble) return;
    act(Bubble(true));
}

void plot14::OnBubble2() {
    if (isOtherBubble) return;
    act(Bubble(false));
}

// The bubble grows for 0.8 s, then the grown bubble shows its picture for 2 s: 3 s in all, during
// which the same bubble is not started again. The two bubbles are independent.
plotBase::Routine plot14::Bubble(bool candy) {
    bool& showing = candy ? isSisBubble : isOtherBubble;
    rt::Sequence& growing = candy ? bubble1Sequence : bubble2Sequence;
    rt::Sequence& grown = candy ? bubbleR1Sequence : bubbleR2Sequence;
    const rt::Ref<rt::Object> bubble = candy ? sisBubble : otherBubble;
    const rt::Ref<rt::Object> bubbleR = candy ? sisBubbleR : otherBubbleR;
    const rt::Ref<rt::Object> picture = candy ? imageCandy : imageWine;
    if (!candy) playSound("集市人声", 1);
    showing = true;
    restartLooping(growing);
    co_await waitSeconds(kFrame);
    setSprite(*bubble, bubble1);
    show(bubble);
    co_await waitSeconds(kBubbleGrows);
    hide(bubble);
    restartLooping(grown);
    setSprite(*bubbleR, bubbleR1);
    picture->setLocalScale({0, 0, 0});
    show(picture);
    scaleTo(*picture, candy ? kCandySize : kWineSize, kPictureGrows);
    show(bubbleR);
    co_await waitSeconds(kBubbleShown);
    hide(bubbleR);
    hide(picture);
    showing = false;
}

// --- the prayer ----------------------------------------------------------------------------------

void plot14::OnGetRice() {
    // At most three items are ever held (the coin or the bowl, sis's comfort and the suit), so the
    // bar has room; were it ever refused, the coin comes back and nothing changes.
    if (!giveItem("itemBowlRiceCook")) {
        putBack("itemCoin");
        return;
    }
    hide(normalBro);
    show(prayerBro);
    hide(riceBowl);
}

// --- black and the suit --------------------------------------------------------------------------

void plot14::OnBlackSuit() {
    act(BlackSuit());
}

plotBase::Routine plot14::BlackSuit() {
    if (shown(comfortSis)) {
        glideToFirstRoom(scrollView);
        hide(comfortSis);
        hide(normalBlack);
        // A refusal a moment ago may still have him shaking his head.
        hide(shakingBlack);
        show(suitBlack);
        show(normalSis);
        // Reported here as well as by the show, so that the hint panel moves on to the rice.
        reportStep("OnBlackSuit");
        co_return;
    }
    hide(normalBlack);
    show(shakingBlack);
    putBack("itemSuit");
    co_await waitSeconds(2);
    hide(shakingBlack);
    // Comforted and dressed meanwhile, he stays in the suit.
    if (!shown(suitBlack)) show(normalBlack);
}

// --- the show ------------------------------------------------------------------------------------

void plot14::OnSuccess() {
    act(Success());
}

// The show takes 3 s before its judgement. The blocker holds for all of it: a failure reached
// meanwhile would unlock its ending and decide the play before the success does.
plotBase::Routine plot14::Success() {
    Blocker blocker = blockInput();
    show(bg2);
    co_await finished(fadeImage(*bg2, 1, 0.5f));
    show(ChewingWine);
    show(hand);
    co_await waitSeconds(1);
    moveLocal(*hand, kHandHoldsOut, 1);
    co_await waitSeconds(1.5f);
    hide(ChewingWine);
    show(Wine);
    playSound("鼓掌欢呼", 1);
    SetPN();
    SetHPY();
    reportStep("OnBlackSuit");
    fadeImage(*bg2, 0, 0.5f);
    judge(3);
}

// --- the failures --------------------------------------------------------------------------------

void plot14::OnBlackPaper() {
    act(BlackPaper());
}

// Judged 0.5 s before black turns angry; the end screen still comes 2 s after the judgement.
plotBase::Routine plot14::BlackPaper() {
    unlockEnding(25);
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    hide(normalBlack);
    show(standBlack);
    co_await waitSeconds(0.5f);
    playSound("黑子疑惑", 2);
    rt::Ref<plot14> self(this);
    moveLocalY(*standBlack, kBlackStandsTo, 1.5f)->onComplete([self] {
        if (!self || self->tornDown()) return;
        self->SetBroN();
        hide(self->standBlack);
        show(self->awkwardBro);
        show(self->angryBlack);
    });
    co_await waitSeconds(1);
    blocker.reset();
    judge(0);
}

void plot14::OnHit() {
    act(Hit());
}

plotBase::Routine plot14::Hit() {
    unlockEnding(26);
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    show(godNormal);
    co_await finished(moveLocalX(*godNormal, kStatueSlidesTo, 0.5f));
    // After the prayer he kneels: every pose of his gives way to the embarrassed one.
    SetBroN();
    show(awkwardBro);
    // The strike: two flashes of 0.2 s, ending at rest.
    for (bool striking : {true, false, true, false}) {
        if (striking) {
            show(godHit);
            hide(godNormal);
        } else {
            hide(godHit);
            show(godNormal);
        }
        co_await waitSeconds(kFrame);
    }
    blocker.reset();
    judge(0);
}

void plot14::OnBroSuit() {
    act(BroSuit());
}

plotBase::Routine plot14::BroSuit() {
    unlockEnding(38);
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    SetBroN();
    SetPN();
    SetAPY();
    show(suitBro);
    glideToFirstRoom(scrollView);
    co_await waitSeconds(1);
    playSound("喝倒彩", 1);
    show(l1);
    show(g1);
    hide(suitBro);
    show(defenseBro);
    co_await waitSeconds(0.3f);
    show(l2);
    show(g2);
    co_await waitSeconds(0.2f);
    playSound("弟弟受伤", 1);
    show(l3);
    show(g3);
    blocker.reset();
    judge(0);
}

void plot14::describe(rt::TypeBuilder<plot14>& t) {
    t.field("normalBro", &plot14::normalBro)
        .field("awkwardBro", &plot14::awkwardBro)
        .field("prayerBro", &plot14::prayerBro)
        .field("defenseBro", &plot14::defenseBro)
        .field("suitBro", &plot14::suitBro)
        .field("normalBlack", &plot14::normalBlack)
        .field("standBlack", &plot14::standBlack)
        .field("angryBlack", &plot14::angryBlack)
        .field("shakingBlack", &plot14::shakingBlack)
        .field("suitBlack", &plot14::suitBlack)
        .field("normalSis", &plot14::normalSis)
        .field("comfortSis", &plot14::comfortSis)
        .field("np2", &plot14::np2)
        .field("np3", &plot14::np3)
        .field("np4", &plot14::np4)
        .field("np5", &plot14::np5)
        .field("ap2", &plot14::ap2)
        .field("ap3", &plot14::ap3)
        .field("ap4", &plot14::ap4)
        .field("ap5", &plot14::ap5)
        .field("hp2", &plot14::hp2)
        .field("hp3", &plot14::hp3)
        .field("hp4", &plot14::hp4)
        .field("hp5", &plot14::hp5)
        .field("l1", &plot14::l1)
        .field("g1", &plot14::g1)
        .field("l2", &plot14::l2)
        .field("g2", &plot14::g2)
        .field("l3", &plot14::l3)
        .field("g3", &plot14::g3)
        .field("godNormal", &plot14::godNormal)
        .field("godHit", &plot14::godHit)
        .field("riceBowl", &plot14::riceBowl)
        .field("bg2", &plot14::bg2)
        .field("ChewingWine", &plot14::ChewingWine)
        .field("hand", &plot14::hand)
        .field("Wine", &plot14::Wine)
        .field("bubble1", &plot14::bubble1)
        .field("bubble2", &plot14::bubble2)
        .field("bubble3", &plot14::bubble3)
        .field("bubble4", &plot14::bubble4)
        .field("bubbleR1", &plot14::bubbleR1)
        .field("bubbleR2", &plot14::bubbleR2)
        .field("bubbleR3", &plot14::bubbleR3)
        .field("sisBubble", &plot14::sisBubble)
        .field("sisBubbleR", &plot14::sisBubbleR)
        .field("imageCandy", &plot14::imageCandy)
        .field("otherBubble", &plot14::otherBubble)
        .field("otherBubbleR", &plot14::otherBubbleR)
        .field("imageWine", &plot14::imageWine)
        .optional("scrollView", &plot14::scrollView)
        .optional("isSisBubble", &plot14::isSisBubble)
        .optional("isOtherBubble", &plot14::isOtherBubble)
        .action("OnBubble1", &plot14::OnBubble1)
        .action("OnBubble2", &plot14::OnBubble2)
        .action("OnGetRice", &plot14::OnGetRice)
        .action("OnBlackSuit", &plot14::OnBlackSuit)
        .action("OnSuccess", &plot14::OnSuccess)
        .action("OnBlackPaper", &plot14::OnBlackPaper)
        .action("OnHit", &plot14::OnHit)
        .action("OnBroSuit", &plot14::OnBroSuit)
        .action("SetBroN", &plot14::SetBroN)
        .action("SetPN", &plot14::SetPN)
        .action("SetAPY", &plot14::SetAPY)
        .action("SetHPY", &plot14::SetHPY);
}

}  // namespace game
