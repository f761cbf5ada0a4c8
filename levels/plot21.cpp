#include "levels/plot21.h"

#include <optional>
#include <utility>

namespace game {

namespace {

const std::string kLadle = "itemLadle";
const std::string kSeed = "itemLotus";
const std::string kMagicSeed = "itemLotusM";
const rt::Vec3 kRest{0, -200, 0};  // where the serving brother waits
// The tint of the lotus glow, (71, 103, 172) at full alpha.
constexpr rt::Color COLOR_NIGHT{0.2784314f, 0.40392157f, 0.6745098f, 1};
constexpr float kShimmerEvery = 5;
constexpr float kSpell = 1;
constexpr float kSeedFalls = 1;     // the seed sinking to the pond's bed
constexpr float kSeedBed = -320;    // local y of the pond's bed
constexpr float kSeedStart = -164;  // local y the seed falls from
// The steam toggles every 0.3 s: hidden at 0.3, shown at 0.6, ... hidden at 2.7.
constexpr int kSteamPuffs = 9;
constexpr float kSteamPuff = 0.3f;
constexpr float kSteaming = 3;
constexpr float kCloudsX[] = {200, 220, -100};  // where the three clouds blow to (local x)

}  // namespace

// The skeleton's lookups, then the sky's shimmer, which runs for the life of the level: it is not
// one of the actions that a decided outcome stops.
void plot21::start() {
    plotBase::start();
    startRoutine(Shimmer());
}

std::vector<plotBase::Diner> plot21::dinerTable() {
    Diner black = makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                            blackNo, "小黑好吃", "小黑叹气");
    // Served while casting, black drops the casting pose for his reaction.
    black.idle.push_back(blackM);
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            black};
}

// Turning a HotAir off and on again starts its distortion scroll from 0.
plotBase::Routine plot21::Shimmer() {
    std::vector<rt::Ref<rt::Object>> hazy;
    for (int cloud = 0; cloud < 3; ++cloud) hazy.emplace_back(childOf(dark, cloud, "dark"));
    hazy.push_back(moon);
    for (;;) {
        for (const rt::Ref<rt::Object>& object : hazy) {
            if (!object) continue;
            enableComponent(object, "HotAir", false, object->name());
            enableComponent(object, "HotAir", true, object->name());
        }
        co_await waitSeconds(kShimmerEvery);
    }
}

// --- black's spells ------------------------------------------------------------------------------

void plot21::OnChangewindmill() {
    // The windmill is a scene object, not an item: once the spell has taken it there is nothing
    // left to enchant, and a full bar keeps it standing for a later tap.
    if (isM || !shown(windmill1) || levelOver()) return;
    if (barFull()) {
        shakeBar();
        return;
    }
    act(Spell(nullptr, windmill1, "itemWindmillM"));
}

void plot21::OnChangewoodenscoop() {
    if (isM) {
        putBack(kLadle);
        return;
    }
    act(Spell(ladle, ladle, "itemLadleM"));
}

void plot21::OnChangelotus() {
    if (isM) {
        putBack(kSeed);
        return;
    }
    act(Spell(lotus, lotus, "itemLotusM"));
}

plotBase::Routine plot21::Spell(rt::Ref<rt::Object> prop, rt::Ref<rt::Object> taken,
                                std::string card) {
    playSound("施法", 1);
    isM = true;
    show(prop);
    hide(blackNormal);
    hide(blackOk);
    show(blackM);
    co_await waitSeconds(kSpell);
    show(isBlackOK ? blackOk : blackNormal);
    hide(blackM);
    isM = false;
    hide(taken);
    // The level never holds more than four items at once, so the card always finds room.
    handOut(card, {});
}

void plot21::OnGetTips() {
    for (const std::string& item : {kLadle, kSeed})
        if (holdsItem(item)) reportStep("OnGetLadleLotus");
}

// --- the sky -------------------------------------------------------------------------------------

void plot21::OnWind() {
    act(Wind());
}

// The clouds drift apart and fade for 2 s; they count as gone halfway.
plotBase::Routine plot21::Wind() {
    show(windmill2);
    for (int i = 0; i < 3; ++i) {
        if (rt::Object* cloud = childOf(dark, i, "dark")) {
            moveLocalX(*cloud, kCloudsX[i], 2);
            fadeImage(*cloud, 0, 2);
        }
    }
    co_await waitSeconds(1);
    darkOver = true;
    reportStep("OnWind");
}

