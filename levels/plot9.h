// Level 9: a hot summer in two rooms. sis fans herself in the living room; red, beside the
// ice-cream machine in the shop, suffers from the heat. The knife cuts the box open for its plug,
// the plug lets the fridge chill the cola, red drinks the iced cola (a warm one she refuses) and
// gives back the empty can, which the poem trades for a coin; the coin sets red playing at the
// machine, long or short, until she picks the size and hands over the ice cream that pleases sis.
// The iced cola pleases her almost (ending 15); anything else leaves her hot and grumpy.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot9 : public plotBase {
public:
    RT_COMPONENT(plot9)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot9>& t);

    // --- the diner --------------------------------------------------------------------------
    /// sis fanning herself; pleased; displeased.
    rt::Ref<rt::Object> sisFan, sisYes, sisNo;

    // --- the box and the plug ---------------------------------------------------------------
    /// The knife that cuts down into the box (not the item).
    rt::Ref<rt::Object> knife;
    /// The box closed; open with the plug inside (a tap takes it); open and empty.
    rt::Ref<rt::Object> boxclose, boxopen, boxopennone;
    /// Keeps taps off the box while it cross-fades from closed to open.
    rt::Ref<rt::Object> mask;

    // --- the fridge -------------------------------------------------------------------------
    /// The two doors closed and open.
    rt::Ref<rt::Object> door1, door2, dooropen1, dooropen2;
    /// The wire from the fridge to the socket, shown once it is plugged in.
    rt::Ref<rt::Object> wire;
    /// The cola inside, warm or cold (each a pick-up that only hides).
    rt::Ref<rt::Object> normalCola, coldCola;

    // --- the poem and the coin --------------------------------------------------------------
    /// The poem on the wall, and the hand showing the coin that takes its place.
    rt::Ref<rt::Object> poem, poenHand;

    // --- red --------------------------------------------------------------------------------
    /// Her poses: hot; drinking; shaking her head; cooled down; playing at the machine in the
    /// long and in the short form.
    rt::Ref<rt::Object> hot, drink, shakingHead, normal, playLang, playShort;
    /// The flashes of a switch to the long and to the short form.
    rt::Ref<rt::Object> langShadow, shortShadow;
    /// The size chosen at the machine, which a tap takes as the ice cream; red shy after it.
    rt::Ref<rt::Object> sizeMount, redShy;

    // --- items ------------------------------------------------------------------------------
    /// The plug, the coin, the empty can and the ice cream handed out.
    std::string itemPlug, itemCoin, itemEmpty, itemIceCream;

    // --- state ------------------------------------------------------------------------------
    /// The fridge is plugged in: a cola inside is cold.
    bool isWire = false;

    /// The knife dropped on the box: it cuts down and the box cross-fades open.
    void OnCupOpen();
    /// The open box tapped: its plug is handed out.
    void OnGetPlug();
    /// The plug dropped on the socket: the fridge runs, and a warm cola inside turns cold.
    void OnWire();
    /// The cola dropped on the fridge: it goes inside (cold once plugged in), the doors close.
    void OnPutCola();
    /// The empty can dropped on the poem: the poem gives way to a hand showing a coin.
    void OnShowCoin();
    /// The hand tapped: the coin is handed out and the poem comes back.
    void OnGetCoin();
    /// The iced cola dropped on red: she drinks for 1 s and hands back the empty can.
    void OnRedDrink();
    /// The warm cola dropped on red: it comes back at once and she shakes her head for 1 s.
    void OnRedDeny();
    /// The coin dropped in the machine: red starts playing in the long form.
    void OnPlayIceCream();
    /// Switches red to the long form (only from the short one), with its flash.
    void OnToLang();
    /// Switches red to the short form (only from the long one), with its flash.
    void OnToShort();
    /// Red picks the size (only while she plays): the size choice shows.
    void OnSize();
    /// The size choice tapped: red turns shy and hands over the ice cream.
    void OnGetIcecream();
    /// The feed ending at sis: 3 pleases her, 2 is ending 15, anything else a plain failure.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine cutBox();
    Routine reddrink();
    Routine reddeny();
    Routine flash(rt::Ref<rt::Object> shadow);

    rt::RoutineId m_langFlash = 0, m_shortFlash = 0;  // the flashes running, 0 when none
};

}  // namespace game
