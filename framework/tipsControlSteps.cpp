// The hint step lists of every level, in the text format of the hint-picture build, so that the
// game and the pictures are made from the same lines.
#include <cassert>
#include <charconv>

#include "framework/tipsControl.h"
#include "platform/log.h"

namespace game {

std::string_view tipsControl::stepsText() {
    // Level 1 has no list: its one archived step is unlocked by "itemDoughnut" alone.
    static constexpr std::string_view kSteps = R"(
2: itemTomato snTomato snTomatoSliced
3: itemCupEmpty itemCupWater itemEgg OnPourWater OnShake
4: itemKey itemPlug itemMume snJuicerPlugInstall snJuicerInnerMume
5: itemBowlRice itemFish itemBowlRiceCook itemFishCook itemRod itemWalnut itemWalnutSeed
6: itemIroncanIce itemIroncan itemCorn itemPopcorn
7: itemBroom itemSweetPotato itemSunnyDoll1 OnLeafDrop OnBroomLeaf itemIcicle OnSunny OnFire itemSweetPotatoBaked
8: itemExcalibur itemApple itemBasinEmpty OnPutApple OnGetJuicer OnSlimeJump OnPut
9: itemCola itemKnife itemPlug OnWire itemIceCola itemColaEmpty itemCoin OnPlayIceCream itemIcecream
10: itemCupEmpty itemCupWater itemKey itemMilk itemTeaFresh itemTea OnToTea OnTeaPour OnToAsamu OnAsamuPour itemIceCola
11: itemWrench itemWatermelons workout
12: itemCupWater basinFlour basinDough itemDoughPole itemFriedCicada itemFritters
13: itemBowlRice OnRiceShake itemTriangleRice itemCylinderRice potRiceGreen itemBallRiceMustard
14: itemCoin itemSis OnBlackSuit itemBowlRiceCook
15: OnCheerup itemColaGas|itemPlug itemCola OnAppleFall OnPutApple itemCupTea
16: OnWellCola OnRedCola OnTwoHappy OnCrossing itemLollipop
17: OnWushuS OnPlaySwitch CutWm2|CutWm itemWatermelons OnAttackFatC open
18: OnExcavate itemMelonSeeds OnC itemCupWater
19: OnPlaySwitch lighter itemLighter itemBranch itemMushroom OnFall OnFire OnPourMilk
20: OnFallIce itemIcicle stoneBranch OnFire OnSmoke grill itemHoney itemSakura itemFragrans basinDough twoOriginCake itemSakuraCake itemFragransCake
21: OnWind OnGetLadleLotus OnSeedM OnExtract OnShake OnLadleM
22: OnPutIron OnGetDurian OnGetIroncanWater OnGetDoughBag OnGetDurianPizza OnPutPizza OnBroEat
23: OnGetStick OnAttack OnAniDig OnGetFish OnFishCook
24: OnGetStrawberryDS OnHammer1 OnWater OnhammerWin OnJueDi2 OncolaWin
25: OnGetMogu OnGetStar OnInvincible OnGetSpoon OnLadle
26: OnGetCola OnGetApple OnGetGreenRing OnGetRed OnDeskRed OnEgg OnBrokeEgg OnPutDanye
27: OnGetSmallKun OnChangKun OnGetBaodao OnLevel999 OnGetBigKun OnCookKun
28: OnSisOut OnGetTape OnRedOut OnDrinkCola OnPutCola OnPutPlug OnPutLeaf OnGetRice
29: GetGuazi OnOpenSK OnGetStick OnGetWindmill OnGetYu OnUnlockFace OnGetClean OnGetRope OnGetGoodRope OnCloseScreen OnCleanFace
30: OnGetHair OnGetClothes OnGetOctopus OnGetShoes OnPutBroThings
)";
    return kSteps;
}

bool tipsControl::parseSteps(std::string_view text, StepTable& out, std::string* error) {
    out.clear();
    auto fail = [&](size_t lineNo, std::string_view why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + std::string(why);
        return false;
    };
    size_t lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        line.remove_prefix(first);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return fail(lineNo, "no ':' after the level number");
        int level = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + colon, level);
        if (ec != std::errc{} || ptr != line.data() + colon || level < 1)
            return fail(lineNo, "bad level number");
        if (out.size() <= size_t(level)) out.resize(size_t(level) + 1);
        auto& steps = out[size_t(level)];
        if (!steps.empty()) return fail(lineNo, "level listed twice");
        std::string_view rest = line.substr(colon + 1);
        while (true) {
            const size_t b = rest.find_first_not_of(" \t");
            if (b == std::string_view::npos) break;
            rest.remove_prefix(b);
            const size_t e = rest.find_first_of(" \t");
            std::string_view word = rest.substr(0, e);
            rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e);
            std::vector<std::string> names;
            while (true) {
                const size_t bar = word.find('|');
                std::string_view name = word.substr(0, bar);
                if (name.empty()) return fail(lineNo, "empty step name");
                names.emplace_back(name);
                if (bar == std::string_view::npos) break;
                word.remove_prefix(bar + 1);
            }
            steps.push_back(std::move(names));
        }
    }
    return true;
}

const std::vector<std::vector<std::string>>& tipsControl::stepsOf(int level) {
    static const StepTable table = [] {
        StepTable t;
        std::string error;
        const bool ok = parseSteps(stepsText(), t, &error);
        assert(ok && "built-in hint step lists are malformed");
        (void)ok;
        return t;
    }();
    static const std::vector<std::vector<std::string>> none;
    if (level < 0 || size_t(level) >= table.size()) return none;
    return table[size_t(level)];
}

}  // namespace game
