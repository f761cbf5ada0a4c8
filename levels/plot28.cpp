#include "levels/plot28.h"

#include <utility>

namespace game {

namespace {

const std::string kTape = "itemTape";
const rt::Vec3 kRest{0, -200, 0};       // where the serving brother waits
const rt::Vec3 kSisSeat{-76, -214, 0};  // where sis steps out to
constexpr float kBroHeadX = -91;        // the brother's head looking into the fridge
constexpr float kRedAshoreX = -412;     // red's walk from the pole to her desk
constexpr float kBlackSeatX = -374;     // black's walk from the offering place to his seat
constexpr float kPoleAsideX = 256;      // the pole pushed aside by the angry red
constexpr float kRedRightX = -209;      // where red, still on the photo, stops angry
constexpr float kRedLeftX = 197;        // where red, come from her desk, stops angry
constexpr float kBroKnockedY = -455;    // the knocked-over brother's fall

}  // namespace

std::vector<plotBase::Diner> plot28::dinerTable() {
    Diner red = makeDiner("redMount", redPosition, endRed, "endRed", nullptr, redOk, redNo,
                          "小红好吃", "小红叹气");
    // red's seat stays: only her normal pose (its child 0) gives way to the reaction.
    red.idle = {rt::Ref<rt::Object>(childOf(redNormal, 0, "redNormal"))};
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            red,
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// --- sis and the fridge --------------------------------------------------------------------------

// sis comes out once: a later tap finds the fridge empty.
void plot28::OnGetSis() {
    if (!isSisIn || levelOver()) return;
    act(GetSis());
}

plotBase::Routine plot28::GetSis() {
    auto blocked = blockInput();
    hideChild(fridgeSis, 1, "fridgeSis");
    show(sisStand);
    isSisIn = false;
    reportStep("OnSisOut");
    playSound("0HaoChi", 1);
    rt::Sequence out = sequence(*sisStand);
    out->append(moveLocal(*sisStand, kSisSeat, 2)).insert(0, scaleTo(*sisStand, {1, 1, 1}, 2));
    co_await finished(out);
    hide(sisStand);
    show(sisNormal);
}

// The plug shows in the socket either way; a tap on it takes it back (scene), so black's
// offering of it stays possible.
void plot28::OnPlugIn() {
    if (levelOver()) return;
    showChild(fridge, 7, "fridge");
    if (isSisIn) act(PlugIn());
}

// sis freezes: ending 55, judged 0.5 s later under the blocker.
plotBase::Routine plot28::PlugIn() {
    auto blocked = blockInput();
    unlockEnding(55);
    showChild(fridgeSis, 0, "fridgeSis");
    hideChild(fridgeSis, 1, "fridgeSis");
    hideChild(fridge, 2, "fridge");
    showChild(fridge, 3, "fridge");
    show(broHead);
    moveLocalX(*broHead, kBroHeadX, 1.8f);
    playSound("0BuHaoChi", 1);
    co_await Brother();
}

// --- the photo -----------------------------------------------------------------------------------

// The first tap turns the photo over (a second one before red shows turns it again); once red
// shows, the next tap breaks it, and the photo takes no tap while it breaks.
void plot28::OnOpenPhoto() {
    if (m_photoBreaking || levelOver()) return;
    if (isFirstPoint) {
        act(RotatePhoto());
        return;
    }
    m_photoBreaking = true;
    act(RedAppear());
}

plotBase::Routine plot28::RotatePhoto() {
    hide(photoShadow);
    m_turn = rotateLocal(*redPhoto, {0, 0, -180}, 1);
    m_turn->ease(rt::Ease::OutBounce);
    co_await waitSeconds(0.5f);
    showChild(redPhoto, 0, "redPhoto");
    isFirstPoint = false;
}

// The photo falls and breaks (1 s): ending 53. red, at her desk, turns angry at once; still on
// the photo, she walks in angry 2 s later. The blocker holds from the tap to the judgement, so
// that no other failure adds its ending meanwhile.
plotBase::Routine plot28::RedAppear() {
    auto blocked = blockInput();
    m_turn.kill();
    unlockEnding(53);
    hideChild(redPhoto, 0, "redPhoto");
    rt::Sequence fall = sequence(*redPhoto);
    fall->append(moveLocalY(*redPhoto, 263, 0.3f))
        .append(rotateLocal(*redPhoto, {0, 0, -270}, 0.5f))
        .insert(0.5f, moveLocalY(*redPhoto, 270, 0.05f))
        .insert(0.6f, moveLocalY(*redPhoto, 30, 0.4f)->ease(rt::Ease::Linear));
    fall->onComplete([photo = redPhoto, broken = brokenPhoto] {
        hide(photo);
        show(broken);
    });
    playSound("玻璃碎", 1);
    if (isRedAshore) {
        hide(redNormal);
        show(redAngryDesk);
        co_await Brother();
        co_return;
    }
    co_await waitSeconds(2);
    show(redAngry);
    co_await finished(moveLocalX(*redAngry, -182, 1.5f));
    playSound("小红叹气", 1);
    hideChild(redAngry, 0, "redAngry");
    showChild(redAngry, 1, "redAngry");
    co_await Brother();
}

// --- fishing red out -----------------------------------------------------------------------------

// The pole fishes only while red shows on the unbroken photo and is not fished out yet; otherwise
// the tape goes back into the bar.
void plot28::OnGetRed() {
    if (isFirstPoint || m_photoBreaking || isRedAshore || m_fishing) {
        putBack(kTape);
        return;
    }
    act(GetRed());
}

// 7 s under the blocker: the bubble, the dark close-up of red turning, then red walking ashore.
plotBase::Routine plot28::GetRed() {
    auto blocked = blockInput();
    m_fishing = true;
    hideChild(zhugan, 1, "zhugan");
    showChild(zhugan, 2, "zhugan");
    show(paopao);
    co_await waitSeconds(1.5f);
    playSound("红子疑惑", 2);
    hide(paopao);
    show(blackMask);
    fadeImage(*blackMask, 1, 0.5f);
    co_await waitSeconds(0.5f);
    show(redFeature);
    if (rt::Object* face = childOf(redFeature, 1, "redFeature")) rotateLocal(*face, {0, 0, 0}, 1);
    co_await waitSeconds(2.5f);
    // She has left the photo: it shows her no more.
    hideChild(redPhoto, 0, "redPhoto");
    show(redStand);
    hide(redFeature);
    fadeImage(*blackMask, 0, 0.1f);
    co_await waitSeconds(0.5f);
    isRedAshore = true;
    co_await finished(moveLocalX(*redStand, kRedAshoreX, 2));
    show(redNormal);
    hide(redStand);
    reportStep("OnRedOut");
    hide(blackMask);
    m_fishing = false;
}

// --- black ---------------------------------------------------------------------------------------

void plot28::OnGetBlack(std::string item) {
    if (levelOver()) return;
    if (item == "plug") {
        act(Offer(0, "OnPutPlug"));
    } else if (item == "leaf") {
        act(Offer(1, "OnPutLeaf"));
    } else if (item == "emptycola") {
        act(Offer(2, "OnPutCola"));
    } else {
        showChild(itemM, 3, "itemM");
        act(RedGetAngry());
    }
}

// The offering fades away (0.8 s) and only then counts: the third one (and any later one) calls
// black, and its hint step follows.
plotBase::Routine plot28::Offer(int place, std::string step) {
    rt::Object* offering = childOf(itemM, place, "itemM");
    if (!offering) co_return;
    offering->setActive(true);
    co_await finished(fadeImage(*offering, 0, 0.8f));
    if (itemNums++ >= 2) BlackAppear();
    reportStep(step);
}

// A wrong offering: red comes in angry and knocks the brother over, ending 54. Still on the photo
// she comes from the right past the pole (judged 3 s after the drop), from her desk she comes from
// the left (judged after 1 s). The blocker holds until the judgement.
plotBase::Routine plot28::RedGetAngry() {
    auto blocked = blockInput();
    rt::Ref<plot28> self(this);
    if (!isRedAshore) {
        moveLocalX(*zhugan, kPoleAsideX, 1.5f)->onComplete([self] {
            if (!self || self->tornDown()) return;
            show(self->redRight);
            self->moveLocalX(*self->redRight, kRedRightX, 1.5f)->onComplete([self] {
                if (!self || self->tornDown()) return;
                self->hideChild(self->redRight, 0, "redRight");
                self->showChild(self->redRight, 1, "redRight");
            });
        });
        co_await waitSeconds(2);
    } else {
        // She leaves her desk to come in.
        hide(redNormal);
        show(redLeft);
        moveLocalX(*redLeft, kRedLeftX, 1)->onComplete([self] {
            if (!self || self->tornDown()) return;
            self->hideChild(self->redLeft, 0, "redLeft");
            self->showChild(self->redLeft, 1, "redLeft");
        });
    }
    playSound("小红叹气", 2);
    unlockEnding(54);
    show(broHeadM);
    moveLocalY(*broHeadM, kBroKnockedY, 1);
    co_await waitSeconds(0.5f);
    co_await Brother();
}

void plot28::BlackAppear() {
    if (levelOver()) return;
    act(Appear());
}

// black fades in (2.5 s), walks to his seat (1 s) and sits down, under the blocker.
plotBase::Routine plot28::Appear() {
    auto blocked = blockInput();
    playSound("施法", 2);
    show(blackM);
    co_await finished(fadeImage(*blackM, 1, 2.5f));
    co_await finished(moveLocalX(*blackM, kBlackSeatX, 1));
    hide(blackM);
    show(blackNormal);
}

// --- the feed ending -----------------------------------------------------------------------------

// A diner who is not at the table yet (sis in the fridge, red on the photo, black not come)
// takes no dish: it goes straight back. Each spot takes one dish; red's and black's pleasure are
// hint steps.
void plot28::endAni(int score, std::string name, std::string itemName) {
    if (levelOver()) return;
    const bool seated = (name == "sisMount" && shown(sisNormal)) ||
                        (name == "redMount" && shown(redNormal)) ||
                        (name == "blackMount" && shown(blackNormal));
    if (!seated && (name == "sisMount" || name == "redMount" || name == "blackMount")) {
        putBack(itemName);
        return;
    }
    const Diner* diner = takeFirstServe(name, itemName);
    if (!diner) return;
    rt::Ref<plot28> self(this);
    act(serve(*diner, score, std::move(itemName), kRest, [self, name](int served) {
        if (!self) return;
        if (served == 3 && name == "redMount") self->reportStep("OnDrinkCola");
        if (served == 3 && name == "blackMount") self->reportStep("OnGetRice");
        self->judge(served);
    }));
}

// The run of the feed ending that the failure paths start for the brother: the blocker, 0.5 s,
// then the failure.
plotBase::Routine plot28::Brother() {
    auto blocked = blockInput();
    co_await waitSeconds(0.5f);
    judge(0);
}

void plot28::describe(rt::TypeBuilder<plot28>& t) {
    t.field("sisNormal", &plot28::sisNormal)
        .field("sisOk", &plot28::sisOk)
        .field("sisNo", &plot28::sisNo)
        .field("redNormal", &plot28::redNormal)
        .field("redOk", &plot28::redOk)
        .field("redNo", &plot28::redNo)
        .field("redAngryDesk", &plot28::redAngryDesk)
        .field("blackNormal", &plot28::blackNormal)
        .field("blackOk", &plot28::blackOk)
        .field("blackNo", &plot28::blackNo)
        .field("fridge", &plot28::fridge)
        .field("fridgeSis", &plot28::fridgeSis)
        .field("sisStand", &plot28::sisStand)
        .field("broHead", &plot28::broHead)
        .field("redPhoto", &plot28::redPhoto)
        .field("photoShadow", &plot28::photoShadow)
        .field("brokenPhoto", &plot28::brokenPhoto)
        .field("redAngry", &plot28::redAngry)
        .field("zhugan", &plot28::zhugan)
        .field("paopao", &plot28::paopao)
        .field("blackMask", &plot28::blackMask)
        .field("redFeature", &plot28::redFeature)
        .field("redStand", &plot28::redStand)
        .field("itemM", &plot28::itemM)
        .field("blackM", &plot28::blackM)
        .field("redLeft", &plot28::redLeft)
        .field("redRight", &plot28::redRight)
        .field("broHeadM", &plot28::broHeadM)
        .optional("triggerM", &plot28::triggerM)
        .field("endRed", &plot28::endRed)
        .field("endSis", &plot28::endSis)
        .field("endBlack", &plot28::endBlack)
        .field("redPosition", &plot28::redPosition)
        .field("sisPosition", &plot28::sisPosition)
        .field("blackPosition", &plot28::blackPosition)
        .optional("isFirstPoint", &plot28::isFirstPoint)
        .optional("isSisIn", &plot28::isSisIn)
        .optional("itemNums", &plot28::itemNums)
        .optional("isRedAshore", &plot28::isRedAshore)
        .action("OnGetSis", &plot28::OnGetSis)
        .action("OnPlugIn", &plot28::OnPlugIn)
        .action("OnOpenPhoto", &plot28::OnOpenPhoto)
        .action("OnGetRed", &plot28::OnGetRed)
        .action("OnGetBlack", &plot28::OnGetBlack)
        .action("BlackAppear", &plot28::BlackAppear)
        .action("endAni", &plot28::endAni);
}

}  // namespace game
