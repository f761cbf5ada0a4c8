#include "levels/plot24.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

namespace {

const std::string kHammer = "itemHammer";
const std::string kBigHammer = "itemHammerDS";
const std::string kCola = "itemCola";
const std::string kMergeItems[3] = {"itemWatermelonDS", "itemNanguaDS", "itemDongguaDS"};
const rt::Vec3 kBroRest{0, -200, 0};
constexpr float kSpinSeconds = 1.5f;
constexpr float kSymbolStep = 50;
// Pictures of a middle reel symbol.
constexpr int kColaPicture = 0, kHammerPicture = 1, kPlainPicture = 2;

}  // namespace

// The skeleton's lookups; the nine reel symbols as the children of the three reels (their names
// need not be unique in the scene); the scene's draw values checked, so that a win never reads a
// reel that is not there.
void plot24::start() {
    plotBase::start();
    rt::Ref<rt::Object>* symbols[3][3] = {{&a1, &b1, &c1}, {&a2, &b2, &c2}, {&a3, &b3, &c3}};
    for (int reel = 0; reel < 3; ++reel) {
        rt::Ref<rt::Object> row = childOf(mountTiger, reel, "mountTiger");
        for (int k = 0; k < 3; ++k)
            if (row) *symbols[reel][k] = childOf(row, k, "mountTiger");
    }
    if (incloudX.empty() ||
        std::any_of(incloudX.begin(), incloudX.end(), [](int r) { return r < 0 || r > 2; })) {
        contentError("incloudX", "must list reels 0 .. 2; the draw uses all three");
        incloudX = {0, 1, 2};
    }
    if (y < 0 || static_cast<size_t>(y) >= incloudX.size()) {
        contentError("y", "is no index into incloudX; it starts at 0");
        y = 0;
    }
    if (x != 0 && x != 1) {
        contentError("x", "must be 0 (cola) or 1 (hammer); it starts at 0");
        x = 0;
    }
    if (basicLaps < 1) {
        contentError("basicLaps", "a spin needs a step at least; it spins 6");
        basicLaps = 6;
    }
    const std::vector<std::string> plots{"0", "1", "2"};
    checkActionArguments("OnHammer1", plots);
    checkActionArguments("OnHammer2", plots);
}

std::vector<plotBase::Diner> plot24::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// --- the garden ----------------------------------------------------------------------------------

void plot24::OnWater() {
    if (!startWater) return;
    startWater = false;
    act(Water());
}

// A sprout of a random kind grows on a random listed plot in 1 s and turns into its plant; then
// every kind standing on all three plots merges.
plotBase::Routine plot24::Water() {
    playSound("0DaoShui", 2);
    show(water);
    if (!growList.empty()) {
        const int d = randomInt(0, static_cast<int>(growList.size()));
        const int kind = randomInt(0, 3);
        const int plot = growList[static_cast<size_t>(d)];
        rt::Ref<rt::Object> bed = childOf(mount, plot, "mount");
        rt::Ref<rt::Object> sprout = bed ? childOf(bed, 2 * kind + 1, "mount") : nullptr;
        if (sprout) {
            show(sprout);
            sprout->setLocalScale({0, 0, 0});
            co_await finished(scaleTo(*sprout, {1, 1, 1}, 1));
            hide(sprout);
            showChild(bed, 2 * kind, "mount");
        } else {
            co_await waitSeconds(1);
        }
        // A merge of an overlapping watering may have listed the plots anew meanwhile.
        if (auto listed = std::find(growList.begin(), growList.end(), plot);
            listed != growList.end())
            growList.erase(listed);
    } else {
        co_await waitSeconds(1);
    }
    for (int kind = 0; kind < 3; ++kind) {
        bool all = true;
        for (int plot = 0; plot < 3 && all; ++plot) {
            rt::Ref<rt::Object> bed = childOf(mount, plot, "mount");
            all = bed && shown(rt::Ref<rt::Object>(childOf(bed, 2 * kind, "mount")));
        }
        if (all) co_await merge(kind);
    }
    hide(water);
    startWater = true;
}

