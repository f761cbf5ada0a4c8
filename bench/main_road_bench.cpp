// Speed of the main road on the real main scene, headless: the start-up of the game up to its
// first frame, the start of level 2 up to the level's first frame, and the frames of each level's
// busiest moment (the table of level frames).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "level_start.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/world.h"
#include "shell/plotManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// Options for a world on the built content (rt::dataDir()) with a fresh in-memory store.
game::GameOptions freshOptions() {
    game::GameOptions options;
    options.store = std::make_shared<rt::MemoryStore>();
    return options;
}

/// Destroys the running level; destruction takes effect at the end of a frame.
void destroyLevel(rt::World& world, rt::Object& gameLayer) {
    while (gameLayer.childCount() > 0) {
        gameLayer.child(0)->destroy();
        world.step(kFrame);
    }
}

// Goal: from nothing to the first frame with the main scene loaded takes at most 100 ms.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<rt::World> world = game::makeWorld(freshOptions(), &error);
        if (!world) {
            state.SkipWithError(error.c_str());
            break;
        }
        world->step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// Goal: choiceMenu.newLevel of level 2, from the call until its first frame is done, takes at
// most 2 ms. Measured once the start-up cover is gone and the item package has loaded, as when
// a player starts a level; the level is destroyed between measurements, outside the timing.
void BM_Level2NewLevelToFirstFrame(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(freshOptions(), &error);
    if (!world) {
        state.SkipWithError(error.c_str());
        rt::log::setSink(std::move(previous));
        return;
    }
    bench_support::LevelStart parts;
    if (!parts.find(*world, state)) {
        rt::log::setSink(std::move(previous));
        return;
    }
    // The item package loads on a thread of its own: frames go on, in real time too, until it
    // has arrived and the cover's 3 s of game time are over.
    if (!parts.waitForStartUp(*world, kFrame)) {
        state.SkipWithError("the start-up cover or the item package did not finish in 30 s");
        rt::log::setSink(std::move(previous));
        return;
    }
    // One start outside the timing shows that the measured call really starts and binds level 2.
    parts.menu->newLevel(1);
    world->step(kFrame);
    const bool started = parts.gameLayer->childCount() > 0 &&
                         parts.gameLayer->child(0)->name() == "level2" &&
                         game::plotManager::levelNow == 2;
    destroyLevel(*world, *parts.gameLayer);
    if (!started) {
        state.SkipWithError("newLevel(1) did not start and bind level 2");
        rt::log::setSink(std::move(previous));
        return;
    }
    for (auto _ : state) {
        parts.menu->newLevel(1);
        world->step(kFrame);
        state.PauseTiming();
        destroyLevel(*world, *parts.gameLayer);
        state.ResumeTiming();
    }
    world.reset();
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_Level2NewLevelToFirstFrame)->Unit(benchmark::kMicrosecond);

/// A level's busiest moment: the walkthrough lines (docs/walkthroughs.md) that lead there from
/// the level's start, and how many frames of it are measured from there.
struct LevelMoment {
    const char* name;
    const char* lead;
    int frames;
};

