#include "levels/plot26.h"

#include <utility>

namespace game {

namespace {

const std::string kCola = "itemCola";
const std::string kApple = "itemApple";
const std::string kDanye = "itemDanye";
const std::string kDangao = "itemDangao";
const rt::Vec3 kRest{0, -200, 0};        // where the serving brother waits
const rt::Vec3 kStand{-99, 181, 0};      // the flying ring at the stand
const rt::Vec3 kOnApple{-284, 200, 0};   // the flying ring on the apple
const rt::Vec3 kOnRed{-317, 569, 0};     // the flying ring on red
const rt::Vec3 kEggFalls{81, 76, 0};     // where the broken egg slides to
constexpr float kBroAtRest = 468;        // the brother's local x at his stand
constexpr float kBroThrows = 194;        // his local x while he throws
constexpr float kBroKnockedDown = -129;  // the local y the angry red knocks him to
constexpr float kBake = 3.8f;            // the oven hands out the cake
constexpr float kGlow = 2;               // each half of the glow (in, then out)

// The landing of a miss: a box of the ring's local positions (upper bounds excluded), the ring's
// colour, and whether the area is one of the near ones of ending 49.
struct MissArea {
    int left, right, bottom, top;
    bool green;
    bool ending;
};

// Miss areas "0" .. "9": the blue ring's five, then the green ring's five.
constexpr MissArea kMissAreas[10] = {
    {-20, 99, 271, 399, false, true},     {-20, 99, 271, 399, false, true},
    {-212, -113, 94, 138, false, false},  {-587, -508, 258, 345, false, false},
    {-587, -508, 258, 345, false, false}, {-20, 99, 271, 399, true, true},
    {-20, 99, 271, 399, true, true},      {-212, -113, 94, 138, true, false},
    {-587, -508, 258, 345, true, false},  {-587, -508, 258, 345, true, false},
};

}  // namespace

std::vector<plotBase::Diner> plot26::dinerTable() {
    // Seated at her desk, red's reaction hides only her pose there: her spot lies under
    // `redNormal` as well.
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", childOf(redNormal, 0, "redNormal"),
                      redOk, redNo, "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// --- the ring toss -------------------------------------------------------------------------------

// The green ring's throw leaves the flying ring hidden: the next throw takes it from the stand.
void plot26::ringToStand() {
    if (shown(Ring)) return;
    moveUnder(*Ring, *Ring->parent(), kStand);
    show(Ring);
}

// The apple is won once a play.
void plot26::OnGetApple() {
    if (m_appleWon || levelOver()) return;
    m_appleWon = true;
    reportStep("OnGetApple");
    act(GetApple());
}

// The brother steps up (1 s), the ring flies onto the apple (1 s) and wins it; he steps back
// while the ring returns to the stand. The bar never holds more than four items here, so the
// card always finds room.
plotBase::Routine plot26::GetApple() {
    ringToStand();
    co_await finished(moveLocalX(*broher, kBroThrows, 1));
    co_await finished(moveLocal(*Ring, kOnApple, 1));
    handOut(kApple, {});
    hide(Ring);
    hide(itemApple);
    co_await finished(moveLocalX(*broher, kBroAtRest, 1));
    moveUnder(*Ring, *Ring->parent(), kStand);
    show(Ring);
}

void plot26::OnGetRed() {
    act(GetRed());
}

// The green ring lands on red (2 s): she is puzzled, a tap on her seats her at her desk, and the
// egg beater can be taken. The ring stays with her.
plotBase::Routine plot26::GetRed() {
    ringToStand();
    if (rt::Object* held = childOf(broher, 0, "broher")) setSprite(*held, RingGreen);
    co_await finished(moveLocalX(*broher, kBroThrows, 1));
    co_await finished(moveLocal(*Ring, kOnRed, 1));
    playSound("红子疑惑", 2);
    showChild(redGround, 0, "redGround");
    enableComponent(redGround, "Button", true, "redGround");
    enableComponent(itemDadanqi, "uiLimitItem", true, "itemDadanqi");
    hide(Ring);
    reportStep("OnGetRed");
    co_await finished(moveLocalX(*broher, kBroAtRest, 1));
}

// A miss area outside "0" .. "9" is a scene fault: said, and nothing is thrown. Once the play is
// decided no throw starts, and the ring the brother holds keeps the colour of the decisive throw.
void plot26::OnMiss(std::string item) {
    if (levelOver()) return;
    const int area = item.size() == 1 ? item[0] - '0' : -1;
    if (area < 0 || area > 9) {
        contentError("OnMiss", "unknown miss area '" + item + "'");
        return;
    }
    const MissArea& box = kMissAreas[area];
    const rt::Vec3 landing{float(randomInt(box.left, box.right)),
                           float(randomInt(box.bottom, box.top)), 0};
    if (rt::Object* held = childOf(broher, 0, "broher"))
        setSprite(*held, box.green ? RingGreen : RingBlue);
    act(MissRing(landing, box.ending));
}

// A near miss is ending 49 before the ring has flown: that decides the play, though it is judged
// only 3.5 s later. At 3 s the ring the brother holds lands on his head (a second miss that gets
// there meanwhile finds it there already) and the ending routine judges 0.5 s later.
plotBase::Routine plot26::MissRing(rt::Vec3 landing, bool ending) {
    if (ending) decideByEnding(49);
    ringToStand();
    co_await finished(moveLocalX(*broher, kBroThrows, 1));
    co_await finished(moveLocal(*Ring, landing, 1));
    co_await waitSeconds(1);
    if (!shown(brotherHead)) {
        if (rt::Object* held = childOf(broher, 0, "broher"))
            reparentKeepingWorld(*held, *brotherHead);
        hide(broher);
        show(brotherHead);
    }
    co_await endani(1, "Brother", "");
}

// --- red -----------------------------------------------------------------------------------------

void plot26::OnGetRing() {
    showChild(blackOk, 0, "blackOk");
}

void plot26::OnShakeHeade() {
    act(ShakeHead());
}

// The cola always comes back: after a 1 s head shake, or, the third time, before the refusal
// ends the play (the bar takes nothing once it is decided).
plotBase::Routine plot26::ShakeHead() {
    ++redSayNoTimes;
    hide(redGround);
    if (redSayNoTimes < 3) {
        show(redShakeHead);
        co_await waitSeconds(1);
        show(redGround);
        hide(redShakeHead);
        putBack(kCola);
        co_return;
    }
    show(redGrounAngry);
    putBack(kCola);
    decideByEnding(51);
    playSound("小红叹气", 2);
    co_await endani(0, "Brother", "");
}

// Seated at her desk, red is no longer on the ground.
void plot26::OnDeskRed() {
    if (!shown(redGround)) return;
    show(redNormal);
    hide(redGround);
    reportStep("OnDeskRed");
}

// Only red on the ground without her ring gets angry.
void plot26::OnRedAngry() {
    if (!shown(redGround) || shown(childOf(redGround, 0, "redGround"))) return;
    act(RedAngry());
}

// Judged 0.5 s after the ending; the brother falls over at 2 s and red leaves angry.
plotBase::Routine plot26::RedAngry() {
    decideByEnding(50);
    const rt::Tween fall = moveLocalY(*broMove, kBroKnockedDown, 2);
    co_await endani(0, "Brother", "");
    co_await finished(fall);
    hideChild(broMove, 0, "broMove");
    showChild(broMove, 1, "broMove");
    hide(redGround);
    hide(redShakeHead);
    show(redGroundNo);
    playSound("小红叹气", 2);
}

// --- the egg -------------------------------------------------------------------------------------

void plot26::OnEgg() {
    hideChild(penzi, 0, "penzi");
    showChild(penzi, 1, "penzi");
    reportStep("OnEgg");
}

void plot26::OnBrokeEgg(std::string type) {
    if (type == "1")
        act(DadanqiEgg());
    else
        act(BrokenEgg());
}

// The egg beater beats for 3 s; the basin and the beater go, the egg liquid comes.
plotBase::Routine plot26::DadanqiEgg() {
    playSound("L4,8ZhaZhiJi", 1);
    show(dadanqi);
    co_await waitSeconds(3);
    hide(penzi);
    hide(dadanqi);
    handOut(kDanye, {});
    reportStep("OnBrokeEgg");
}

// The brother walks up (1.5 s) and the egg cracks on him; his flip-book plays from the scene's
// settings. At 5 s he turns to the falling egg, at 6 s ending 48 decides the play and the egg
// slides off and fades while the ending routine judges at 6.5 s.
plotBase::Routine plot26::BrokenEgg() {
    co_await finished(moveLocalX(*broBrokenEgg, 20, 1.5f));
    playSound("L4,8Zhazhiji", 1);
    rt::Object* holder = childOf(broBrokenEgg, 0, "broBrokenEgg");
    if (rt::Object* flipBook = holder ? childOf(holder, 0, "broBrokenEgg child 0") : nullptr)
        enableComponent(flipBook, "DGTAni", true, "broBrokenEgg child 0 child 0");
    co_await waitSeconds(3.5f);
    hideChild(broBrokenEgg, 0, "broBrokenEgg");
    showChild(broBrokenEgg, 1, "broBrokenEgg");
    co_await waitSeconds(1);
    decideByEnding(48);
    rt::Object* falling = childOf(broBrokenEgg, 1, "broBrokenEgg");
    if (rt::Object* egg = falling ? childOf(falling, 0, "broBrokenEgg child 1") : nullptr) {
        show(egg);
        moveLocal(*egg, kEggFalls, 2);
        fadeImage(*egg, 0, 2);
    }
    co_await endani(1, "Brother", "");
}

// --- the oven ------------------------------------------------------------------------------------

void plot26::OnDoor() {
    if (isCook) return;
    showChild(kaoxiang, 1, "kaoxiang");
    hideChild(kaoxiang, 4, "kaoxiang");
    isOpendoor = true;
}

// The oven takes egg liquid through its open door, and not while it bakes: the liquid would go
// into a bake that has begun.
void plot26::OnPutDanye() {
    if (!isOpendoor || isCook) {
        putBack(kDanye);
        return;
    }
    hideChild(kaoxiang, 1, "kaoxiang");
    showChild(kaoxiang, 4, "kaoxiang");
    show(cake);
    isHasCake = true;
    reportStep("OnPutDanye");
    OnCookCake();
}

void plot26::OnCookCake() {
    if (!isHasCake || isCook) return;
    act(Cookcake());
}

// The heat shows and the glow brightens (2 s) and fades (2 s); the cake is handed out at 3.8 s,
// and the oven's after-glow picture shows when the glow has faded.
plotBase::Routine plot26::Cookcake() {
    rt::Ref<rt::Object> glow = childOf(kaoxiang, 5, "kaoxiang");
    if (!glow) co_return;
    isCook = true;
    playSound("油炸", 1);
    showChild(glow, 0, "kaoxiang child 5");
    rt::Sequence glowing = sequence(*glow);
    glowing->append(tintImage(*glow, {1, 1, 1, 1}, kGlow))
        .append(tintImage(*glow, {1, 1, 1, 0}, kGlow));
    co_await waitSeconds(kBake);
    if (rt::Object* dial = childOf(kaoxiang, 2, "kaoxiang")) hideChild(dial, 0, "kaoxiang child 2");
    hideChild(glow, 0, "kaoxiang child 5");
    handOut(kDangao, {});
    isCook = false;
    co_await finished(glowing);
    showChild(kaoxiang, 6, "kaoxiang");
}

// --- the feed ending -----------------------------------------------------------------------------

// Every diner must be pleased: a served spot takes no second dish.
void plot26::endAni(int score, std::string name, std::string itemName) {
    if (!takeFirstServe(name, itemName)) return;
    act(endani(score, std::move(name), std::move(itemName)));
}

plotBase::Routine plot26::endani(int score, std::string name, std::string itemName) {
    if (name == "Brother") {
        auto blocked = blockInput();
        co_await waitSeconds(0.5f);
        judge(score);
        co_return;
    }
    const Diner* diner = findDiner(name);
    if (!diner) co_return;
    co_await serve(*diner, score, std::move(itemName), kRest);
}

void plot26::describe(rt::TypeBuilder<plot26>& t) {
    t.field("sisNormal", &plot26::sisNormal)
        .field("sisOk", &plot26::sisOk)
        .field("sisNo", &plot26::sisNo)
        .field("redNormal", &plot26::redNormal)
        .field("redOk", &plot26::redOk)
        .field("redNo", &plot26::redNo)
        .field("blackNormal", &plot26::blackNormal)
        .field("blackOk", &plot26::blackOk)
        .field("blackNo", &plot26::blackNo)
        .field("redGround", &plot26::redGround)
        .field("redShakeHead", &plot26::redShakeHead)
        .field("redGrounAngry", &plot26::redGrounAngry)
        .field("redGroundNo", &plot26::redGroundNo)
        .field("broher", &plot26::broher)
        .field("Ring", &plot26::Ring)
        .field("brotherHead", &plot26::brotherHead)
        .field("itemApple", &plot26::itemApple)
        .field("itemDadanqi", &plot26::itemDadanqi)
        .field("RingBlue", &plot26::RingBlue)
        .field("RingGreen", &plot26::RingGreen)
        .field("broMove", &plot26::broMove)
        .field("penzi", &plot26::penzi)
        .field("dadanqi", &plot26::dadanqi)
        .field("broBrokenEgg", &plot26::broBrokenEgg)
        .field("kaoxiang", &plot26::kaoxiang)
        .field("cake", &plot26::cake)
        .field("endRed", &plot26::endRed)
        .field("endSis", &plot26::endSis)
        .field("endBlack", &plot26::endBlack)
        .field("redPosition", &plot26::redPosition)
        .field("sisPosition", &plot26::sisPosition)
        .field("blackPosition", &plot26::blackPosition)
        .optional("isOpendoor", &plot26::isOpendoor)
        .optional("isHasCake", &plot26::isHasCake)
        .optional("isCook", &plot26::isCook)
        .optional("redSayNoTimes", &plot26::redSayNoTimes)
        .action("OnGetApple", &plot26::OnGetApple)
        .action("OnGetRed", &plot26::OnGetRed)
        .action("OnMiss", &plot26::OnMiss)
        .action("OnGetRing", &plot26::OnGetRing)
        .action("OnShakeHeade", &plot26::OnShakeHeade)
        .action("OnDeskRed", &plot26::OnDeskRed)
        .action("OnEgg", &plot26::OnEgg)
        .action("OnBrokeEgg", &plot26::OnBrokeEgg)
        .action("OnDoor", &plot26::OnDoor)
        .action("OnPutDanye", &plot26::OnPutDanye)
        .action("OnCookCake", &plot26::OnCookCake)
        .action("OnRedAngry", &plot26::OnRedAngry)
        .action("endAni", &plot26::endAni);
}

}  // namespace game