// The three plants fly together and become one big fruit for the bar. A full bar shakes and
// leaves the three plants standing: the next watering merges them.
plotBase::Routine plot24::merge(int kind) {
    if (barFull()) {
        shakeBar();
        co_return;
    }
    holdSlot();
    for (int plot = 0; plot < 3; ++plot)
        hideChild(rt::Ref<rt::Object>(childOf(mount, plot, "mount")), 2 * kind, "mount");
    for (int plot = 0; plot < 3; ++plot) {
        rt::Ref<rt::Object> piece = childOf(mix, kind + 3 * plot, "mix");
        if (!piece) continue;
        show(piece);
        moveLocal(*piece, {0, 0, 0}, 0.5f);
    }
    co_await waitSeconds(0.5f);
    for (int part = 0; part < 2; ++part)
        if (rt::Ref<rt::Object> shine = childOf(end, part, "end")) scaleTo(*shine, {1, 1, 1}, 0.3f);
    playSound("施法", 2);
    co_await waitSeconds(1);
    if (giveHeldItem(kMergeItems[kind]) && kind == 0) reportStep("OnWater");
    hide(end);
    hide(mix);
    show(roadblock);
    growList = {1, 2};
}

int plot24::plotOf(const std::string& who) const {
    if (who == "0" || who == "1" || who == "2") return who[0] - '0';
    contentError("who",
                 "'" + who + "' names no plot (\"0\", \"1\" or \"2\"); the hammer goes back");
    return -1;
}

// A bad plot changes nothing: the hammer goes straight back.
void plot24::OnHammer1(std::string who) {
    const int plot = plotOf(who);
    if (plot < 0) {
        putBack(kHammer);
        return;
    }
    holdSlot();  // the small hammer comes back after the smash
    act(Smash(plot, true));
}

void plot24::OnHammer2(std::string who) {
    const int plot = plotOf(who);
    if (plot < 0) {
        putBack(kBigHammer);
        return;
    }
    act(Smash(plot, false));
}

// The plot's plants are smashed away (0.6 s) and the plot is listed for watering again; the first
// smash of the play turns up the coin.
plotBase::Routine plot24::Smash(int plot, bool smallHammer) {
    playSound("倒地或被砸", 2);
    startWater = false;
    rt::Ref<rt::Object> dust = childOf(aniMount, plot, "aniMount");
    if (dust) {
        playFlipBookOnce(dust, "aniMount");
        show(dust);
    }
    if (!smallHammer) putBack(kBigHammer);
    co_await waitSeconds(0.6f);
    hide(dust);
    if (smallHammer) putBack(kHammer);
    rt::Ref<rt::Object> bed = childOf(mount, plot, "mount");
    for (int kind = 0; kind < 3; ++kind) hideChild(bed, 2 * kind, "mount");
    if (!getCoin) {
        showChild(coinMount, plot, "coinMount");
        getCoin = true;
        if (smallHammer) reportStep("OnHammer1");
    }
    growList.push_back(plot);
    startWater = true;
}

// --- the slot machine ----------------------------------------------------------------------------

void plot24::OnPower() {
    enableComponent(machine, "Button", false, "machine");
    enableComponent(machine, "shock", false, "machine");
    show(mountTiger);
    isPower = true;
}

void plot24::OnPlay() {
    if (machinePlay) return;
    act(Play());
}

// The lever goes down and up again (1 s) while a powered machine spins its reels (1.5 s). The
// reel that stops short is drawn with the prize; the other two run one step further for a cola and
// two for a hammer. The carries bring every reel's total back into line at the next spin.
plotBase::Routine plot24::Play() {
    machinePlay = true;
    playSound("老虎机", 1);
    act(PullLever());
    if (isPower) {
        x = randomInt(0, 2);
        y = randomInt(0, static_cast<int>(incloudX.size()));
        const int shortReel = incloudX[static_cast<size_t>(y)];
        for (int reel = 0; reel < 3; ++reel)
            act(Spin(reel, reel == shortReel ? recoup(reel) : recoup(reel) + 1 + x));
        for (int reel = 0; reel < 3; ++reel) recoup(reel) = reel == shortReel ? 0 : 2 - x;
    }
    co_await waitSeconds(kSpinSeconds);
    machinePlay = false;
}

// Down to (180, 0, -20), then over once more about x: the lever stands up again.
plotBase::Routine plot24::PullLever() {
    co_await finished(rotateLocal(*stick, {180, 0, -20}, 0.5f));
    co_await finished(turnLocalXBy(*stick, 180, 0.5f));
}

// `addNum` steps more than the basic laps, in 1.5 s whatever their number.
plotBase::Routine plot24::Spin(int reel, int addNum) {
    rt::Ref<rt::Object> row = childOf(mountTiger, reel, "mountTiger");
    if (!row) co_return;
    const int steps = addNum + basicLaps;
    const float stepSeconds = kSpinSeconds / static_cast<float>(steps);
    for (int step = 0; step < steps; ++step) {
        for (size_t k = 0; k < row->childCount(); ++k) TigerMove(*row->child(k), stepSeconds);
        co_await waitSeconds(stepSeconds);
    }
}

