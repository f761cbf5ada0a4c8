// Level 21: a night by the pond with sis, red and black. black the magician turns the windmill,
// the wooden ladle and the lotus seed into magic ones: the magic windmill blows the dark clouds
// off the moon, the magic seed grows a glowing lotus in the pond whose harvest gives a seed and
// the lotus, the steamer turns the seed into lotus paste, and the magic ladle scoops the moon
// cake out of the moon's reflection once the clouds are gone. Three dishes for three diners is
// the success; the plain seed sinking in the pond is ending 39, the plain ladle scooping ending
// 40, the magic ladle under the clouds a failure without an ending.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot21 : public plotBase {
public:
    RT_COMPONENT(plot21)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot21>& t);

    // --- the sky ----------------------------------------------------------------------------
    /// The moon and the group of the three dark clouds (its children 0, 1 and 2); each cloud
    /// and the moon shimmer by their HotAir component.
    rt::Ref<rt::Object> moon, dark;
    // --- the spells -------------------------------------------------------------------------
    /// The windmill the spell takes away; the ladle and the lotus seed shown during their
    /// spells; the magic windmill blowing the clouds.
    rt::Ref<rt::Object> windmill1, ladle, lotus, windmill2;
    // --- black ------------------------------------------------------------------------------
    /// Normal, pleased, displeased, casting.
    rt::Ref<rt::Object> blackNormal, blackOk, blackNo, blackM;
    // --- the pond ---------------------------------------------------------------------------
    /// A seed falling in, the splash, the grown lotus (child 0: its glow), its three glow
    /// images, its sparkles and a ladle scooping.
    rt::Ref<rt::Object> lotusseed, waterplash, lotus2, lotusE1, lotusE2, lotusE3, particle, snladle;
    // --- the steamer ------------------------------------------------------------------------
    /// The steamer, its puffing steam and the white cloud swelling over it.
    rt::Ref<rt::Object> stemerMount, steam, white;
    // --- the brother ------------------------------------------------------------------------
    /// The brother disappointed by the pond.
    rt::Ref<rt::Object> broShy;
    // --- sis and red ------------------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo;
    rt::Ref<rt::Object> redNormal, redOk, redNo;
    // --- the feed ending --------------------------------------------------------------------
    /// The food on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endSis, endBlack;
    /// Where the brother stops to serve each diner (local to his parent).
    rt::Vec3 redPosition, sisPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// The dark clouds are gone: the magic ladle finds the moon cake.
    bool darkOver = false;
    /// A spell of black is running.
    bool isM = false;
    /// black was pleased by his dish: after a spell he smiles again instead of his normal pose.
    bool isBlackOK = false;
    /// Lotus growths so far (at most 2).
    int getLotusTime = 0;
    /// A grown lotus waits in the pond to be harvested.
    bool extractOk = false;
    /// The one seed of the second growth has been handed out.
    bool isGetSeed = false;

    /// The windmill tapped: black's spell turns it into the magic windmill.
    void OnChangewindmill();
    /// The ladle dropped on black: his spell makes it the magic ladle.
    void OnChangewoodenscoop();
    /// The lotus seed dropped on black: his spell makes it the magic seed.
    void OnChangelotus();
    /// black tapped: the hint step for holding the ladle or the seed.
    void OnGetTips();
    /// The magic windmill dropped on the clouds: they blow away.
    void OnWind();
    /// The plain seed dropped in the pond: it sinks, ending 39.
    void OnSeed();
    /// The magic seed dropped in the pond: a glowing lotus grows.
    void OnSeedM();
    /// The grown lotus tapped: its harvest.
    void OnExtract();
    /// The seed dropped on the steamer: it steams into lotus paste.
    void OnShake();
    /// The plain ladle dropped in the pond: ending 40.
    void OnLadle();
    /// The magic ladle dropped in the pond: the moon cake once the clouds are gone, else a
    /// failure.
    void OnLadleM();
    /// A dish served at "sisMount", "redMount" or "blackMount".
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// The clouds and the moon shimmer again from the start every 5 s, for the life of the level.
    Routine Shimmer();
    /// black casts for 1 s with `prop` shown; then `taken` goes and `card` is handed out.
    Routine Spell(rt::Ref<rt::Object> prop, rt::Ref<rt::Object> taken, std::string card);
    Routine Wind();
    Routine Seed();
    Routine SeedM();
    Routine Shake();
    Routine Ladle();
    Routine LadleM();

    /// The glow of `lotusE3`: its night colour, then its fade; stopped by the harvest.
    rt::Sequence m_glow;
};

}  // namespace game
