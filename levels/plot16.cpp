#include "levels/plot16.h"

#include <optional>
#include <utility>

namespace game {

namespace {

constexpr float kFrame = 0.2f;         // one frame of a bubble flip-book
constexpr float kBubbleGrows = 0.8f;   // the bubble growing through its four frames
constexpr float kBubbleShown = 2.0f;   // the grown bubble with its candy
constexpr float kCandyGrows = 0.3f;    // the candy scaling up in the bubble
const rt::Vec3 kCandySize{0.3f, 0.3f, 0.3f};
constexpr float kDropFalls = 1.0f;     // one fall of the faucet's drop
constexpr float kDropFallsTo = -45;    // the drop's local y at the end of its fall
const rt::Vec3 kDropStart{16.5f, 40, 0};
constexpr float kSleepGrows = 1.2f;    // one growth of the sleep bubble
const rt::Vec3 kBroRest{0, -200, 0};   // where the brother waits
const rt::Vec3 kBroAway{-30, 200, 0};  // where the rising pictures of the brother start again
constexpr float kBroRises = 100;       // their local y at the end of the rise
constexpr int kHeadRounds = 20;        // the happy pair's heads nod for 80 s
const rt::Vec3 kPhotoSize{1.5f, 1.5f, 1.5f};
const rt::Vec3 kPhotoTurn{0, 0, 30};

}  // namespace

// The lookups of the skeleton, then the four endless sequences: the drip, the two dream-bubble
// flip-books (running whether or not their images show) and the sleep bubble.
void plot16::start() {
    plotBase::start();
    rt::Ref<plot16> self(this);

    // A drop falls for 1 s; at its end it starts over from the faucet, shown only while the
    // faucet drips, so that a toggle shows at the end of the current fall.
    waterSequence = loopingSequence(*snFaucetWater);
    waterSequence->append(moveLocalY(*snFaucetWater, kDropFallsTo, kDropFalls)->onComplete([self] {
        if (!self || !self->snFaucetWater) return;
        self->snFaucetWater->setLocalPosition(kDropStart);
        if (self->faucetOn)
            show(self->snFaucetWater);
        else
            hide(self->snFaucetWater);
    }));

    bubble1Sequence = flipBook(sisBubble, {bubble1, bubble2, bubble3, bubble4});
    bubbleR1Sequence = flipBook(sisBubbleR, {bubbleR1, bubbleR2, bubbleR3});

    sleepSequence = loopingSequence(*sleepBubble);
    sleepSequence->append(scaleTo(*sleepBubble, {1, 1, 1}, kSleepGrows)->onComplete([self] {
        if (self && self->sleepBubble) self->sleepBubble->setLocalScale({0, 0, 0});
    }));
}

// Every frame is a step of 0.2 s that only measures time (a move of the candy's local z); its end
// shows the frame's sprite on the bubble image.
rt::Sequence plot16::flipBook(rt::Ref<rt::Object> image, std::vector<std::string> frames) {
    rt::Sequence book = loopingSequence(*imageCandy);
    rt::Ref<plot16> self(this);
    for (std::string& frame : frames)
        book->append(moveLocalZ(*imageCandy, 0.05f, kFrame)
                         ->onComplete([self, image, sprite = std::move(frame)] {
                             if (self && image) self->setSprite(*image, sprite);
                         }));
    return book;
}

std::vector<plotBase::Diner> plot16::dinerTable() {
    Diner diner;
    diner.spot = "sisMount";
    diner.stop = sisposition;
    diner.table = endSis;
    diner.tableField = "endSis";
    return {diner};
}

// --- the faucet and the well ---------------------------------------------------------------------

void plot16::OnFaucetOn() {
    faucetOn = !faucetOn;
}

void plot16::OnWellWater() {
    if (shown(bucketCola) || shown(bucketWater)) {
        putBack("itemPot");
        return;
    }
    show(bucketWater);
    hide(bucket);
}

void plot16::OnWellCola() {
    if (shown(bucketCola) || shown(bucketWater)) {
        putBack("itemCola");
        return;
    }
    show(bucketCola);
    hide(bucket);
    reportStep("OnWellCola");
}

// --- red and black -------------------------------------------------------------------------------

void plot16::OnBlackDrink() {
    act(BlackDrink());
}

// He refuses under the blocker; afterwards he returns to the pose he had (happy, once the photo
// cheered him up), not to the plain one beside it.
plotBase::Routine plot16::BlackDrink() {
    playSound("0小黑叹气", 2);
    Blocker blocker = blockInput();
    show(bbro);
    co_await waitSeconds(0.5f);
    const bool wasHappy = shown(blackHappy);
    hide(blackNormal);
    hide(blackHappy);
    show(blackNo);
    co_await waitSeconds(1.5f);
    show(wasHappy ? blackHappy : blackNormal);
    hide(blackNo);
    hide(bbro);
    putBack("itemPotWater");
}

void plot16::OnRedCola() {
    act(RedCola());
}

plotBase::Routine plot16::RedCola() {
    // The cola left the bar, so at most four items are held and the card always has a slot; were
    // it ever refused, the cola comes back and nothing changes.
    if (!giveItem("itemCamera")) {
        putBack("itemIceCola");
        co_return;
    }
    playSound("小红好吃", 2);
    const bool wasHappy = shown(redHappy);
    hide(redNormal);
    hide(redHappy);
    show(redDrink);
    co_await waitSeconds(1);
    show(wasHappy ? redHappy : redNormal);
    hide(camera);
    hide(redDrink);
    reportStep("OnRedCola");
}

void plot16::OnRedNo() {
    act(RedNo());
}

plotBase::Routine plot16::RedNo() {
    playSound("小红叹气", 2);
    const bool wasHappy = shown(redHappy);
    hide(redNormal);
    hide(redHappy);
    show(redNo);
    co_await waitSeconds(1);
    putBack("itemCola");
    show(wasHappy ? redHappy : redNormal);
    hide(redNo);
}

void plot16::OnTwoHappy() {
    hide(redNormal);
    show(redHappy);
    hide(blackNormal);
    show(blackHappy);
    reportStep("OnTwoHappy");
    act(TwoHappy());
}

// Their heads alternate every 2 s for twenty rounds and end on the first frame, 80 s later.
plotBase::Routine plot16::TwoHappy() {
    playSound("小黑好吃", 2);
    co_await waitSeconds(2);
    for (int round = 1; round <= kHeadRounds; ++round) {
        show(redhead2);
        show(blackhead2);
        hide(redhead1);
        hide(blackhead1);
        co_await waitSeconds(2);
        show(redhead1);
        show(blackhead1);
        hide(redhead2);
        hide(blackhead2);
        if (round < kHeadRounds) co_await waitSeconds(2);
    }
}

// --- sis -----------------------------------------------------------------------------------------

void plot16::OnBubble1() {
    if (isSisBubble) return;
    act(Bubble());
}

// The bubble grows for 0.8 s, then the grown bubble shows the candy for 2 s.
plotBase::Routine plot16::Bubble() {
    isSisBubble = true;
    restartLooping(bubble1Sequence);
    co_await waitSeconds(kFrame);
    setSprite(*sisBubble, bubble1);
    show(sisBubble);
    co_await waitSeconds(kBubbleGrows);
    hide(sisBubble);
    restartLooping(bubbleR1Sequence);
    setSprite(*sisBubbleR, bubbleR1);
    imageCandy->setLocalScale({0, 0, 0});
    show(imageCandy);
    scaleTo(*imageCandy, kCandySize, kCandyGrows);
    show(sisBubbleR);
    co_await waitSeconds(kBubbleShown);
    hide(sisBubbleR);
    hide(imageCandy);
    isSisBubble = false;
}

void plot16::OnCameraSis() {
    act(CameraSis());
}

// The flash and the photo take 1.4 s under the blocker. The first photo comes to the bar with the
// camera: the camera's slot is kept from the start, and a bar that then has no room for the photo
// as well takes the camera straight back and shakes, the photo not taken. A second photo wakes sis
// angry; the blocker holds until its judgement 1.2 s later, so that nothing else decides meanwhile.
plotBase::Routine plot16::CameraSis() {
    const bool first = cameraNum == 0;
    if (first) {
        holdSlot();
        if (barFull()) {
            putBack("itemCamera");
            shakeBar();
            co_return;
        }
    }
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    playSound("照相拍照", 1);
    tp->setLocalEulerAngles({0, 0, 0});
    anip1->setLocalEulerAngles({0, 0, 0});
    show(anip1);
    show(anip2);
    fadeImage(*anip1, 1, 0.2f);
    co_await waitSeconds(0.2f);
    show(tp);
    fadeImage(*anip2, 1, 0.2f);
    co_await waitSeconds(0.2f);
    fadeImage(*anip2, 0, 0.5f);
    co_await waitSeconds(0.5f);
    show(tp);
    fadeImage(*anip1, 0, 0.5f);
    for (rt::Object* part : {tp.get(), anip1.get()}) {
        scaleTo(*part, kPhotoSize, 0.5f);
        rotateLocal(*part, kPhotoTurn, 0.5f);
    }
    co_await waitSeconds(0.5f);
    hide(anip1);
    hide(anip2);
    hide(tp);
    if (first) {
        blocker.reset();
        // Only a photo that reached the bar counts: were its card refused all the same, the next
        // photo is a first one again rather than the one that wakes sis.
        if (giveItem("itemPictureSis")) cameraNum = 1;
        putBack("itemCamera");
        co_return;
    }
    unlockEnding(29);
    hide(sisNormal);
    show(sisAwake);
    playSound("姐姐疑惑", 1);
    co_await waitSeconds(1.2f);
    hide(sisAwake);
    show(sisAngry);
    blocker.reset();
    judge(0);
}

// --- the crossing --------------------------------------------------------------------------------

void plot16::OnCrossing() {
    act(Crossing());
}

// The brother rises away while the scene fades out (1 s); the other room shows on odd crossings
// and hides on even ones while it fades back in (1 s); then the pendant comes back.
plotBase::Routine plot16::Crossing() {
    Blocker blocker = blockInput();
    show(roomMask);
    fadeImage(*roomMask, 1, 1);
    show(bro1);
    show(bro2);
    moveLocalY(*bro1, kBroRises, 1);
    moveLocalY(*bro2, kBroRises, 1);
    hide(head);
    co_await waitSeconds(1);
    if (inNow) {
        show(room3);
        show(head);
        inNow = false;
    } else {
        inNow = true;
        hide(room3);
    }
    hide(bro1);
    hide(bro2);
    bro1->setLocalPosition(kBroAway);
    bro2->setLocalPosition(kBroAway);
    fadeImage(*roomMask, 0, 1);
    co_await waitSeconds(1);
    hide(roomMask);
    putBack("itemJade");
    reportStep("OnCrossing");
}

// --- the small boy -------------------------------------------------------------------------------

void plot16::OnRush() {
    act(Rush());
}

plotBase::Routine plot16::Rush() {
    playSound("小孩哭", 2);
    unlockEnding(30);
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    hide(sbroNormal);
    show(sbroCry);
    co_await waitSeconds(1);
    blocker.reset();
    judge(0);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot16::endAni(int score, std::string name, std::string itemName) {
    // Looked up before the blocker shows: a serve at another spot is a content error that leaves
    // the play as it was.
    if (!findDiner(name)) return;
    const int index = foodIndex(itemName);
    if (index < 0 || !childOf(handfood, index, "handfood")) return;
    isEnd = true;
    act(Serve(score, std::move(itemName)));
}

// The walk takes 1.5 s; a pleasing dish wakes sis, who smiles while the scene fades to the two end
// pictures; any other dish is judged at once, without a reaction.
plotBase::Routine plot16::Serve(int score, std::string itemName) {
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    co_await walkToServe(*findDiner("sisMount"), std::move(itemName), kBroRest);
    if (score == 3) {
        hide(sisNormal);
        show(sisAwake);
        co_await waitSeconds(1.2f);
        hide(sisAwake);
        show(sisOk);
        playSound("0HaoChi", 1);
        show(roomMask);
        co_await finished(fadeImage(*roomMask, 1, 1));
        show(endpic1);
        show(endpic2);
        fadeImage(*endpic1, 0, 2);
        co_await finished(fadeImage(*endpic2, 1, 2));
    }
    judge(score);
    blocker.reset();
}

void plot16::describe(rt::TypeBuilder<plot16>& t) {
    t.field("sisNormal", &plot16::sisNormal)
        .field("sisAwake", &plot16::sisAwake)
        .field("sisOk", &plot16::sisOk)
        .field("sisAngry", &plot16::sisAngry)
        .field("sleepBubble", &plot16::sleepBubble)
        .field("bubble1", &plot16::bubble1)
        .field("bubble2", &plot16::bubble2)
        .field("bubble3", &plot16::bubble3)
        .field("bubble4", &plot16::bubble4)
        .field("bubbleR1", &plot16::bubbleR1)
        .field("bubbleR2", &plot16::bubbleR2)
        .field("bubbleR3", &plot16::bubbleR3)
        .field("sisBubble", &plot16::sisBubble)
        .field("sisBubbleR", &plot16::sisBubbleR)
        .field("imageCandy", &plot16::imageCandy)
        .field("redNormal", &plot16::redNormal)
        .field("redHappy", &plot16::redHappy)
        .field("redDrink", &plot16::redDrink)
        .field("redNo", &plot16::redNo)
        .field("redhead1", &plot16::redhead1)
        .field("redhead2", &plot16::redhead2)
        .field("camera", &plot16::camera)
        .field("blackNormal", &plot16::blackNormal)
        .field("blackHappy", &plot16::blackHappy)
        .field("blackNo", &plot16::blackNo)
        .field("blackhead1", &plot16::blackhead1)
        .field("blackhead2", &plot16::blackhead2)
        .field("bbro", &plot16::bbro)
        .field("bucket", &plot16::bucket)
        .field("bucketWater", &plot16::bucketWater)
        .field("bucketCola", &plot16::bucketCola)
        .field("snFaucetWater", &plot16::snFaucetWater)
        .field("anip1", &plot16::anip1)
        .field("anip2", &plot16::anip2)
        .field("tp", &plot16::tp)
        .field("bro1", &plot16::bro1)
        .field("bro2", &plot16::bro2)
        .field("head", &plot16::head)
        .field("room3", &plot16::room3)
        .field("roomMask", &plot16::roomMask)
        .field("sbroNormal", &plot16::sbroNormal)
        .field("sbroCry", &plot16::sbroCry)
        .field("endpic1", &plot16::endpic1)
        .field("endpic2", &plot16::endpic2)
        .field("endSis", &plot16::endSis)
        .field("sisposition", &plot16::sisposition)
        .optional("faucetOn", &plot16::faucetOn)
        .optional("isSisBubble", &plot16::isSisBubble)
        .optional("cameraNum", &plot16::cameraNum)
        .optional("inNow", &plot16::inNow)
        .action("OnFaucetOn", &plot16::OnFaucetOn)
        .action("OnWellWater", &plot16::OnWellWater)
        .action("OnWellCola", &plot16::OnWellCola)
        .action("OnBlackDrink", &plot16::OnBlackDrink)
        .action("OnRedCola", &plot16::OnRedCola)
        .action("OnRedNo", &plot16::OnRedNo)
        .action("OnTwoHappy", &plot16::OnTwoHappy)
        .action("OnBubble1", &plot16::OnBubble1)
        .action("OnCameraSis", &plot16::OnCameraSis)
        .action("OnCrossing", &plot16::OnCrossing)
        .action("OnRush", &plot16::OnRush)
        .action("endAni", &plot16::endAni);
}

}  // namespace game
