#include "levels/plot25.h"

#include <utility>

namespace game {

namespace {

const std::string kMushroom = "itemMushroomMario";
const std::string kSoup = "itemMushroomSoup";
const rt::Vec3 kBroRest{0, -200, 0};
constexpr float kJumpTopY = -150;  // the brother's head against the brick
constexpr float kJumpRestY = -307;  // where he stands
const rt::Color kStarColours[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}};
constexpr float kStarColourSeconds = 0.3f;
constexpr float kHeadTurn = 0.2f;

}  // namespace

// The skeleton's lookups, and the plain brick's place, where every bump comes back to.
void plot25::start() {
    plotBase::start();
    m_brickRest = brickNorlmal->localPosition();
}

std::vector<plotBase::Diner> plot25::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// --- the jump ------------------------------------------------------------------------------------

// Once the star is taken the plain brick is what his jumps are for: with the question-mark brick
// still there, or the brick shattered, he no longer jumps. A tap while he is in the air waits for
// the landing (each landing counts, so a second jump in flight would daze him at once).
void plot25::OnJump() {
    if (m_jumping) return;
    if (isInvincible && !shown(brickNorlmal)) return;
    act(Jump());
}

plotBase::Routine plot25::Jump() {
    m_jumping = true;
    playSound("马里奥跳跃", 2);
    hide(marioIdel);
    hide(marioStun);
    show(marioJump);
    co_await finished(moveLocalY(*marioJump, kJumpTopY, 0.25f));
    if (jumpNums == 0) {
        hide(brickMark);
        show(brickNorlmal);
        bump();
        show(mogu);
        rt::Sequence slide = sequence(*mogu);
        slide->append(moveLocalY(*mogu, 125, 0.5f))
            ->append(moveLocalX(*mogu, 128, 1))
            ->append(moveLocal(*mogu, {225, -532, 0}, 1.5f))
            ->append(moveLocalX(*mogu, 536, 2));
        reportStep("OnGetMogu");
    } else if (isInvincible) {
        playSound("倒地或被砸", 2);
        hide(brickNorlmal);
        show(brickBroken);
        scatter();
        show(spoon);
        rt::Sequence drop = sequence(*spoon);
        drop->append(moveLocalY(*spoon, -550, 1)->ease(rt::Ease::InQuint))
            ->append(moveLocal(*spoon, {60, -480, 0}, 0.3f))
            ->append(moveLocal(*spoon, {120, -550, 0}, 0.3f));
        reportStep("OnGetSpoon");
    } else {
        bump();
    }
    co_await finished(moveLocalY(*marioJump, kJumpRestY, 0.3f));
    hide(marioJump);
    if (jumpNums == 0 || isInvincible) {
        show(marioIdel);
        ++jumpNums;
    } else if (jumpNums == 1) {
        show(marioStun);
        ++jumpNums;
    } else {
        // Hurt: he jumps no more.
        playSound("弟弟受伤", 2);
        show(marioHead);
        hideChild(marioStun, 0, "marioStun");
        co_await brotherCry();
        co_return;
    }
    m_jumping = false;
}

// The hurting landing's end: the blocker for a second, then ending 46 and the failure. The ending
// is unlocked with the judgement, so that a serve already on its way that wins meanwhile leaves
// no failure ending behind.
plotBase::Routine plot25::brotherCry() {
    isEnd = true;
    auto blocked = blockInput();
    co_await waitSeconds(1);
    unlockEnding(46);
    judge(1);
}

void plot25::bump() {
    rt::Sequence up = sequence(*brickNorlmal);
    up->append(moveLocalY(*brickNorlmal, m_brickRest.y + 20, 0.15f))
        ->append(moveLocalY(*brickNorlmal, m_brickRest.y, 0.2f));
}

// Piece i of n flies m = (i + 1) - n / 2 steps sideways: m * 30 to m * 40 units (away from the
// middle for negative m, straight down for m = 0), and down to between -620 and -580.
void plot25::scatter() {
    const int n = static_cast<int>(bricks.size());
    for (int i = 0; i < n; ++i) {
        rt::Object* piece = bricks[static_cast<size_t>(i)].get();
        if (!piece) continue;
        const int m = (i + 1) - n / 2;
        int a = 0;
        if (m > 0) a = randomInt(m * 30, m * 40);
        if (m < 0) a = -randomInt(-m * 30, -m * 40);
        const float x = piece->localPosition().x + static_cast<float>(a);
        const float b = static_cast<float>(randomInt(-620, -580));
        moveLocal(*piece, {x, b, 0}, 1.5f)->ease(rt::Ease::InQuint);
    }
}

// --- the star ------------------------------------------------------------------------------------

// The star lasts for good and its colours loop once: a second star changes nothing more. Taken in
// the air, he shows the standing pose when he lands.
void plot25::OnInvincible() {
    playSound("马里奥吃无敌星星", 2);
    hide(marioStun);
    if (!m_jumping) show(marioIdel);
    isInvincible = true;
    reportStep("OnInvincible");
    if (m_colours) return;
    m_colours = true;
    rt::Sequence colours = loopingSequence(*marioIdel, true, rt::LoopType::Yoyo);
    for (const rt::Color& colour : kStarColours)
        colours->append(tintImage(*marioIdel, colour, kStarColourSeconds));
}

