#include "levels/plot5.h"

#include <utility>

#include "framework/scrollPassClick.h"

namespace game {

namespace {

constexpr float kStep = 0.3f;     // one blink of the steam, one frame of the struggle
constexpr int kPhases = 10;       // blinks of a cooking, frames of a struggle: 3 s in all
constexpr float kSplash = 0.2f;   // each of the splash's three pictures
const rt::Vec3 kRest{-20, 0, 0};  // where the brother waits between serves

}  // namespace

void plot5::start() {
    plotBase::start();
    rt::Object& swimmer = *moveFish;
    rt::Ref<rt::Object> turn = moveFish;
    moveFishSequence = sequence(swimmer);
    moveFishSequence->append(moveLocalX(swimmer, 0, 3))
        ->appendCallback([turn] {
            if (turn) turn->setLocalEulerAngles({0, 180, 0});
        })
        ->append(moveLocalX(swimmer, 280, 3))
        ->appendCallback([turn] {
            if (turn) turn->setLocalEulerAngles({0, 0, 0});
        })
        ->loops(-1)
        ->timeScale(1);
}

std::vector<plotBase::Diner> plot5::dinerTable() {
    auto diner = [this](const char* spot, rt::Vec3 stop, const rt::Ref<rt::Object>& table,
                        const char* tableField, const rt::Ref<rt::Object>& poses,
                        const char* pleasedVoice, const char* displeasedVoice) {
        return makeDiner(spot, stop, table, tableField, childOf(poses, 0, spot),
                         childOf(poses, 1, spot), childOf(poses, 2, spot), pleasedVoice,
                         displeasedVoice);
    };
    return {diner("red", redPosion, endRed, "endRed", red, "小红好吃", "小红叹气"),
            diner("black", blackPosion, endBlack, "endBlack", black, "小黑好吃", "小黑叹气"),
            diner("sis", sisosion, endSis, "endSis", sis, "0HaoChi", "0BuHaoChi")};
}

// --- the steamer ---------------------------------------------------------------------------------

void plot5::OnRiceShake() {
    cook(repeatRiceItem, showRiceItem, steamerRice);
}

void plot5::OnFishShake() {
    cook(repeatFishItem, showFishItem, steamerFish);
}

void plot5::cook(const std::string& repeatItem, const std::string& dish,
                 const rt::Ref<rt::Object>& keptDish) {
    if (steamUse) {
        putBack(repeatItem);
        return;
    }
    playSound("煮饭+5", 1);
    steamUse = true;
    act(cooking(dish, keptDish));
}

// Three seconds of shaking and blinking steam, then the dish. The bar may have filled up
// meanwhile: the dish then stays in the steamer to be taken later.
rt::Routine plot5::cooking(std::string dish, rt::Ref<rt::Object> keptDish) {
    shakeRotation(*steamer, kPhases * kStep, 15, 50, 90, true);
    for (int phase = 0; phase < kPhases; ++phase) {
        steam->setActive(phase % 2 == 0);
        co_await waitSeconds(kStep);
    }
    handOut(dish, keptDish);
    steamUse = false;
}

// --- the fish ------------------------------------------------------------------------------------

void plot5::OnFishJump() {
    putBack(repeatBowl);
    if (!isFishExist || isFishJump) return;
    act(leap());
}

// The fish leaps out of the tank; out of sight again, it is set back where a leap starts.
rt::Routine plot5::leap() {
    isFishJump = true;
    show(fish);
    rotateLocal(*fish, {0, 0, 45}, 2);
    co_await finished(jumpLocal(*fish, {0, -400, 0}, 175, 1, 2)->ease(rt::Ease::Linear));
    hide(fish);
    fish->setLocalEulerAngles({0, 0, -45});
    fish->setLocalPosition({350, -500, 0});
    isFishJump = false;
    if (!allowSpray) co_return;
    show(spray);
    setSprite(*spray, spray1);
    co_await waitSeconds(kSplash);
    setSprite(*spray, spray2);
    co_await waitSeconds(kSplash);
    setSprite(*spray, spray3);
    co_await waitSeconds(kSplash);
    hide(spray);
}

void plot5::OnGetFish() {
    // A full bar refuses the fish's card (it shakes): the fish goes on with its leap and can be
    // lured and caught again, instead of vanishing.
    if (!giveItem(itemFish)) return;
    allowSpray = false;
    hide(fish);
    isFishExist = false;
}

// --- the walnut ----------------------------------------------------------------------------------

void plot5::OnGetWalnut() {
    act(pokeWalnut());
}

// The rod pokes three times; the walnut falls and bounces once on the ground, where it can be
// picked up.
rt::Routine plot5::pokeWalnut() {
    show(snRod);
    co_await finished(moveLocal(*snRod, {-30, 120, 0}, 0.8f)->loops(3, rt::LoopType::Yoyo));
    co_await finished(moveLocalY(*snWalnut, -300, 1.5f)->ease(rt::Ease::InCubic));
    co_await finished(jumpLocal(*snWalnut, {30, -269, 0}, 15, 1, 0.5f));
    hide(snWalnutMask);
    hide(snRod);
}

void plot5::OnGetWalnutSeed() {
    act(crackWalnut());
}

// The doors slide onto the walnut and crack it; the seed is handed out, or left between the
// doors when the bar is full.
rt::Routine plot5::crackWalnut() {
    show(snItemWalnut);
    show(snWalnutSeedMask);
    moveLocalX(*cabinetRight, -35, 0.3f)->ease(rt::Ease::Linear);
    co_await finished(moveLocalX(*cabinetLeft, -70, 0.6f)->ease(rt::Ease::Linear));
    playSound("关开窗", 1);
    co_await finished(moveLocalX(*cabinetLeft, -140, 0.3f)->ease(rt::Ease::InCubic));
    hide(snItemWalnut);
    hide(snWalnutSeedMask);
    handOut(itemWalnutSeed, cabinetSeed);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot5::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner) return;
    // The live fish flaps on its plates whatever becomes of the serve: a picture, not a step.
    if (itemName == "itemFish") {
        const int index = foodIndex(itemName);
        if (index >= 0 && !levelOver()) startRoutine(struggle(index));
    }
    act(serve(*diner, score, itemName, kRest, [this](int judged) {
        if (judged == 0) unlockEnding(5);
        if (judged == -3) unlockEnding(6);
        judge(judged);
    }));
}