// The table of level frames, one line per level.
const LevelMoment kLevelFrames[] = {
    // The egg steaming: the steamer shakes, the egg grows, the steam blinks; then the bowl's card
    // scales in (0.5 s drop, 3 s steaming, 0.3 s card).
    {"Level3Steaming",
     "start 3\nswipe -400\nwait 0.5\ntap cupPick\nconfirm\ntap eggPick\nconfirm\n"
     "drag itemCupEmpty tapSpot\nconfirm\nswipe 400\nwait 0.5\ndrag itemCupWater waterSpot\n"
     "wait 0.6\ndrag itemEgg snSteamer\n",
     240},
    // The juicer running while the visitor's greeting still fades: the motor's flip-book, the
    // juice fading in, the plum pulsing (3 s from the switch).
    {"Level4Juicer",
     "start 4\ntap keyPick\nconfirm\ndrag itemKey drawerLock\ntap plugPick\nconfirm\n"
     "drag itemPlug socketSpot\ntap doorClose\nwait 1.6\ntap mumePick\nconfirm\n"
     "drag itemMume juicerSpot\ntap juicerSwitch\n",
     180},
    // The fish cooks in room 1 (the steamer's fast shake and the blinking steam) while the rod
    // pokes and the walnut falls in room 2, the view glides and the fish swims.
    {"Level5FishCooksWalnutFalls",
     "start 5\nswipe -400\nwait 0.5\ntap bowlPick\nconfirm\ndrag itemBowl tank\nwait 0.4\n"
     "tap fish\nconfirm\ntap rodPick\nconfirm\nswipe 400\nwait 0.5\ndrag itemFish steamer\n"
     "swipe -400\ndrag itemRod walnutTree\nexpect shown snRod\nexpect shown steam\n",
     140},
    // The protected brother's walk: he walks while the ladle swings and flings both cobs, which
    // fly across the yard and hit him, under the TV's channel loop (2.5 s).
    {"Level6ZombieWalk",
     "start 6\nswipe -400\nwait 0.5\ntap iceCan\nconfirm\ndrag itemIroncanIce sink\nwait 1.3\n"
     "confirm\nswipe -400\nwait 0.5\ndrag itemIroncan broStay\ntap broStay\nexpect shown broWalk\n",
     150},
    // The leaves swept into the pile (five leaves moving and fading, the pile fading in, the
    // broom swinging) while the shadows slide off the window and the sunshine fades in, under
    // the wind's, the trembling's and the fire's picture loops (2.5 s).
    {"Level7SweepInTheSun",
     "start 7\ntap broomPick\nconfirm\ntap dollPick\nconfirm\ntap tree\nwait 2.1\n"
     "drag itemBroom leavesSpot\ndrag itemSunnyDoll1 windowSpot\nexpect shown leavesBroom\n"
     "expect shown sunShine\nexpect shown windLeft\n",
     150},
    // The juicer pressing the apple, tapped twice: two juice fades and two shake chains on the
    // apple, the lamps and the shaking marks, under the slime's idle flip-book (3 s).
    {"Level8Juicing",
     "start 8\nswipe -400\nwait 0.5\ntap snExcalibur\nwait 1.1\nconfirm\n"
     "drag itemExcalibur appleTree\nwait 4.6\ntap snApple\nconfirm\nswipe 400\nwait 0.5\n"
     "drag itemApple juicer\ntap juicer\ntap juicer\nexpect shown shake\n",
     180},
    // The knife cutting down into the box, then the box cross-fading from closed to open under
    // its mask (2 s), with the fridge's doors just opened.
    {"Level9BoxOpens",
     "start 9\nswipe -400\nwait 0.5\ntap knifePick\nconfirm\nswipe 400\nwait 0.5\n"
     "tap door1\ndrag itemKnife boxclose\nexpect shown knife\n",
     120},
    // The crow takes off from the full pitcher: its flight's flip-book, the climb and the turn,
    // the key falling and the five calls, under the waiting diners (2.5 s from the take-off).
    {"Level10CrowFliesOff",
     "start 10\ntap cupPick1\nconfirm\ndrag itemCupEmpty waterTap\nconfirm\nswipe -400\n"
     "wait 0.5\ndrag itemCupWater pitcher\nwait 2.9\nexpect shown water5\n",
     150},
    // The lemon served while the wrench still swings at the watermelon and sis starts working
    // out: the brother's walk there and back, the motion lines' blink and the sour patch
    // spreading over her face (2.5 s).
    {"Level11LemonDuringTheSmash",
     "start 11\ntap wrenchPick\nconfirm\ntap lemonPick\nconfirm\ndrag itemWrench melon\n"
     "tap scales\ndrag itemLemon sisMount\nexpect shown wrench1\nexpect shown workout\n",
     150},
    // The dough pole swings the caught cicada down (turn and move at once, 1 s) while the
    // cicada's chirp plays; the fryer bubbles its oil flip-book in the other room meanwhile.
    {"Level12CicadaCaught",
     "start 12\ntap waterPick\nconfirm\ntap flourPick\nconfirm\ndrag itemFlour basin\n"
     "drag itemCupWater basinFlour\ntap doughPick\nconfirm\nswipe -400\nwait 0.5\n"
     "tap polePick\nconfirm\nswipe 400\nwait 0.5\ndrag itemPole basinDough\nconfirm\n"
     "drag itemDough fryer\nswipe -400\nwait 0.5\ndrag itemDoughPole cicadaFly\nwait 0.8\n"
     "expect shown catchc\n",
     60},
    // Two rice-ball moves at once: both bowls dropped on the cooked rice, so two swirls of a
    // hundred frames each toggle the brother's poses together, from his hands meeting on (2 s).
    {"Level13TwoRiceBallMoves",
     "start 13\ntap ricePick\nconfirm\ndrag itemBowlRice steamer\nwait 3.1\nswipe -400\n"
     "wait 0.5\ntap bowlPick1\nconfirm\ndrag itemBowl potRice\ndrag itemBowl potRice\n"
     "expect shown ten\n",
     120},
    // The show on the stage while the crowd's wine bubble grows: the spotlight fading in, the
    // hand moving and the four bubble flip-books running (2.5 s).
    {"Level14TheShow",
     "start 14\nswipe -400\nwait 0.6\ntap coinPick\nconfirm\ntap sis\nconfirm\ntap suitPick\n"
     "confirm\ndrag itemSis black\ndrag itemSuit black\nwait 1.5\ndrag itemCoin riceBowl\n"
     "confirm\ntap crowd\ndrag itemBowlRiceCook suitBlack\nexpect shown bg2\n",
     150},
    // The crash on the flat bicycle: the whole level root shaking while the shoes fly off (2 s).
    {"Level15TheCrash",
     "start 15\nswipe -400\nwait 0.5\ntap snBicycleB\nwait 2.05\nexpect shown snshoes\n",
     60},
    // The crossing to the other room while the faucet drips and the four endless sequences run:
    // the room mask fading, the brother's two pictures rising (2 s).
    {"Level16TheCrossing",
     "start 16\nswipe -400\nwait 0.6\ntap faucet\ntap jadePick\nconfirm\n"
     "drag itemJade gate\nexpect shown roomMask\n",
     120},
    // The fat chicken struck: it jumps, cries and flies off spinning while the brother strikes
    // (1.5 s), with the turning chicken's flip-book running throughout.
    {"Level17TheFatChicken",
     "start 17\nswipe -400\nwait 0.6\ntap swordPick\nconfirm\nswipe 400\nwait 0.6\n"
     "drag itemExcalibur snw\nwait 0.7\ntap w1\nconfirm\nswipe -400\nwait 0.6\n"
     "drag itemWatermelons feedSpot\nwait 5.2\ndrag itemExcalibur fatSpot\nexpect shown fatJump\n",
     90},
    // The shovel's three strokes into the bag of earth (1.5 s), while the brother walks to the
    // valve in the next room.
    {"Level18TheDig",
     "start 18\nswipe -400\nwait 0.6\ntap gardenTap\nswipe 400\ntap earthBag\n"
     "expect shown shovel\n",
     40},
    // The fire lit beside the monkey pouring milk into the placed pot: the fire's fade and
    // grow-in, the pour, the caterpillar crawling and the lamps cross-fading in the other room
    // (1.5 s).
    {"Level19TheFireAndTheMilk",
     "start 19\ntap sisback\nwait 1.1\ntap drawer\ntap lighter\nconfirm\ntap branch\nconfirm\n"
     "tap milk\nconfirm\nswipe -400\nwait 0.6\ndrag itemBranch branchSpot\nwait 1.1\n"
     "tap StonePot\nwait 1.1\ntap StonePot\nconfirm\ndrag itemStonepot potSpot\n"
     "drag itemLighter fireSpot\ndrag itemMilk monkeyMilkSpot\nexpect shown dumpmilk\n",
     90},
    // The smoke in spring: it fades in and rises over the fire place while the dead bee falls
    // and fades (1.5 s).
    {"Level20TheSmoke",
     "start 20\ntap rodPick\nconfirm\nswipe -400\nwait 0.6\ntap twig\nconfirm\n"
     "drag itemTwig stones\ntap pine\nconfirm\nswipe 400\nwait 0.6\ntap blackNormal\nwait 0.6\n"
     "tap blackNormal\nwait 0.6\ntap blackNormal\nwait 0.6\ndrag itemRod snIce\nwait 1.6\n"
     "tap snIceF\nconfirm\nswipe -400\nwait 0.6\ndrag itemIcicle stoneBranch\nwait 2.1\n"
     "swipe 400\nwait 0.6\ntap blackNormal\nwait 0.6\nswipe -400\nwait 0.6\n"
     "drag itemPine smokeSpot\nexpect shown beeDied\n",
     90},
    // The glowing lotus rising from the pond: two glows fading in and the third turning to the
    // night colour and fading, under the sky's shimmer on the moon and the three clouds (2 s).
    {"Level21TheLotusGrows",
     "start 21\nswipe -400\nwait 0.6\ntap seedPick\nconfirm\nswipe 400\nwait 0.6\n"
     "drag itemLotus blackMount\nwait 1.1\nconfirm\nswipe -400\nwait 0.6\n"
     "drag itemLotusM pond\nwait 1.5\nexpect shown lotus2\n",
     120},
    // The durian falling on the brother's helmet and bouncing off beside him (0.5 s fall, 1 s
    // jump).
    {"Level22TheDurianFalls",
     "start 22\nswipe -400\nwait 0.6\ntap ironcanPick\nconfirm\n"
     "drag itemIroncan canSpot\ntap snExcalibur\nwait 1.1\nconfirm\n"
     "drag itemExcalibur durianTree\nwait 1.5\nexpect hidden snExcalibur2\n",
     90},
    // The strike under the rising moon: the flash lines scale and turn, the moon fades in and
    // rises, the arm swings and the thrust moves, while the fish swims in the pond (2.1 s).
    {"Level23TheStrike",
     "start 23\ntap stickPick\nconfirm\nswipe -400\nwait 0.6\n"
     "drag itemStick beastSpot\nexpect shown runtuBg1\n",
     126},
    // The slot machine's spin: the lever flipping down and up while the nine reel symbols step
    // down and round their reels (1.5 s).
    {"Level24TheReelsSpin",
     "start 24\nswipe -400\nwait 0.6\ntap hammerPick\nconfirm\ndrag itemHammer smallSmash0\n"
     "wait 0.7\ntap coin0\nconfirm\nswipe 400\nwait 0.6\ndrag itemCoin machine\n"
     "expect shown mountTiger\ntap stick\n",
     90},
    // The brick shattering under the flashing brother: four pieces flying, the spoon dropping,
    // the brick's mushroom still sliding and the star's colour loop (1.6 s of the spoon's fall).
    {"Level25TheBrickShatters",
     "start 25\nswipe -400\nwait 0.6\ntap marioIdel\nwait 0.6\ntap starPick\nconfirm\n"
     "drag itemStarMario starSpot\ntap marioIdel\nwait 0.3\nexpect shown brickBroken\n",
     90},
    // The egg sliding off the brother and fading while the ending routine judges the play and the
    // end screen's cover comes up (2 s move and fade from 6 s, the judgement at 6.5 s).
    {"Level26TheEggSlidesOff",
     "start 26\ntap eggPick\nconfirm\ndrag itemEgg broBrokenEgg\nwait 5.95\n"
     "expect shown broEggSlip\n",
     90},
    // The advert's sword spinning ten turns on its flight to the table while the spokesmen change
    // places and both Kun swim in the pond (2 s from 0.8 s).
    {"Level27TheSwordFlies",
     "start 27\ntap kunInWin\nwait 1.2\nexpect shown luluPose2\n",
     90},
    // red fished out of the photo: the dark cover fading in over the pond, her close-up turning,
    // then the cover fading out and her walk ashore (from 1.5 s to 7 s of the fishing).
    {"Level28RedComesAshore",
     "start 28\ntap redPhoto\nwait 1.1\ntap tapePick\nconfirm\nswipe -400\nwait 0.6\n"
     "drag itemTape zhugan\nwait 1.4\nexpect shown paopao\n",
     330},
    // The first close of the curtain: the rope swinging, the curtain coming down, the fans'
    // applause and then all five walking out together (from the pull to the end of their walk).
    {"Level29TheFansLeave",
     "start 29\ntap broNormal\nwait 1.1\ntap bluesk\ntap stickPick\nconfirm\nswipe -400\n"
     "wait 0.6\ndrag itemLongStick windmillHigh\ntap windmillPick\nconfirm\n"
     "drag itemWindmill kid\ntap ropePick\nconfirm\nswipe 400\nwait 0.6\n"
     "drag itemRope ropeHook\ntap goodRope\nexpect shown goodRope\n",
     390},
    // The octopus out of the jar: ten tentacles creeping in from both sides while the big octopus
    // bounces down onto the brother, then fades with the darkening room (4 s to the hurt brother).
    {"Level30TheOctopusAttacks",
     "start 30\ntap octopus\nconfirm\nswipe -400\nwait 0.6\n"
     "drag itemJartentacle broJarSpot\nexpect shown octopusSelf\n",
     240},
};

