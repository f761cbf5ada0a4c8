#include "levels/plot7.h"

namespace game {

namespace {

constexpr float kFrame = 0.2f;  // one picture of the fire, the wind and the trembling
constexpr float kCalm = 60;     // a pane slid further than this from the middle lets wind in
const rt::Vec3 kRest{0, 0, 0};  // where the brother waits

}  // namespace

std::vector<plotBase::Diner> plot7::dinerTable() {
    // Her reactions depend on the score and the wind, so the serve below plays them itself.
    return {{"", toPosion, tablefood, "tablefood", {}, {}, {}}};
}

void plot7::start() {
    plotBase::start();
    const std::initializer_list<const std::string*> wind = {&wind1, &wind2, &wind3,
                                                            &wind4, &wind5, &wind0};
    fireSequence = flipBook(*fire, {&fire1, &fire2, &fire3, &fire0}, false, true);
    windLeftSequence = flipBook(*windLeft, wind, true, false);
    windRightSequence = flipBook(*windRight, wind, true, false);
    trembleSequence = flipBook(*tremblesis, {&tremble1, &tremble0}, false, true);
}

// Each step only measures a picture's time; its end shows the next picture at the image's own
// size.
rt::Sequence plot7::flipBook(rt::Object& target, std::initializer_list<const std::string*> frames,
                             bool windSound, bool running) {
    rt::Sequence loop = loopingSequence(target, running);
    rt::Ref<plot7> self(this);
    rt::Ref<rt::Object> image(&target);
    bool first = true;
    for (const std::string* frame : frames) {
        const bool sound = windSound && first;
        loop->append(
            moveLocalZ(target, 0.1f, kFrame)->onComplete([self, image, sprite = *frame, sound] {
                if (!self || !image) return;
                if (sound) self->playSound("L7,ChuiFeng", 1);
                self->setSprite(*image, sprite);
            }));
        first = false;
    }
    return loop;
}

// --- the window and the wind ---------------------------------------------------------------------

void plot7::update() {
    if (isEnd) return;
    const float left = windowLeft->localPosition().x;
    const float right = windowRight->localPosition().x;
    // Both panes slid to the right open the left half of the window, both to the left the right
    // half; panes on either side close it.
    const bool leftBlows = left > kCalm && right > kCalm;
    const bool rightBlows = left < -kCalm && right < -kCalm;
    if (shown(windLeft) != leftBlows) windLeft->setActive(leftBlows);
    if (shown(windRight) != rightBlows) windRight->setActive(rightBlows);
    setLooping(windLeftSequence, leftBlows);
    setLooping(windRightSequence, rightBlows);
    const bool windy = shown(windLeft) || shown(windRight);
    if (shown(tremblesis) != windy) tremblesis->setActive(windy);
    if (shown(sis) == windy) sis->setActive(!windy);
}

// --- the leaves ----------------------------------------------------------------------------------

void plot7::OnLeafDrop() {
    if (isLeafDrop) return;
    reportStep("OnLeafDrop");
    isLeafDrop = true;
    act(leavesFall());
}

// Every leaf wobbles sideways while it falls for 2 s; the wobbles all end together.
plotBase::Routine plot7::leavesFall() {
    rt::Tween wobble;
    for (size_t i = 0; i < leafMount->childCount(); ++i) {
        rt::Object& leaf = *leafMount->child(i);
        wobble = moveLocalX(leaf, leaf.localPosition().x + randomFloat(-25, 25), 0.25f)
                     ->ease(rt::Ease::Linear)
                     ->loops(8, rt::LoopType::Yoyo);
        moveLocalY(leaf, -350 + randomFloat(-50, 50), 2)->ease(rt::Ease::Linear);
    }
    if (wobble) co_await finished(wobble);
    dorpDone = true;
}

void plot7::OnBroomLeaf() {
    if (isBroomLeaves || !dorpDone) {
        putBack(repeatBroom);
        return;
    }
    reportStep("OnBroomLeaf");
    isBroomLeaves = true;
    holdSlot();
    act(sweep());
}

// The leaves gather into the pile for 3 s; the broom sweeps for 2 s and comes back.
plotBase::Routine plot7::sweep() {
    show(leaves);
    for (size_t i = 0; i < leafMount->childCount(); ++i) {
        rt::Object& leaf = *leafMount->child(i);
        moveLocal(leaf, {-70, -350, 0}, 3);
        fadeImage(leaf, 0, 3);
    }
    fadeImage(*leaves, 1, 3);
    show(leavesBroom);
    co_await finished(rotateLocal(*leavesBroom, {0, 0, 30}, 0.5f)
                          ->ease(rt::Ease::Linear)
                          ->loops(4, rt::LoopType::Yoyo));
    hide(leavesBroom);
    putBack(repeatBroom);
    broomDone = true;
}

// --- the icicle ----------------------------------------------------------------------------------

void plot7::OnFallIce() {
    holdSlot();
    act(cutIcicle());
}

// The broom swings at the rope (0.5 s) and comes back; the rope gives way and the icicle falls
// for 1 s. A second swing finds the broom, the rope and the icicle where the first left them.
plotBase::Routine plot7::cutIcicle() {
    show(snIceBroom);
    co_await finished(rotateLocal(*snIceBroom, {0, 0, -145}, 0.5f)->ease(rt::Ease::InSine));
    show(rope);
    act(fray());
    hide(snIceBroom);
    putBack(repeatBroom);
    co_await finished(moveLocalY(*snIce, -540, 1));
    canGetIce = true;
}

// The rope frays through its two pictures and gives way; what is left of it swings out.
plotBase::Routine plot7::fray() {
    co_await finished(moveLocalZ(*rope, 0.1f, 0.1f));
    setSprite(*rope, rope2);
    co_await finished(moveLocalZ(*rope, 0.1f, 0.1f));
    setSprite(*rope, rope3);
    co_await finished(moveLocalZ(*rope, 0.1f, 0.2f));
    hide(rope);
    show(ropeTwo);
    co_await finished(rotateLocal(*ropeTwo, {0, 0, -5}, 0.2f));
    co_await finished(rotateLocal(*ropeTwo, {0, 0, 3}, 0.2f));
    co_await finished(rotateLocal(*ropeTwo, {0, 0, 0}, 0.2f));
}

void plot7::OnGetIce() {
    if (!canGetIce) return;
    // A full bar refuses the card: the icicle stays on the floor for a later tap.
    if (!giveItem(itemIce)) return;
    hide(snIce);
    canGetIce = false;
}

// --- the pistachio -------------------------------------------------------------------------------

void plot7::OnNutDrop() {
    holdSlot();
    act(pokeNut());
}

// Three pokes of the rod (2.4 s), the broom back; the pistachio falls (1.5 s) and bounces
// (0.5 s).
plotBase::Routine plot7::pokeNut() {
    show(snRod);
    co_await finished(moveLocal(*snRod, {-80, 30, 0}, 0.8f)->loops(3, rt::LoopType::Yoyo));
    putBack(repeatBroom);
    hide(snRod);
    co_await finished(moveLocalY(*snNut, -420, 1.5f)->ease(rt::Ease::InCubic));
    co_await finished(jumpLocal(*snNut, {30, -420, 0}, 15, 1, 0.5f));
    canGetNut = true;
}

void plot7::OnGetPistachio() {
    if (!canGetNut) return;
    // A full bar refuses the card: the pistachio stays on the floor for a later tap.
    if (!giveItem(itemPistachio)) return;
    hide(snNut);
    canGetNut = false;
}

// --- the sun and the fire ------------------------------------------------------------------------

void plot7::OnSunny() {
    reportStep("OnSunny");
    show(doll);
    show(sunShine);
    fadeImage(*windowShadow, 0, 3);
    fadeImage(*sunShine, 1, 3);
    moveLocalY(*shadow1, -700, 3);
    moveLocalX(*shadow2, 530, 3);
    moveLocalX(*shadow3, -600, 3);
}

void plot7::OnFire() {
    if (!broomDone || !shown(sunShine)) {
        putBack(repeatIce);
        return;
    }
    reportStep("OnFire");
    act(lightFire());
}

// The light gathers under the icicle for 1 s; the fire grows for 1 s (and fades in for 3 s).
// Whichever comes second, the fire or the buried potato, roasts it.
plotBase::Routine plot7::lightFire() {
    show(useIce);
    show(lightf);
    co_await finished(fadeImage(*lightf, 1, 1));
    hide(useIce);
    hide(lightf);
    fadeImage(*fire, 1, 3);
    co_await finished(scaleTo(*fire, {1, 1, 1}, 1));
    isfire = true;
    if (!ispotatain) co_return;
    hide(snpotato);
    // No pick-up is needed should the bar refuse: the doll and the icicle are used up by now, so
    // beside the broom and the pistachio the bar always has room for the roasted potato.
    handOut(firePotato, {});
}

// --- the sweet potato ----------------------------------------------------------------------------

void plot7::OnBuriedPotato() {
    if (!broomDone) {
        putBack(repeatPotato);
        return;
    }
    if (!isfire) {
        show(snpotato);
        ispotatain = true;
        return;
    }
    hide(snpotato);
    handOut(firePotato, {});
}

void plot7::OnGetPotato() {
    if (isPotatoClick) return;
    if (potatoClick <= 2) {
        ++potatoClick;
        isPotatoClick = true;
        act(Shake());
    }
    if (potatoClick != 3) return;
    potatoClick = 4;
    act(popPotato());
}

// Squashed one way and stretched the other, then back to the vine's own shape, 0.1 s each; a
// vine flipped on one axis squashes the other way round.
plotBase::Routine plot7::Shake() {
    const rt::Vec3 s = cane->localScale();
    const float d = s.x * s.y > 0 ? 0.3f : -0.3f;
    co_await finished(scaleTo(*cane, {s.x + d, s.y - 0.3f, s.z}, 0.1f));
    co_await finished(scaleTo(*cane, {s.x - d, s.y + 0.3f, s.z}, 0.1f));
    co_await finished(scaleTo(*cane, s, 0.1f));
    isPotatoClick = false;
}

// The potato grows out from under the vine (0.5 s) while it hops down (1 s); it can be taken
// once it has landed.
plotBase::Routine plot7::popPotato() {
    show(potatoMask);
    show(potato);
    scaleTo(*potato, {1, 1, 1}, 0.5f);
    co_await finished(jumpLocal(*potato, {0, -250, 0}, 30, 1, 1));
    hide(potatoMask);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot7::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner || foodIndex(itemName) < 0) return;
    act(feed(*diner, score, itemName));
}