void plot25::OnGetStar() {
    reportStep("OnGetStar");
}

// --- the mushroom, the pot and the spoon ---------------------------------------------------------

// He will not eat it raw: the mushroom goes back to the bar at once while he shakes his head.
void plot25::OnShakeHead() {
    act(ShakeHead());
}

plotBase::Routine plot25::ShakeHead() {
    putBack(kMushroom);
    ++m_shaking;
    show(marioShakeHead);
    rt::Object* head = childOf(marioShakeHead, 1, "marioShakeHead");
    for (int turn = 0; turn < 2; ++turn) {
        if (head) setWorldEuler(*head, {0, 180, 0});
        co_await waitSeconds(kHeadTurn);
        if (head) setWorldEuler(*head, {0, 0, 0});
        co_await waitSeconds(kHeadTurn);
    }
    if (--m_shaking == 0) hide(marioShakeHead);
}

void plot25::OnMushroomCook() {
    playSound("煮饭+5", 1);
    hide(guoziNone);
    show(guoziFew);
}

// Soup as often as the spoon comes: it comes back after the first two ladlings only. The bar
// holds three items at most in this level (the spoon and two soups), so the soup always finds
// room; a refused card keeps the spoon and ladles nothing.
void plot25::OnLadle() {
    const bool spoonBack = suopTimes < 2;
    if (!giveItem(kSoup)) {
        putBack(repeatSpoon);
        return;
    }
    ++suopTimes;
    if (spoonBack) putBack(repeatSpoon);
    reportStep("OnLadle");
}

// --- the feed ending -----------------------------------------------------------------------------

// A diner already pleased refuses (the food goes back, nothing is judged); an unknown spot or a
// food the level cannot show is a content error that changes nothing.
void plot25::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner || foodIndex(itemName) < 0) return;
    if (shown(diner->pleased)) {
        putBack(itemName);
        return;
    }
    act(feed(*diner, score, std::move(itemName)));
}

// The dish reaches the diner (1.5 s). A liked one (score 2) pleases the receiver while the other
// two are left sad, ending 47; a soup pleases, anything else disappoints.
plotBase::Routine plot25::feed(Diner diner, int score, std::string itemName) {
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    if (score == 2) {
        for (const Diner& other : dinerTable()) {
            if (other.spot == diner.spot) {
                setPose(other, other.pleased);
            } else {
                setPose(other, other.displeased);
                playSound(other.displeasedVoice, 1);
            }
        }
        unlockEnding(47);
    } else {
        setPose(diner, score >= 3 ? diner.pleased : diner.displeased);
        playSound(score >= 3 ? diner.pleasedVoice : diner.displeasedVoice, 1);
    }
    judge(score);
}

void plot25::setPose(const Diner& diner, const rt::Ref<rt::Object>& pose) {
    for (const rt::Ref<rt::Object>& idle : diner.idle) hide(idle);
    hide(diner.pleased);
    hide(diner.displeased);
    show(pose);
}

void plot25::describe(rt::TypeBuilder<plot25>& t) {
    t.field("marioIdel", &plot25::marioIdel)
        .field("marioJump", &plot25::marioJump)
        .field("marioStun", &plot25::marioStun)
        .field("marioHead", &plot25::marioHead)
        .field("marioShakeHead", &plot25::marioShakeHead)
        .field("brickMark", &plot25::brickMark)
        .field("brickNorlmal", &plot25::brickNorlmal)
        .field("brickBroken", &plot25::brickBroken)
        .field("bricks", &plot25::bricks)
        .field("mogu", &plot25::mogu)
        .field("spoon", &plot25::spoon)
        .field("guoziNone", &plot25::guoziNone)
        .field("guoziFew", &plot25::guoziFew)
        .field("repeatSpoon", &plot25::repeatSpoon)
        .field("sisNormal", &plot25::sisNormal)
        .field("sisOk", &plot25::sisOk)
        .field("sisNo", &plot25::sisNo)
        .field("redNormal", &plot25::redNormal)
        .field("redOk", &plot25::redOk)
        .field("redNo", &plot25::redNo)
        .field("blackNormal", &plot25::blackNormal)
        .field("blackOk", &plot25::blackOk)
        .field("blackNo", &plot25::blackNo)
        .field("endSis", &plot25::endSis)
        .field("endRed", &plot25::endRed)
        .field("endBlack", &plot25::endBlack)
        .field("sisPosition", &plot25::sisPosition)
        .field("redPosition", &plot25::redPosition)
        .field("blackPosition", &plot25::blackPosition)
        .optional("jumpNums", &plot25::jumpNums)
        .optional("isInvincible", &plot25::isInvincible)
        .optional("suopTimes", &plot25::suopTimes)
        .action("OnJump", &plot25::OnJump)
        .action("OnShakeHead", &plot25::OnShakeHead)
        .action("OnInvincible", &plot25::OnInvincible)
        .action("OnMushroomCook", &plot25::OnMushroomCook)
        .action("OnLadle", &plot25::OnLadle)
        .action("OnGetStar", &plot25::OnGetStar)
        .action("endAni", &plot25::endAni);
}

}  // namespace game