/// Plays walkthrough lines headless to their end; answers what failed, empty when all passed.
std::string playLead(rt::World& world, const LevelMoment& moment) {
    std::vector<game::WalkLine> lines;
    std::string error;
    if (!game::parseWalkthrough(moment.lead, moment.name, lines, &error)) return error;
    game::Walkthrough walk(moment.name, std::move(lines));
    // The level start waits for the item package, which loads on a thread of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (walk.step(world)) {
        world.step(kFrame);
        if (std::chrono::steady_clock::now() > deadline) return "still playing after 30 s";
    }
    return walk.report();
}

// Goal: every frame of a level's busiest moment takes at most 50 microseconds headless. One
// iteration is one frame; when the moment is over, the level is destroyed and the lead played
// again outside the timing.
void BM_LevelFrame(benchmark::State& state, const LevelMoment& moment) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(freshOptions(), &error);
    rt::Object* gameLayer = world ? game::findForWalk(*world, "gameLayer") : nullptr;
    if (!gameLayer) {
        state.SkipWithError(world ? "the main scene has no game layer" : error.c_str());
        rt::log::setSink(std::move(previous));
        return;
    }
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            // Left as the end screen's buttons leave it: the end screen hidden, the level gone.
            if (rt::Object* over = game::findForWalk(*world, "Canvas/uiLayer/overLayer"))
                over->setActive(false);
            destroyLevel(*world, *gameLayer);
            error = playLead(*world, moment);
            left = moment.frames;
            state.ResumeTiming();
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        world->step(kFrame);
        --left;
    }
    world.reset();
    rt::log::setSink(std::move(previous));
}

const bool kLevelFramesRegistered = [] {
    for (const LevelMoment& moment : kLevelFrames)
        benchmark::RegisterBenchmark((std::string("BM_LevelFrame/") + moment.name).c_str(),
                                     BM_LevelFrame, moment)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