// --- the pond ------------------------------------------------------------------------------------

void plot21::OnSeed() {
    act(Seed());
}

// The plain seed sinks under the blocker; ending 39 when it reaches the water.
plotBase::Routine plot21::Seed() {
    {
        auto blocked = blockInput();
        show(lotusseed);
        co_await finished(moveLocalY(*lotusseed, kSeedBed, kSeedFalls));
    }
    unlockEnding(39);
    hide(lotusseed);
    show(waterplash);
    show(broShy);
    playSound("弟弟失望叹气", 2);
    judge(0);
    co_await waitSeconds(1.3f - kSeedFalls);
    hide(waterplash);
}

void plot21::OnSeedM() {
    if (getLotusTime >= 2) {
        putBack(kMagicSeed);
        return;
    }
    act(SeedM());
}

// The magic seed sinks and splashes, the lotus rises and its glow fades in (3.3 s). The third
// glow first takes the night colour (at full alpha) and only then fades to 0.3, one after the
// other, so that the two tweens never pull at its alpha together.
plotBase::Routine plot21::SeedM() {
    extractOk = false;
    show(lotusseed);
    co_await finished(moveLocalY(*lotusseed, kSeedBed, kSeedFalls)->ease(rt::Ease::Linear));
    hide(lotusseed);
    show(waterplash);
    moveLocalY(*lotusseed, kSeedStart, 0);
    co_await waitSeconds(0.4f);
    playSound("施法", 2);
    hide(waterplash);
    show(lotus2);
    co_await waitSeconds(0.4f);
    show(lotusE1);
    fadeImage(*lotusE1, 1, 1.5f);
    show(lotusE2);
    fadeImage(*lotusE2, 1, 1.5f);
    show(lotusE3);
    m_glow = sequence(*lotusE3);
    m_glow->append(tintImage(*lotusE3, COLOR_NIGHT, 1)).append(fadeImage(*lotusE3, 0.3f, 1));
    showChild(lotus2, 0, "lotus2");
    co_await waitSeconds(1.5f);
    extractOk = true;
    ++getLotusTime;
    reportStep("OnSeedM");
}

// The first grown lotus gives a seed and the lotus (two cards: it waits for two free slots); it
// is harvested once. The second growth gives one more seed, once.
void plot21::OnExtract() {
    if (levelOver()) return;
    if (extractOk && getLotusTime <= 1) {
        if (freeSlots() < 2) {
            shakeBar();
            return;
        }
        extractOk = false;
        m_glow.kill();
        hide(lotus2);
        hide(particle);
        for (const rt::Ref<rt::Object>& glow : {lotusE1, lotusE2, lotusE3})
            if (glow) fadeImage(*glow, 0, 0);
        handOut(kSeed, {});
        handOut("itemLotusF", {});
        reportStep("OnExtract");
    } else if (getLotusTime >= 2 && !isGetSeed) {
        if (barFull()) {
            shakeBar();
            return;
        }
        handOut(kSeed, {});
        isGetSeed = true;
    }
}

void plot21::OnLadle() {
    act(Ladle());
}

// The plain ladle scoops nothing: ending 40 after 1 s, the failure 1 s later, under the blocker
// all along so that nothing else decides the play in between.
plotBase::Routine plot21::Ladle() {
    auto blocked = blockInput();
    playSound("0DaoShui", 2);
    show(snladle);
    co_await waitSeconds(1);
    show(broShy);
    hide(snladle);
    unlockEnding(40);
    playSound("弟弟失望叹气", 2);
    co_await waitSeconds(1);
    judge(0);
}

void plot21::OnLadleM() {
    act(LadleM());
}

// Decided by the clouds at the drop: under them the scoop fails (blocked for its second), once
// they are gone it brings up the moon cake.
plotBase::Routine plot21::LadleM() {
    playSound("0DaoShui", 2);
    const bool clear = darkOver;
    debugLog(std::string("plot21 darkOver: ") + (clear ? "true" : "false"));
    std::optional<Blocker> blocked;
    if (!clear) blocked.emplace(*this);
    show(snladle);
    co_await waitSeconds(1);
    hide(snladle);
    if (!clear) {
        show(broShy);
        judge(0);
        co_return;
    }
    handOut("itemMoonCake", {});
    reportStep("OnLadleM");
}