// Each step starts from the slot the symbol stands at (50, 0 or -50) and ends snapped on the next
// one, so that the steps of many spins never drift off the rows.
void plot24::TigerMove(rt::Object& one, float speed) {
    rt::Tween& running = m_symbolMoves[&one];
    running.kill();
    float slot = std::round(one.localPosition().y / kSymbolStep) * kSymbolStep;
    if (slot < -99) slot = kSymbolStep;
    one.setLocalPosition({0, slot, 0});
    const float to = slot - kSymbolStep;
    rt::Object* symbol = &one;
    running = moveLocalY(one, to, speed);
    running.onComplete([symbol, to] {
        symbol->setLocalPosition(to < -99 ? rt::Vec3{0, kSymbolStep, 0} : rt::Vec3{0, to, 0});
    });
}

int& plot24::recoup(int reel) {
    return reel == 0 ? recoup1 : reel == 1 ? recoup2 : recoup3;
}

rt::Ref<rt::Object> plot24::shortSymbol() const {
    const int reel = incloudX[static_cast<size_t>(y)];
    return reel == 0 ? b1 : reel == 1 ? b2 : b3;
}

// The hammer completes the row of hammers after a hammer draw; otherwise it goes back.
void plot24::OnThreeHammer() {
    if (x != 1) {
        putBack(kHammer);
        return;
    }
    rt::Ref<rt::Object> symbol = shortSymbol();
    showChild(symbol, kHammerPicture, "mountTiger");
    hideChild(symbol, kPlainPicture, "mountTiger");
    act(HammerWin(std::move(symbol)));
}

// The sign, then the big hammer slides out into the tray (1 s), where a tap takes it.
plotBase::Routine plot24::HammerWin(rt::Ref<rt::Object> symbol) {
    playSound("施法", 1);
    machinePlay = true;
    show(winTip);
    co_await waitSeconds(1);
    if (winHammer) {
        show(winHammer);
        moveLocal(*winHammer, {0, 0, 0}, 1);
    }
    co_await waitSeconds(1);
    hide(winTip);
    hideChild(symbol, kHammerPicture, "mountTiger");
    showChild(symbol, kPlainPicture, "mountTiger");
    machinePlay = false;
    reportStep("OnhammerWin");
}

// The cola completes the row of colas after a cola draw; otherwise it goes back.
void plot24::OnThreeCola() {
    if (x != 0) {
        putBack(kCola);
        return;
    }
    rt::Ref<rt::Object> symbol = shortSymbol();
    showChild(symbol, kColaPicture, "mountTiger");
    hideChild(symbol, kPlainPicture, "mountTiger");
    act(ColaWin(std::move(symbol)));
}

// The sign for 1 s, then the big cola drops into the tray, where a tap takes it.
plotBase::Routine plot24::ColaWin(rt::Ref<rt::Object> symbol) {
    machinePlay = true;
    show(winTip);
    co_await waitSeconds(1);
    hide(winTip);
    if (winCola) {
        show(winCola);
        moveLocal(*winCola, {10, 20, 0}, 0.2f);
    }
    hideChild(symbol, kColaPicture, "mountTiger");
    showChild(symbol, kPlainPicture, "mountTiger");
    machinePlay = false;
    reportStep("OncolaWin");
}

// --- the digging spot ----------------------------------------------------------------------------

// Once the cola is dug up, or while a dig runs, the hammer only goes back.
void plot24::OnJueDi1() {
    if (juediOk || m_digging) {
        putBack(kHammer);
        return;
    }
    m_digging = true;
    act(StoneAccident());
}

// The small hammer strikes the stone, which bursts and knocks the brother over (ending 45). His
// walk to the stone is cut short where the fall begins, so the two moves never fight.
plotBase::Routine plot24::StoneAccident() {
    auto blocked = blockInput();
    setAnimatorBool(jueBro, "hasHammer", true, "jueBro");
    co_await waitSeconds(0.45f);
    rt::Tween walk = moveLocal(*Bro, {70, 160, 0}, 0.7f);
    hide(stone);
    show(stoneAni);
    co_await waitSeconds(0.15f);
    setAnimatorBool(jueBro, "hasHammer", false, "jueBro");
    co_await waitSeconds(0.45f);
    unlockEnding(45);
    hide(stoneAni);
    show(stoneL);
    show(stoneR);
    show(stoneS);
    moveLocalY(*stoneS, -100, 1);
    rotateLocal(*stoneL, {0, 0, -30}, 0.8f);
    moveLocal(*stoneL, {100, -40, 0}, 0.8f);
    playSound("倒地或被砸", 2);
    walk.kill();
    rotateLocal(*Bro, {0, 0, 105}, 0.8f);
    moveLocal(*Bro, {140, 40, 0}, 0.8f);
    playSound("弟弟受伤", 2);
    co_await waitSeconds(0.8f);
    hide(Bro);
    show(cryBro);
    judge(0);
}

