// Level 3: steamed egg. Water poured into the steamer, then the egg put in; after 3 s of steaming
// the bowl of steamed egg is handed out, or, without water, the egg burns and the level is lost.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot3 : public plotBase {
public:
    RT_COMPONENT(plot3)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot3>& t);

    /// The eater's poses.
    rt::Ref<rt::Object> read, sigh, hungry, ok, no, angry;
    /// The pouring picture, shown for 0.5 s, and the water it leaves in the steamer.
    rt::Ref<rt::Object> cupWater;
    rt::Ref<rt::Object> snCupWater;
    /// The egg above the steamer; it drops to local y 25 when put in.
    rt::Ref<rt::Object> snEgg;
    /// The idle steamer, and the working steamer that replaces it while cooking.
    rt::Ref<rt::Object> snSteamer;
    rt::Ref<rt::Object> stemerMount;
    /// The steam picture, blinking while cooking.
    rt::Ref<rt::Object> steam;
    /// The part of the working steamer hidden when cooking ends.
    rt::Ref<rt::Object> steamBowlMount;
    /// The egg growing white (steamed, with water) or black (burnt) in the bowl.
    rt::Ref<rt::Object> white, black;
    /// The steamed egg left in the steamer as a pick-up when the bar had no room for its card.
    rt::Ref<rt::Object> steamerBowl;
    /// The burnt result, and the brother's embarrassed pose beside it.
    rt::Ref<rt::Object> cookover;
    rt::Ref<rt::Object> shyBro;
    /// The brother's serving pose (on `broMount`) and his playful pose.
    rt::Ref<rt::Object> nromalBro, playBro;
    /// The egg the playful brother throws; it starts in his hand.
    rt::Ref<rt::Object> egg;

    /// Water was poured; set by the first pour and never cleared. It decides the cooking result.
    bool isAddWater = false;

    /// The cup of water dropped on the steamer: the water goes in.
    void OnPourWater();
    /// The egg dropped on the steamer: it steams for 3 s, then the bowl comes out, or the egg
    /// burns when no water was poured (ending 3).
    void OnShake();
    /// The one table: 3 wins; 1 has the brother throw the egg (ending 2); 0 is ending 3; any
    /// other score a plain failure.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine pour();
    Routine cook();
    Routine throwEgg();
};

}  // namespace game
