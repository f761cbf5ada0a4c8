// Level 24: a garden, a slot machine and a digging spot, and three diners (sis, red and black).
// Watering grows a random plant on a random free plot of the three; three plants of one kind merge
// by magic into one big fruit (the watermelon, the pumpkin or the winter melon). The small and the
// big hammer smash a plot free again, and the first smash turns up a coin. The coin powers the slot
// machine, whose lever spins the reels and draws a prize: the small hammer on the machine wins the
// big hammer, a cola wins the big cola. The big hammer digs a cola out of the ground; digging with
// the small hammer flings a stone at the brother (ending 45). The big strawberry, the watermelon
// and the big cola, one for each diner, solve the level.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot24 : public plotBase {
public:
    RT_COMPONENT(plot24)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot24>& t);

    // --- the garden -------------------------------------------------------------------------
    /// The three plots; child 2j of a plot is its grown plant of kind j, child 2j+1 its sprout.
    rt::Ref<rt::Object> mount;
    /// One smash flip-book per plot, children 0 to 2.
    rt::Ref<rt::Object> aniMount;
    /// One coin per plot, children 0 to 2 (pick-ups).
    rt::Ref<rt::Object> coinMount;
    /// The watering picture.
    rt::Ref<rt::Object> water;
    /// The nine merge pictures: kind j uses children j, j+3 and j+6 (at plots 0, 1 and 2).
    rt::Ref<rt::Object> mix;
    /// The merge result; its children 0 and 1 scale in.
    rt::Ref<rt::Object> end;
    /// The barrier at plot 0 that shows after the first merge.
    rt::Ref<rt::Object> roadblock;
    // --- the slot machine -------------------------------------------------------------------
    /// The unpowered machine: a button that shakes on a tap.
    rt::Ref<rt::Object> machine;
    /// The reels: children 0 to 2 are reels 1 to 3, each with its three symbols as children.
    rt::Ref<rt::Object> mountTiger;
    /// The lever.
    rt::Ref<rt::Object> stick;
    /// The win sign, the cola prize and the hammer prize.
    rt::Ref<rt::Object> winTip, winCola, winHammer;
    /// The reel symbols, children 0, 1 and 2 of reels 1, 2 and 3, found on the first frame. Each
    /// middle symbol (b) holds three pictures: a cola, a hammer and its plain face.
    rt::Ref<rt::Object> a1, b1, c1, a2, b2, c2, a3, b3, c3;
    // --- the digging spot -------------------------------------------------------------------
    /// The digging animation, switched by its parameter "hasHammer".
    rt::Ref<rt::Object> jueBro;
    /// The digging brother, and the brother crying after the stone hit him.
    rt::Ref<rt::Object> Bro, cryBro;
    /// The buried cola.
    rt::Ref<rt::Object> jueCola;
    /// The stone, its burst, and its pieces.
    rt::Ref<rt::Object> stone, stoneAni, stoneL, stoneR, stoneS;
    // --- the diners -------------------------------------------------------------------------
    /// Each diner's poses, one shown at a time: normal, pleased, disappointed.
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, redNormal, redOk, redNo, blackNormal, blackOk,
        blackNo;
    /// The food at each diner, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed, endBlack;
    /// Where the brother stops at each diner (local positions under his parent).
    rt::Vec3 sisPosition, redPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// The plots that watering may grow on; a plot smashed while free is listed twice.
    std::vector<int> growList{0, 1, 2};
    /// Watering is accepted.
    bool startWater = true;
    /// The coin has turned up.
    bool getCoin = false;
    /// The machine is powered.
    bool isPower = false;
    /// A spin or a win display runs.
    bool machinePlay = false;
    /// Prize kind of the last powered spin: 0 cola, 1 hammer.
    int x = 0;
    /// Index into `incloudX` of the reel that stopped short in the last powered spin.
    int y = 0;
    /// The reels (0-based) that the draw chooses from.
    std::vector<int> incloudX{0, 1, 2};
    /// Steps every reel spins at least.
    int basicLaps = 6;
    /// Carry steps of reels 1 to 3: they bring each reel's total back into line after a spin.
    int recoup1 = 0, recoup2 = 0, recoup3 = 0;
    /// The cola has been dug up.
    bool juediOk = false;

    /// A tap on the watering can: grows a plant and merges three of a kind.
    void OnWater();
    /// The small hammer dropped on plot `who` ("0" .. "2") smashes it free.
    void OnHammer1(std::string who);
    /// The big hammer dropped on plot `who` ("0" .. "2") smashes it free.
    void OnHammer2(std::string who);
    /// The coin dropped on the machine powers it: the reels show.
    void OnPower();
    /// A tap on the lever pulls it; a powered machine spins and draws a prize.
    void OnPlay();
    /// The small hammer dropped on the reels: wins the hammer prize after a hammer draw.
    void OnThreeHammer();
    /// A cola dropped on the reels: wins the cola prize after a cola draw.
    void OnThreeCola();
    /// The small hammer dropped on the digging spot: the stone hits the brother (ending 45).
    void OnJueDi1();
    /// The big hammer dropped on the digging spot: the brother digs up the cola.
    void OnJueDi2();
    /// The feed ending at "sisMount", "redMount" or "blackMount", one serve per diner.
    void endAni(int score, std::string name, std::string itemName);

    /// Moves one reel symbol a step (50) down in `speed` seconds, from the slot it stands at; a
    /// symbol that ends below the reel goes round to its top.
    void TigerMove(rt::Object& one, float speed);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    Routine Water();
    Routine merge(int kind);
    Routine Smash(int plot, bool smallHammer);
    Routine Play();
    Routine PullLever();
    Routine Spin(int reel, int addNum);
    Routine HammerWin(rt::Ref<rt::Object> symbol);
    Routine ColaWin(rt::Ref<rt::Object> symbol);
    Routine StoneAccident();
    Routine Dig();
    /// The plot that `who` names, or -1 (a content error) when it names none.
    int plotOf(const std::string& who) const;
    /// The middle symbol of the reel that stopped short in the last powered spin.
    rt::Ref<rt::Object> shortSymbol() const;
    /// The carry of reel `reel` (0-based).
    int& recoup(int reel);

    std::map<const rt::Object*, rt::Tween> m_symbolMoves;  // each reel symbol's running step
    bool m_digging = false;                                // a dig or the stone accident runs
};

}  // namespace game
