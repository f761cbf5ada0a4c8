#include "levels/plot7.h"

#include <utility>

namespace game {

namespace {

constexpr float kFrame = 0.2f;  // one picture of the fire, the wind and the trembling
constexpr float kCalm = 60;     // a pane slid further than this from the middle lets wind in
const rt::Vec3 kRest{0, 0, 0};  // where the brother waits

}  // namespace

void plot7::start() {
    plotBase::start();
    fireSequence = flipBook(*fire, {&fire1, &fire2, &fire3, &fire0}, false);
    windLeftSequence = flipBook(*windLeft, {&wind1, &wind2, &wind3, &wind4, &wind5, &wind0}, true);
    windRightSequence =
        flipBook(*windRight, {&wind1, &wind2, &wind3, &wind4, &wind5, &wind0}, true);
    windLeftSequence.timeScale(0);
    windRightSequence.timeScale(0);
    trembleSequence = flipBook(*tremblesis, {&tremble1, &tremble0}, false);
}

// A looping picture loop: each step only measures a picture's time, and its end shows the next
// picture at the image's own size. The wind's loop starts each round with its sound.
rt::Sequence plot7::flipBook(rt::Object& target, std::initializer_list<const std::string*> frames,
                             bool windSound) {
    rt::Sequence loop = sequence(target);
    rt::Ref<plot7> self(this);
    rt::Ref<rt::Object> image(&target);
    bool first = true;
    for (const std::string* frame : frames) {
        const bool sound = windSound && first;
        loop->append(moveLocalZ(target, 0.1f, kFrame)->onComplete([self, image, sprite = *frame,
                                                                  sound] {
            if (!self || !image) return;
            if (sound) self->playSound("L7,ChuiFeng", 1);
            self->setSprite(*image, sprite);
        }));
        first = false;
    }
    loop->loops(-1);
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
    windLeftSequence.timeScale(leftBlows ? 1.0f : 0.0f);
    windRightSequence.timeScale(rightBlows ? 1.0f : 0.0f);
    const bool windy = shown(windLeft) || shown(windRight);
    if (shown(tremblesis) != windy) tremblesis->setActive(windy);
    if (shown(sis) == windy) sis->setActive(!windy);
}

// --- the leaves ----------------------------------------------------------------------------------

void plot7::OnLeafDrop() {
    if (isLeafDrop) return;
    reportStep("OnLeafDrop");
    isLeafDrop = true;
    rt::Ref<plot7> self(this);
    for (size_t i = 0; i < leafMount->childCount(); ++i) {
        rt::Object& leaf = *leafMount->child(i);
        moveLocalX(leaf, leaf.localPosition().x + randomRange(-25, 25), 0.25f)
            ->ease(rt::Ease::Linear)
            ->loops(8, rt::LoopType::Yoyo)
            ->onComplete([self] {
                if (self) self->dorpDone = true;
            });
        moveLocalY(leaf, -350 + randomRange(-50, 50), 2)->ease(rt::Ease::Linear);
    }
}

void plot7::OnBroomLeaf() {
    if (isBroomLeaves || !dorpDone) {
        putBack(repeatBroom);
        return;
    }
    reportStep("OnBroomLeaf");
    isBroomLeaves = true;
    show(leaves);
    for (size_t i = 0; i < leafMount->childCount(); ++i) {
        rt::Object& leaf = *leafMount->child(i);
        moveLocal(leaf, {-70, -350, 0}, 3);
        fadeImage(leaf, 0, 3);
    }
    fadeImage(*leaves, 1, 3);
    show(leavesBroom);
    rt::Ref<plot7> self(this);
    rotateLocal(*leavesBroom, {0, 0, 30}, 0.5f)
        ->ease(rt::Ease::Linear)
        ->loops(4, rt::LoopType::Yoyo)
        ->onComplete([self] {
            if (!self) return;
            hide(self->leavesBroom);
            self->putBack(self->repeatBroom);
            self->broomDone = true;
        });
}

// --- the icicle ----------------------------------------------------------------------------------

void plot7::OnFallIce() {
    show(snIceBroom);
    rt::Ref<plot7> self(this);
    rotateLocal(*snIceBroom, {0, 0, -145}, 0.5f)->ease(rt::Ease::InSine)->onComplete([self] {
        if (self) self->iceFalls();
    });
}

void plot7::iceFalls() {
    show(rope);
    cutRope();
    hide(snIceBroom);
    putBack(repeatBroom);
    rt::Ref<plot7> self(this);
    moveLocalY(*snIce, -540, 1)->onComplete([self] {
        if (self) self->canGetIce = true;
    });
}

// The rope frays through its two pictures and gives way; what is left of it swings out.
void plot7::cutRope() {
    rt::Ref<plot7> self(this);
    rt::Sequence fray = sequence(*rope);
    fray->append(moveLocalZ(*rope, 0.1f, 0.1f)->onComplete([self] {
            if (self) self->setSprite(*self->rope, self->rope2);
        }))
        ->append(moveLocalZ(*rope, 0.1f, 0.1f)->onComplete([self] {
            if (self) self->setSprite(*self->rope, self->rope3);
        }))
        ->append(moveLocalZ(*rope, 0.1f, 0.2f)->onComplete([self] {
            if (!self) return;
            hide(self->rope);
            show(self->ropeTwo);
            rt::Object& rest = *self->ropeTwo;
            rt::Sequence swing = self->sequence(rest);
            swing->append(self->rotateLocal(rest, {0, 0, -5}, 0.2f))
                ->append(self->rotateLocal(rest, {0, 0, 3}, 0.2f))
                ->append(self->rotateLocal(rest, {0, 0, 0}, 0.2f));
        }));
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
    show(snRod);
    rt::Ref<plot7> self(this);
    moveLocal(*snRod, {-80, 30, 0}, 0.8f)->loops(3, rt::LoopType::Yoyo)->onComplete([self] {
        if (self) self->nutFalls();
    });
}

void plot7::nutFalls() {
    putBack(repeatBroom);
    hide(snRod);
    rt::Ref<plot7> self(this);
    moveLocalY(*snNut, -420, 1.5f)->ease(rt::Ease::InCubic)->onComplete([self] {
        if (!self) return;
        self->jumpLocal(*self->snNut, {30, -420, 0}, 15, 1, 0.5f)->onComplete([self] {
            if (self) self->canGetNut = true;
        });
    });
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
    show(useIce);
    show(lightf);
    rt::Ref<plot7> self(this);
    fadeImage(*lightf, 1, 1)->onComplete([self] {
        if (self) self->lightFocused();
    });
}

void plot7::lightFocused() {
    hide(useIce);
    hide(lightf);
    fadeImage(*fire, 1, 3);
    rt::Ref<plot7> self(this);
    scaleTo(*fire, {1, 1, 1}, 1)->onComplete([self] {
        if (self) self->fireLit();
    });
}

// Whichever comes second, the fire or the buried potato, roasts it. Only the icicle and the
// pistachio can be in the bar beside the broom by now, so the card always finds a slot.
void plot7::fireLit() {
    isfire = true;
    if (!ispotatain) return;
    hide(snpotato);
    giveItem(firePotato);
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
    giveItem(firePotato);
}

void plot7::OnGetPotato() {
    if (isPotatoClick) return;
    if (potatoClick <= 2) {
        ++potatoClick;
        isPotatoClick = true;
        Shake();
    }
    if (potatoClick != 3) return;
    potatoClick = 4;
    show(potatoMask);
    show(potato);
    scaleTo(*potato, {1, 1, 1}, 0.5f);
    rt::Ref<plot7> self(this);
    jumpLocal(*potato, {0, -250, 0}, 30, 1, 1)->onComplete([self] {
        if (self) hide(self->potatoMask);
    });
}

// Squashed one way and stretched the other, then back to the vine's own shape; a vine flipped on
// one axis squashes the other way round.
void plot7::Shake() {
    const rt::Vec3 s = cane->localScale();
    const float d = s.x * s.y > 0 ? 0.3f : -0.3f;
    rt::Ref<plot7> self(this);
    rt::Sequence squash = sequence(*cane);
    squash->append(scaleTo(*cane, {s.x + d, s.y - 0.3f, s.z}, 0.1f))
        ->append(scaleTo(*cane, {s.x - d, s.y + 0.3f, s.z}, 0.1f))
        ->append(scaleTo(*cane, s, 0.1f)->onComplete([self] {
            if (self) self->isPotatoClick = false;
        }));
}

// --- the feed ending -----------------------------------------------------------------------------

void plot7::endAni(int score, std::string, std::string itemName) {
    isEnd = true;
    if (shown(windLeft) || shown(windRight)) isCode = true;
    serveFood(itemName, toPosion, kRest, tablefood, [this, score] { react(score); });
}

void plot7::react(int score) {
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
    hide(aniMask);
    judge(isCode ? 0 : score);
    windLeftSequence.timeScale(0);
    windRightSequence.timeScale(0);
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
