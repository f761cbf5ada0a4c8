// Level 11: sis should work out before she eats. The wrench smashes the watermelon into pieces
// (and comes back), or breaks the scales, or hits sis; the scales set her working out, and the
// pieces served while she wipes her sweat afterwards please her. Pieces served before the workout
// are ending 21, the whole watermelon ending 19, any other food the lemon face of ending 18, the
// wrench on sis ending 20; the broken scales fail the level without an ending.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot11 : public plotBase {
public:
    RT_COMPONENT(plot11)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot11>& t);

    // --- sis --------------------------------------------------------------------------------
    /// Her poses, one shown at a time: waiting; working out; wiping her sweat after it; eating;
    /// pleased; sad; angry (with `pimple`, the bump, over it).
    rt::Ref<rt::Object> normal, workout, wiping, eat, success, sad, angry, pimple;
    /// The motion lines of the workout.
    rt::Ref<rt::Object> Trajectory;

    // --- the lemon face ---------------------------------------------------------------------
    /// The sour face, the patch that spreads over it, and the lemon face it leaves.
    rt::Ref<rt::Object> lemon, lemonMask, afterLemon;

    // --- the watermelon ---------------------------------------------------------------------
    /// sis puzzled, holding the whole watermelon she was served (score 2).
    rt::Ref<rt::Object> watermelon;
    /// The whole watermelon in the scene, destroyed by the smash.
    rt::Ref<rt::Object> melon;
    /// Its pieces, shown by the smash.
    rt::Ref<rt::Object> melons;
    /// Keeps taps off the watermelon while the wrench swings at it.
    rt::Ref<rt::Object> melonMask;
    /// The wrench swung at the watermelon.
    rt::Ref<rt::Object> wrench1;

    // --- the scales -------------------------------------------------------------------------
    /// The wrench swung at the scales; the broken scales; the electric shock; the smoke.
    rt::Ref<rt::Object> wrench2, bad, shock_, smoke;

    // --- the attack on sis ------------------------------------------------------------------
    /// The wrench swung at sis.
    rt::Ref<rt::Object> wrench3;

    // --- state ------------------------------------------------------------------------------
    /// The food was served while sis wiped her sweat after the workout.
    bool isExercise = false;

    /// sis works out: the workout pose, the motion lines blinking for 1.5 s.
    void OnWork();
    /// The wrench dropped on the watermelon: it smashes it into pieces and comes back after
    /// 1.1 s. A second call does nothing.
    void OnAttackWatermelon();
    /// The wrench dropped on the scales: they break and shock sis, who turns angry; the level
    /// fails without an ending.
    void OnAttackScales();
    /// The wrench dropped on sis: ending 20, she turns angry with a bump.
    void OnAttackSis();
    /// The feed ending: 3 after the workout pleases her, 3 before it is ending 21, 2 ending 19,
    /// anything else the lemon face of ending 18.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine Work();
    Routine AttackWatermelon();
    Routine AttackScales();
    Routine AttackSis();
    Routine end(Diner diner, int score, std::string itemName);
    /// Hides every pose sis may stand in before a reaction.
    void hideStanding();

    /// The smash has begun: the watermelon is as good as gone.
    bool m_smashed = false;
    /// The workout running, restarted by each call of `OnWork`.
    rt::RoutineId m_work = 0;
};

}  // namespace game