// --- the steamer ---------------------------------------------------------------------------------

void plot21::OnShake() {
    // The first seed must grow the lotus: steamed before that, the play would be left without
    // the lotus that one of the diners needs.
    if (getLotusTime == 0) {
        putBack(kSeed);
        return;
    }
    act(Shake());
}

plotBase::Routine plot21::Shake() {
    playSound("煮饭+5", 1);
    show(white);
    scaleTo(*white, {1, 1, 1}, 2);
    shakePosition(*stemerMount, kSteaming, {2, 2, 1}, 10, 90, false, true);
    show(steam);
    co_await blink(steam, kSteamPuffs, kSteamPuff);
    co_await waitSeconds(kSteaming - kSteamPuffs * kSteamPuff);
    handOut("itemLotusP", {});
    hide(white);
    reportStep("OnShake");
}

// --- the feed ending -----------------------------------------------------------------------------

void plot21::endAni(int score, std::string name, std::string itemName) {
    // Every diner must be pleased: a served spot takes no second dish.
    const Diner* diner = takeFirstServe(name, itemName);
    if (!diner) return;
    const bool black = diner->spot == "blackMount";
    rt::Ref<plot21> self(this);
    act(serve(*diner, score, std::move(itemName), kRest, [self, black](int served) {
        if (!self) return;
        if (black && served == 3) self->isBlackOK = true;
        self->judge(served);
    }));
}

void plot21::describe(rt::TypeBuilder<plot21>& t) {
    t.field("moon", &plot21::moon)
        .field("dark", &plot21::dark)
        .field("windmill1", &plot21::windmill1)
        .field("ladle", &plot21::ladle)
        .field("lotus", &plot21::lotus)
        .field("windmill2", &plot21::windmill2)
        .field("blackNormal", &plot21::blackNormal)
        .field("blackOk", &plot21::blackOk)
        .field("blackNo", &plot21::blackNo)
        .field("blackM", &plot21::blackM)
        .field("lotusseed", &plot21::lotusseed)
        .field("waterplash", &plot21::waterplash)
        .field("lotus2", &plot21::lotus2)
        .field("lotusE1", &plot21::lotusE1)
        .field("lotusE2", &plot21::lotusE2)
        .field("lotusE3", &plot21::lotusE3)
        .field("particle", &plot21::particle)
        .field("snladle", &plot21::snladle)
        .field("stemerMount", &plot21::stemerMount)
        .field("steam", &plot21::steam)
        .field("white", &plot21::white)
        .field("broShy", &plot21::broShy)
        .field("sisNormal", &plot21::sisNormal)
        .field("sisOk", &plot21::sisOk)
        .field("sisNo", &plot21::sisNo)
        .field("redNormal", &plot21::redNormal)
        .field("redOk", &plot21::redOk)
        .field("redNo", &plot21::redNo)
        .field("endRed", &plot21::endRed)
        .field("endSis", &plot21::endSis)
        .field("endBlack", &plot21::endBlack)
        .field("redPosition", &plot21::redPosition)
        .field("sisPosition", &plot21::sisPosition)
        .field("blackPosition", &plot21::blackPosition)
        .optional("darkOver", &plot21::darkOver)
        .optional("isM", &plot21::isM)
        .optional("isBlackOK", &plot21::isBlackOK)
        .optional("getLotusTime", &plot21::getLotusTime)
        .optional("extractOk", &plot21::extractOk)
        .optional("isGetSeed", &plot21::isGetSeed)
        .action("OnChangewindmill", &plot21::OnChangewindmill)
        .action("OnChangewoodenscoop", &plot21::OnChangewoodenscoop)
        .action("OnChangelotus", &plot21::OnChangelotus)
        .action("OnGetTips", &plot21::OnGetTips)
        .action("OnWind", &plot21::OnWind)
        .action("OnSeed", &plot21::OnSeed)
        .action("OnSeedM", &plot21::OnSeedM)
        .action("OnExtract", &plot21::OnExtract)
        .action("OnShake", &plot21::OnShake)
        .action("OnLadle", &plot21::OnLadle)
        .action("OnLadleM", &plot21::OnLadleM)
        .action("endAni", &plot21::endAni);
}

}  // namespace game