// The dig gives back the hammer and hands out the cola, so it needs two free slots; with fewer
// the hammer goes back at once and the bar shakes.
void plot24::OnJueDi2() {
    if (juediOk || m_digging) {
        putBack(kBigHammer);
        return;
    }
    if (freeSlots() < 2) {
        putBack(kBigHammer);
        shakeBar();
        return;
    }
    holdSlot();  // the big hammer's
    holdSlot();  // the cola's
    m_digging = true;
    act(Dig());
}

// The brother walks up to the spot swinging the big hammer and digs the cola out (1.45 s).
plotBase::Routine plot24::Dig() {
    setAnimatorBool(jueBro, "hasHammer", true, "jueBro");
    co_await waitSeconds(0.45f);
    moveLocal(*Bro, {115, 300, 0}, 1);
    co_await waitSeconds(0.15f);
    setAnimatorBool(jueBro, "hasHammer", false, "jueBro");
    co_await waitSeconds(0.85f);
    juediOk = true;
    m_digging = false;
    putBack(kBigHammer);
    if (giveHeldItem(kCola)) {
        hide(jueCola);
        reportStep("OnJueDi2");
    }
}

// --- the feed ending -----------------------------------------------------------------------------

// An unknown spot is a content error that changes nothing (no blocker is left on); a diner served
// once refuses a second dish, which goes straight back.
void plot24::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = takeFirstServe(name, itemName);
    if (!diner) return;
    act(serve(*diner, score, std::move(itemName), kBroRest));
}

void plot24::describe(rt::TypeBuilder<plot24>& t) {
    t.field("mount", &plot24::mount)
        .field("aniMount", &plot24::aniMount)
        .field("coinMount", &plot24::coinMount)
        .field("water", &plot24::water)
        .field("mix", &plot24::mix)
        .field("end", &plot24::end)
        .field("roadblock", &plot24::roadblock)
        .field("machine", &plot24::machine)
        .field("mountTiger", &plot24::mountTiger)
        .field("stick", &plot24::stick)
        .field("winTip", &plot24::winTip)
        .field("winCola", &plot24::winCola)
        .field("winHammer", &plot24::winHammer)
        .field("jueBro", &plot24::jueBro)
        .field("Bro", &plot24::Bro)
        .field("cryBro", &plot24::cryBro)
        .field("jueCola", &plot24::jueCola)
        .field("stone", &plot24::stone)
        .field("stoneAni", &plot24::stoneAni)
        .field("stoneL", &plot24::stoneL)
        .field("stoneR", &plot24::stoneR)
        .field("stoneS", &plot24::stoneS)
        .field("sisNormal", &plot24::sisNormal)
        .field("sisOk", &plot24::sisOk)
        .field("sisNo", &plot24::sisNo)
        .field("redNormal", &plot24::redNormal)
        .field("redOk", &plot24::redOk)
        .field("redNo", &plot24::redNo)
        .field("blackNormal", &plot24::blackNormal)
        .field("blackOk", &plot24::blackOk)
        .field("blackNo", &plot24::blackNo)
        .field("endSis", &plot24::endSis)
        .field("endRed", &plot24::endRed)
        .field("endBlack", &plot24::endBlack)
        .field("sisPosition", &plot24::sisPosition)
        .field("redPosition", &plot24::redPosition)
        .field("blackPosition", &plot24::blackPosition)
        .optional("x", &plot24::x)
        .optional("y", &plot24::y)
        .optional("incloudX", &plot24::incloudX)
        .optional("basicLaps", &plot24::basicLaps)
        .action("OnWater", &plot24::OnWater)
        .action("OnHammer1", &plot24::OnHammer1)
        .action("OnHammer2", &plot24::OnHammer2)
        .action("OnPower", &plot24::OnPower)
        .action("OnPlay", &plot24::OnPlay)
        .action("OnThreeHammer", &plot24::OnThreeHammer)
        .action("OnThreeCola", &plot24::OnThreeCola)
        .action("OnJueDi1", &plot24::OnJueDi1)
        .action("OnJueDi2", &plot24::OnJueDi2)
        .action("endAni", &plot24::endAni);
}

}  // namespace game
