// Level 5: three diners, red, black and sis, each served at an ending spot of their own. A shared
// steamer cooks the rice and the fish; the fish leaps out of its tank when a bowl is put there
// and is caught in the air; a rod knocks the walnut out of its tree, and the cabinet doors crack
// it for its seed. The level succeeds only when all three diners got a dish that pleases them.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"
#include "platform/input.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace game {

class plot5 : public plotBase,
              public rt::PointerDownHandler,
              public rt::PointerUpHandler,
              public rt::BeginDragHandler,
              public rt::DragHandler,
              public rt::EndDragHandler {
public:
    RT_COMPONENT(plot5)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot5>& t);

    // --- the steamer ------------------------------------------------------------------------
    /// Shaken while it cooks.
    rt::Ref<rt::Object> steamer;
    /// The steam picture, blinking while the steamer cooks.
    rt::Ref<rt::Object> steam;
    /// The cooked dishes handed out when the cooking is done.
    std::string showRiceItem, showFishItem;
    /// What goes back into the bar when the steamer is busy.
    std::string repeatRiceItem, repeatFishItem;
    /// The cooked rice and fish left in the steamer when the bar had no room for their card;
    /// each is a pick-up the player taps once the bar has room again.
    rt::Ref<rt::Object> steamerRice, steamerFish;

    // --- the fish ---------------------------------------------------------------------------
    /// The fish that leaps out of the tank; shown only during a leap.
    rt::Ref<rt::Object> fish;
    /// The fish swimming to and fro in the tank for the whole level.
    rt::Ref<rt::Object> moveFish;
    /// The splash where a leap ends, and its three sprites in order.
    rt::Ref<rt::Object> spray;
    std::string spray1, spray2, spray3;
    /// The two sprites of a served live fish struggling on its plate.
    std::string fishStruggle1, fishStruggle2;
    /// The caught fish's item.
    std::string itemFish;
    /// The bowl that lures the fish; it always goes back into the bar.
    std::string repeatBowl;

    // --- the walnut -------------------------------------------------------------------------
    /// The rod that pokes the walnut out of the tree; shown from the first poke.
    rt::Ref<rt::Object> snRod;
    /// The walnut: in the tree until poked, then on the ground, where it is picked up.
    rt::Ref<rt::Object> snWalnut;
    /// Keeps the walnut out of reach until it has fallen.
    rt::Ref<rt::Object> snWalnutMask;
    /// The walnut caught between the cabinet doors, and the cover over the cabinet meanwhile.
    rt::Ref<rt::Object> snItemWalnut, snWalnutSeedMask;
    /// The cabinet's sliding doors.
    rt::Ref<rt::Object> cabinetLeft, cabinetRight;
    /// The walnut seed's item.
    std::string itemWalnutSeed;
    /// The seed left between the cabinet doors as a pick-up when the bar had no room for it.
    rt::Ref<rt::Object> cabinetSeed;

    // --- the feed ending --------------------------------------------------------------------
    /// The dish on each diner's table: one child per entry of `itemNameList`.
    rt::Ref<rt::Object> endRed, endBlack, endSis;
    /// The diners; child 0 the normal pose, 1 pleased, 2 displeased.
    rt::Ref<rt::Object> red, black, sis;
    /// Where the brother stops to serve each diner (local position).
    rt::Vec3 redPosion, blackPosion, sisosion;

    // --- found ------------------------------------------------------------------------------
    /// "Scroll View" and its scroll component, found on the first drag.
    rt::Ref<rt::Object> scrollControl;
    rt::Ref<rt::ScrollRect> scrollRect;

    // --- state ------------------------------------------------------------------------------
    /// The steamer is cooking.
    bool steamUse = false;
    /// The fish is still in the tank.
    bool isFishExist = true;
    /// A leap is running.
    bool isFishJump = false;
    /// The splash may show after a leap; cleared once the fish is caught.
    bool allowSpray = true;
    /// The swimming loop of `moveFish`, built on the first frame.
    rt::Sequence moveFishSequence;

    /// The bowl of rice dropped on the steamer: cooks it, or hands it back while the steamer is
    /// busy.
    void OnRiceShake();
    /// The fish dropped on the steamer: cooks it, or hands it back while the steamer is busy.
    void OnFishShake();
    /// The bowl put at the tank: the bowl comes back, and the fish leaps out unless it is caught
    /// already or in the air.
    void OnFishJump();
    /// The leaping fish tapped: it is caught and handed out.
    void OnGetFish();
    /// The rod dropped on the tree: it pokes three times and the walnut falls.
    void OnGetWalnut();
    /// The walnut dropped on the cabinet: the doors slide onto it and crack it for its seed.
    void OnGetWalnutSeed();
    /// The feed ending of the spots "red", "black" and "sis": 3 pleases the diner, 0 is ending 5,
    /// -3 ending 6, anything else a plain failure.
    void endAni(int score, std::string name, std::string itemName);
    /// Finds "Scroll View" and its scroll component unless known already.
    void findScroll();

    /// A touch on this script's object is a touch on the rooms: it stops a running glide, as on
    /// the background, so that a swipe from here lands where the same swipe there would.
    void onPointerDown(rt::PointerEvent& event) override;
    /// The finger lifting after a touch without a swipe lets the view settle on a room again.
    void onPointerUp(rt::PointerEvent& event) override;
    /// A swipe that starts on this script's object moves the rooms like one on the background.
    void onBeginDrag(rt::PointerEvent& event) override;
    void onDrag(rt::PointerEvent& event) override;
    /// Lets the room pager pick the room to settle on, then ends the scroll view's drag.
    void onEndDrag(rt::PointerEvent& event) override;

protected:
    void start() override;

    std::vector<Diner> dinerTable() override;

private:
    void cook(const std::string& repeatItem, const std::string& dish,
              const rt::Ref<rt::Object>& keptDish);
    rt::Routine cooking(std::string dish, rt::Ref<rt::Object> keptDish);
    rt::Routine leap();
    rt::Routine pokeWalnut();
    rt::Routine crackWalnut();
    rt::Routine struggle(int index);
};

}  // namespace game