// The live fish flaps on every plate that can hold it: the one in the brother's hand and the
// three on the tables, whichever of them shows.
rt::Routine plot5::struggle(int index) {
    const rt::Ref<rt::Object>* groups[] = {&handfood, &endRed, &endBlack, &endSis};
    const char* fields[] = {"handfood", "endRed", "endBlack", "endSis"};
    rt::Ref<rt::Object> fishes[4];
    for (int i = 0; i < 4; ++i)
        if (rt::Object* plate = childOf(*groups[i], index, fields[i]))
            fishes[i] = plate->childCount() > 0 ? plate->child(0) : nullptr;
    for (int i = 0; i < 4; ++i)
        if (!fishes[i]) contentError(fields[i], "the fish's plate has no fish picture");
    for (int frame = 0; frame < kPhases; ++frame) {
        for (const rt::Ref<rt::Object>& f : fishes)
            if (f) setSprite(*f, frame % 2 == 0 ? fishStruggle1 : fishStruggle2);
        co_await waitSeconds(kStep);
    }
}

// --- swipes across the script's object -----------------------------------------------------------

void plot5::findScroll() {
    if (scrollRect) return;
    scrollControl = findObject("Scroll View");
    scrollRect = scrollControl ? scrollControl->getComponent<rt::ScrollRect>() : nullptr;
    if (!scrollRect) contentError("scrollRect", "no \"Scroll View\" with a scroll view");
}

void plot5::onPointerDown(rt::PointerEvent&) {
    findScroll();
    stopRoomGlide(scrollControl);
}

void plot5::onPointerUp(rt::PointerEvent& event) {
    if (event.dragging) return;  // a swipe: its drag end picks the room
    settleRoom(scrollControl);
}

void plot5::onBeginDrag(rt::PointerEvent& event) {
    findScroll();
    passSwipe(scrollRect.get(), SwipeStep::Begin, event);
}

void plot5::onDrag(rt::PointerEvent& event) {
    findScroll();
    passSwipe(scrollRect.get(), SwipeStep::Move, event);
}

void plot5::onEndDrag(rt::PointerEvent& event) {
    findScroll();
    settleRoom(scrollControl);
    passSwipe(scrollRect.get(), SwipeStep::End, event);
}

void plot5::describe(rt::TypeBuilder<plot5>& t) {
    t.field("steamer", &plot5::steamer)
        .field("steam", &plot5::steam)
        .field("showRiceItem", &plot5::showRiceItem)
        .field("showFishItem", &plot5::showFishItem)
        .field("repeatRiceItem", &plot5::repeatRiceItem)
        .field("repeatFishItem", &plot5::repeatFishItem)
        .field("steamerRice", &plot5::steamerRice)
        .field("steamerFish", &plot5::steamerFish)
        .field("fish", &plot5::fish)
        .field("moveFish", &plot5::moveFish)
        .field("spray", &plot5::spray)
        .field("spray1", &plot5::spray1)
        .field("spray2", &plot5::spray2)
        .field("spray3", &plot5::spray3)
        .field("fishStruggle1", &plot5::fishStruggle1)
        .field("fishStruggle2", &plot5::fishStruggle2)
        .field("itemFish", &plot5::itemFish)
        .field("repeatBowl", &plot5::repeatBowl)
        .field("snRod", &plot5::snRod)
        .field("snWalnut", &plot5::snWalnut)
        .field("snWalnutMask", &plot5::snWalnutMask)
        .field("snItemWalnut", &plot5::snItemWalnut)
        .field("snWalnutSeedMask", &plot5::snWalnutSeedMask)
        .field("cabinetLeft", &plot5::cabinetLeft)
        .field("cabinetRight", &plot5::cabinetRight)
        .field("itemWalnutSeed", &plot5::itemWalnutSeed)
        .field("cabinetSeed", &plot5::cabinetSeed)
        .field("endRed", &plot5::endRed)
        .field("endBlack", &plot5::endBlack)
        .field("endSis", &plot5::endSis)
        .field("red", &plot5::red)
        .field("black", &plot5::black)
        .field("sis", &plot5::sis)
        .field("redPosion", &plot5::redPosion)
        .field("blackPosion", &plot5::blackPosion)
        .field("sisosion", &plot5::sisosion)
        .optional("steamUse", &plot5::steamUse)
        .optional("isFishExist", &plot5::isFishExist)
        .optional("isFishJump", &plot5::isFishJump)
        .optional("allowSpray", &plot5::allowSpray)
        .action("OnRiceShake", &plot5::OnRiceShake)
        .action("OnFishShake", &plot5::OnFishShake)
        .action("OnFishJump", &plot5::OnFishJump)
        .action("OnGetFish", &plot5::OnGetFish)
        .action("OnGetWalnut", &plot5::OnGetWalnut)
        .action("OnGetWalnutSeed", &plot5::OnGetWalnutSeed)
        .action("endAni", &plot5::endAni)
        .action("findScroll", &plot5::findScroll);
}

}  // namespace game