plotBase::Routine plot7::feed(Diner diner, int score, std::string itemName) {
    isEnd = true;
    if (shown(windLeft) || shown(windRight)) isCode = true;
    Blocker blocker = blockInput();
    co_await walkToServe(diner, itemName, kRest);
    if (score == 1) {
        unlockEnding(11);
        playSound("0BuHaoChi", 1);
        show(sisEat);
        hide(tremblesis);
    } else if (score == 2) {
        hide(tremblesis);
        show(sisAngry);
        playSound("L3,8,10ShengQi", 1);
    } else if (score == 3 && isCode) {
        unlockEnding(10);
    } else if (score == 3) {
        playSound("0HaoChi", 1);
        hide(tremblesis);
        show(sisHappy);
    }
    // Her resting pose goes only when another of her poses stands in for it, so that a food
    // without a reaction of its own leaves her on her chair.
    if (shown(tremblesis) || shown(sisEat) || shown(sisAngry) || shown(sisHappy)) hide(sis);
    judge(isCode ? 0 : score);
    setLooping(windLeftSequence, false);
    setLooping(windRightSequence, false);
}

void plot7::describe(rt::TypeBuilder<plot7>& t) {
    t.field("windowLeft", &plot7::windowLeft)
        .field("windowRight", &plot7::windowRight)
        .field("windLeft", &plot7::windLeft)
        .field("windRight", &plot7::windRight)
        .field("wind0", &plot7::wind0)
        .field("wind1", &plot7::wind1)
        .field("wind2", &plot7::wind2)
        .field("wind3", &plot7::wind3)
        .field("wind4", &plot7::wind4)
        .field("wind5", &plot7::wind5)
        .field("sis", &plot7::sis)
        .field("tremblesis", &plot7::tremblesis)
        .field("tremble0", &plot7::tremble0)
        .field("tremble1", &plot7::tremble1)
        .field("sisEat", &plot7::sisEat)
        .field("sisAngry", &plot7::sisAngry)
        .field("sisHappy", &plot7::sisHappy)
        .field("leafMount", &plot7::leafMount)
        .field("leaves", &plot7::leaves)
        .field("leavesBroom", &plot7::leavesBroom)
        .field("snIce", &plot7::snIce)
        .field("snIceBroom", &plot7::snIceBroom)
        .field("rope", &plot7::rope)
        .field("rope2", &plot7::rope2)
        .field("rope3", &plot7::rope3)
        .field("ropeTwo", &plot7::ropeTwo)
        .field("snRod", &plot7::snRod)
        .field("snNut", &plot7::snNut)
        .field("cane", &plot7::cane)
        .field("potato", &plot7::potato)
        .field("potatoMask", &plot7::potatoMask)
        .field("snpotato", &plot7::snpotato)
        .field("doll", &plot7::doll)
        .field("sunShine", &plot7::sunShine)
        .field("windowShadow", &plot7::windowShadow)
        .field("shadow1", &plot7::shadow1)
        .field("shadow2", &plot7::shadow2)
        .field("shadow3", &plot7::shadow3)
        .field("fire", &plot7::fire)
        .field("fire0", &plot7::fire0)
        .field("fire1", &plot7::fire1)
        .field("fire2", &plot7::fire2)
        .field("fire3", &plot7::fire3)
        .field("useIce", &plot7::useIce)
        .field("lightf", &plot7::lightf)
        .field("itemIce", &plot7::itemIce)
        .field("itemPistachio", &plot7::itemPistachio)
        .field("firePotato", &plot7::firePotato)
        .field("repeatBroom", &plot7::repeatBroom)
        .field("repeatIce", &plot7::repeatIce)
        .field("repeatPotato", &plot7::repeatPotato)
        .action("OnLeafDrop", &plot7::OnLeafDrop)
        .action("OnBroomLeaf", &plot7::OnBroomLeaf)
        .action("OnFallIce", &plot7::OnFallIce)
        .action("OnGetIce", &plot7::OnGetIce)
        .action("OnNutDrop", &plot7::OnNutDrop)
        .action("OnGetPistachio", &plot7::OnGetPistachio)
        .action("OnSunny", &plot7::OnSunny)
        .action("OnFire", &plot7::OnFire)
        .action("OnBuriedPotato", &plot7::OnBuriedPotato)
        .action("OnGetPotato", &plot7::OnGetPotato)
        .action("endAni", &plot7::endAni);
}

}  // namespace game
