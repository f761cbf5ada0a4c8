// Levels 4 to 8 and 10: every picture a level script swaps in has a file among the game's
// sprites. A sprite name without one is drawn as a flat placeholder in the window: the animation
// it belongs to (the splash, the struggling fish, the drinks, the TV channels, the wind, the fire,
// the slime, the crow) would not show, and the headless play-throughs, which only compare names,
// would not notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "levels/plot4.h"
#include "levels/plot5.h"
#include "levels/plot6.h"
#include "levels/plot8.h"
#include "levels/plot10.h"
#include "levels/plot7.h"
#include "play_fixture.h"

namespace fs = std::filesystem;

namespace {

class LevelPictures : public play_testing::GamePlay {
protected:
    // The level started on a fresh store; its script's sprite names.
    template <typename Script>
    std::vector<std::string> spritesOf(int level,
                                       std::vector<std::string> (*names)(const Script&)) {
        play(level);
        if (!player) return {};  // the level did not start
        rt::Object* plot = find("plotManager/plot");
        const Script* script = plot ? plot->getComponent<Script>() : nullptr;
        EXPECT_TRUE(script) << "level " << level << " has no script";
        return script ? names(*script) : std::vector<std::string>{};
    }
};

TEST_F(LevelPictures, EverySpriteAScriptShowsHasAPicture) {
    const std::vector<std::string> levels[] = {
        spritesOf<game::plot4>(4,
                               [](const game::plot4& s) {
                                   return std::vector<std::string>{s.beerDrink, s.mumeDrink,
                                                                   s.milkDrink, s.juicerDrink};
                               }),
        spritesOf<game::plot5>(5,
                               [](const game::plot5& s) {
                                   return std::vector<std::string>{s.spray1, s.spray2, s.spray3,
                                                                   s.fishStruggle1,
                                                                   s.fishStruggle2};
                               }),
        spritesOf<game::plot6>(
            6,
            [](const game::plot6& s) {
                return std::vector<std::string>{s.tv1, s.tv2, s.tv3, s.happy, s.angry};
            }),
        spritesOf<game::plot8>(
            8,
            [](const game::plot8& s) {
                return std::vector<std::string>{s.slime1, s.slime2, s.slimeAttacked, s.slimeAttack};
            }),
        spritesOf<game::plot10>(10,
                                [](const game::plot10& s) {
                                    return std::vector<std::string>{
                                        s.wait1, s.wait2, s.drink1, s.drink2, s.fly1, s.fly2,
                                        s.scissorsOpen, s.scissorsClose};
                                }),
        spritesOf<game::plot7>(7,
                               [](const game::plot7& s) {
                                   return std::vector<std::string>{
                                       s.wind0, s.wind1,    s.wind2,    s.wind3, s.wind4,
                                       s.wind5, s.tremble0, s.tremble1, s.fire0, s.fire1,
                                       s.fire2, s.fire3,    s.rope2,    s.rope3};
                               }),
    };
    for (const auto& names : levels)
        for (const std::string& name : names)
            EXPECT_TRUE(
                fs::is_regular_file(testing_support::kBuildData / "sprites" / (name + ".png")))
                << "no picture for sprite \"" << name << "\"";
}

}  // namespace
