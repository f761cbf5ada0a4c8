#include "levels/plot11.h"

#include <optional>
#include <utility>

namespace game {

namespace {

constexpr float kWorkStep = 0.3f;     // between the steps of the workout's blink
constexpr float kSwing = 1.1f;        // a swing of the wrench, at the watermelon, scales or sis
constexpr float kShock = 0.2f;        // one flash of the scales' shock
constexpr int kShockBlinks = 11;      // the flashes after the judgement; the last one stays
constexpr float kEating = 1.5f;       // sis eating before her verdict
constexpr float kVerdictMove = 1.0f;  // her pose settling before the verdict's voice
const rt::Vec3 kVerdictAt{-10, -20, 0};
const rt::Vec2 kLemonSpread{50, 44};  // the sour patch at its full size
constexpr float kLemon = 1.0f;        // the patch spreading over her face
const rt::Vec3 kRest{0, 0, 0};        // where the brother waits

}  // namespace

std::vector<plotBase::Diner> plot11::dinerTable() {
    // One spot; the food only leaves the brother's hand, no table shows it.
    Diner diner;
    diner.stop = toPosion;
    diner.tableField.clear();
    return {diner};
}

void plot11::hideStanding() {
    hide(normal);
    hide(workout);
    hide(wiping);
}

// --- the workout ---------------------------------------------------------------------------------

void plot11::OnWork() {
    // Called again, the workout starts over: one blink of the motion lines at a time.
    stopAction(m_work);
    m_work = act(Work());
}

// The motion lines show, blink twice and stay: shown 0 to 0.3 s, hidden to 0.6 s, shown to
// 1.2 s, hidden to 1.5 s and shown from then on.
plotBase::Routine plot11::Work() {
    // A workout after wiping starts her sweating again: she has to wipe once more.
    hide(normal);
    hide(wiping);
    show(workout);
    show(Trajectory);
    reportStep("workout");
    const bool steps[] = {false, true, true, false, true};
    for (bool shownNext : steps) {
        co_await waitSeconds(kWorkStep);
        if (shownNext)
            show(Trajectory);
        else
            hide(Trajectory);
    }
}

// --- the wrench ----------------------------------------------------------------------------------

void plot11::OnAttackWatermelon() {
    // The watermelon is smashed once: a second call would bring a second wrench back.
    if (m_smashed || !melon) return;
    m_smashed = true;
    // The wrench comes back after the swing: its slot stays free meanwhile.
    holdSlot();
    act(AttackWatermelon());
}

plotBase::Routine plot11::AttackWatermelon() {
    playSound("倒地或被砸", 1);
    show(wrench1);
    show(melonMask);
    co_await waitSeconds(kSwing);
    hide(melonMask);
    hide(wrench1);
    destroyObject(melon);
    show(melons);
    putBack("itemWrench");
}

void plot11::OnAttackScales() {
    act(AttackScales());
}

// The scales break and their shock flashes at sis, who turns angry: the level fails without an
// ending. The shock goes on flashing under the blocker, which lifts 2.2 s after the judgement.
plotBase::Routine plot11::AttackScales() {
    Blocker blocker = blockInput();
    show(wrench2);
    co_await waitSeconds(kSwing);
    hide(wrench2);
    show(bad);
    show(shock_);
    co_await waitSeconds(kShock);
    hide(shock_);
    co_await waitSeconds(kShock);
    show(shock_);
    co_await waitSeconds(kShock);
    hide(shock_);
    show(smoke);
    hideStanding();
    show(angry);
    judge(0);
    co_await blink(shock_, kShockBlinks, kShock);
}

void plot11::OnAttackSis() {
    act(AttackSis());
}

plotBase::Routine plot11::AttackSis() {
    unlockEnding(20);
    playSound("L3,8,10ShengQi", 1);
    Blocker blocker = blockInput();
    show(wrench3);
    co_await waitSeconds(kSwing);
    hide(wrench3);
    hideStanding();
    show(angry);
    show(pimple);
    judge(0);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot11::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner) return;
    // Checked before the blocker shows: a food that cannot be served changes nothing.
    const int index = foodIndex(itemName);
    if (index < 0 || !childOf(handfood, index, "handfood")) return;
    act(end(*diner, score, std::move(itemName)));
}

plotBase::Routine plot11::end(Diner diner, int score, std::string itemName) {
    // Whether she has worked out counts at the moment the food is served.
    if (shown(wiping)) isExercise = true;
    isEnd = true;
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    co_await walkToServe(std::move(diner), std::move(itemName), kRest);
    hideStanding();
    if (score == 2) {
        playSound("姐姐疑惑", 1);
        unlockEnding(19);
        show(watermelon);
        blocker.reset();
        judge(score);
        co_return;
    }
    if (score != 3) {
        unlockEnding(18);
        show(lemon);
        show(lemonMask);
        playSound("L3,8,10ShengQi", 1);
        co_await finished(resizeRect(*lemonMask, kLemonSpread, kLemon));
        hide(lemon);
        hide(lemonMask);
        show(afterLemon);
        blocker.reset();
        judge(score);
        co_return;
    }
    show(eat);
    co_await waitSeconds(kEating);
    hide(eat);
    show(normal);
    // The verdict is judged as her pose starts to settle; her voice comes when it has.
    rt::Tween settle = moveLocal(*normal, kVerdictAt, kVerdictMove);
    if (!isExercise) {
        unlockEnding(21);
        score = 0;
    }
    blocker.reset();
    judge(score);
    co_await finished(settle);
    playSound(isExercise ? "0HaoChi" : "0BuHaoChi", 1);
    hide(normal);
    show(isExercise ? success : sad);
}

void plot11::describe(rt::TypeBuilder<plot11>& t) {
    t.field("normal", &plot11::normal)
        .field("workout", &plot11::workout)
        .field("wiping", &plot11::wiping)
        .field("eat", &plot11::eat)
        .field("success", &plot11::success)
        .field("sad", &plot11::sad)
        .field("angry", &plot11::angry)
        .field("pimple", &plot11::pimple)
        .field("Trajectory", &plot11::Trajectory)
        .field("lemon", &plot11::lemon)
        .field("lemonMask", &plot11::lemonMask)
        .field("afterLemon", &plot11::afterLemon)
        .field("watermelon", &plot11::watermelon)
        .field("melon", &plot11::melon)
        .field("melons", &plot11::melons)
        .field("melonMask", &plot11::melonMask)
        .field("wrench1", &plot11::wrench1)
        .field("wrench2", &plot11::wrench2)
        .field("bad", &plot11::bad)
        .field("shock_", &plot11::shock_)
        .field("smoke", &plot11::smoke)
        .field("wrench3", &plot11::wrench3)
        .optional("isExercise", &plot11::isExercise)
        .action("OnWork", &plot11::OnWork)
        .action("OnAttackWatermelon", &plot11::OnAttackWatermelon)
        .action("OnAttackScales", &plot11::OnAttackScales)
        .action("OnAttackSis", &plot11::OnAttackSis)
        .action("endAni", &plot11::endAni);
}

}  // namespace game
