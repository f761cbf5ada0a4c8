#include "levels/plot30.h"

#include <utility>

namespace game {

namespace {

constexpr float kBroAppearY = -113;     // where the dressed-up brother stops under the spotlight
constexpr float kRightTentacleX = 262;  // how far the right tentacles reach into the room
constexpr float kLeftTentacleX = 800;   // the same for the left ones, under their own parent
constexpr float kOctopusSelfY = -122;   // where the big octopus lands on the brother
constexpr int kTentacles = 5;           // tentacles in each group

}  // namespace

// --- the tent ------------------------------------------------------------------------------------

// The first tap opens the flap half way; the next one opens it fully, and the zip sounds only
// while it is not fully open yet.
void plot30::OnOpenTent() {
    if (levelOver()) return;
    if (isFirstOpen) {
        show(tentOpen);
        isFirstOpen = false;
        playSound("拉链", 1);
        return;
    }
    if (!shown(tentOpenAll)) playSound("拉链", 1);
    show(tentOpenAll);
}

// --- the octopus and the shoes -------------------------------------------------------------------

// The octopus goes into the jar only when the bar takes the jar; the tap is on the octopus
// itself, which goes, so there is no second jar.
void plot30::OnGetOctopus() {
    if (!isHasOctopus || levelOver()) return;
    if (!giveItem("itemJartentacle")) return;
    hide(octopus);
    isHasOctopus = false;
    reportStep("OnGetOctopus");
}

// With the octopus still in them the shoes make it angry; once it is caught they go into the bar
// and leave the scene for good.
void plot30::OnGetShoes() {
    if (levelOver()) return;
    if (isHasOctopus) {
        act(OctopusAngry());
        return;
    }
    if (!giveItem("itemShoes")) return;
    destroyObject(shoesNormal);
    reportStep("OnGetShoes");
}

// The angry octopus: ending 57 at once (it decides the play, so nothing else can add an ending
// in the second before the judgement), the scream, and the judgement 1 s later. The input stays
// open meanwhile.
plotBase::Routine plot30::OctopusAngry() {
    show(shoesWithOctopus);
    rt::Ref<rt::Object> face(childOf(octopus, 1, "octopus"));
    if (face) showChild(face, 1, "octopus");
    decideByEnding(57);
    playSound("恐怖音效", 1);
    co_await waitSeconds(1);
    judge(1);
}

// --- dressing the brother ------------------------------------------------------------------------

// Each part shows on the brother and turns one diner to the second pose; only the count is kept,
// so the third accepted part starts the finale whichever parts they were.
void plot30::OnPutBroPart(std::string broPart) {
    if (levelOver()) return;
    rt::Ref<rt::Object> part, diner;
    std::string dinerField;
    if (broPart == "hair") {
        part = broHair;
        diner = sisNormal;
        dinerField = "sisNormal";
    } else if (broPart == "clothes") {
        part = broClothes;
        diner = redNormal;
        dinerField = "redNormal";
    } else if (broPart == "shoes") {
        part = broShoes;
        diner = blackNormal;
        dinerField = "blackNormal";
    } else {
        show(octopusJar);
        act(OctopusAppear());
        return;
    }
    show(part);
    hideChild(diner, 0, dinerField);
    showChild(diner, 1, dinerField);
    if (++broPartNums > 2) {
        act(BroAppear());
        reportStep("OnPutBroThings");
    }
}

void plot30::dinersBack() {
    for (auto [diner, field] :
         {std::pair{sisNormal, "sisNormal"}, std::pair{redNormal, "redNormal"},
          std::pair{blackNormal, "blackNormal"}}) {
        showChild(diner, 0, field);
        hideChild(diner, 1, field);
    }
}

// The finale, 9.5 s under the blocker (and 2 s more while the success picture fades): the parts
// fade, the spotlight opens and the dressed-up brother rises into it; the diners turn back and
// the room darkens; the success picture comes with its sparkles twinkling, each from its own
// moment; then the judgement.
plotBase::Routine plot30::BroAppear() {
    auto blocked = blockInput();
    playSound("施法", 2);
    fadeImage(*broShoes, 0, 1);
    fadeImage(*broHair, 0, 1);
    fadeImage(*broClothes, 0, 1);
    co_await waitSeconds(1);
    fillImage(*flashLight, 1, 3);
    rt::Ref<plot30> self(this);
    rt::Sequence rise = sequence(*broAppear);
    rise->append(moveLocalY(*broAppear, kBroAppearY, 3))
        .insert(0, fadeImage(*broAppear, 0, 0.1f)->onComplete([self] {
            if (!self || self->tornDown() || !self->broAppear) return;
            self->fadeImage(*self->broAppear, 1, 3);
        }));
    co_await waitSeconds(3.5f);
    dinersBack();
    fadeImage(*blackMask, 1, 2);
    co_await waitSeconds(2);
    playSound("0HaoChi", 2);
    showChild(endCG, 0, "endCG");
    rt::Ref<rt::Object> picture(childOf(endCG, 0, "endCG"));
    if (rt::Object* sparkles = picture ? childOf(picture, 1, "endCG") : nullptr) {
        for (size_t i = 0; i < sparkles->childCount(); ++i) {
            fadeImage(*sparkles->child(i), 1, 1)
                ->loops(-1, rt::LoopType::Yoyo)
                .delay(randomFloat(0, 1));
        }
    }
    co_await waitSeconds(3);
    co_await EndSuccess();
}

// --- the octopus attack --------------------------------------------------------------------------

// The octopus comes out of the jar, 7 s under the blocker: tentacles creep in from both sides
// and the big octopus drops onto the brother; the diners turn back and the room darkens; at 4 s
// the brother is hurt and ending 58 decides the play; the judgement comes at 7 s.
plotBase::Routine plot30::OctopusAppear() {
    auto blocked = blockInput();
    playSound("恐怖音效", 2);
    show(rightOctopus);
    show(leftOctopus);
    for (int i = 0; i < kTentacles; ++i) {
        if (rt::Object* tentacle = childOf(rightOctopus, i, "rightOctopus"))
            moveLocalX(*tentacle, kRightTentacleX, 5)->ease(rt::Ease::OutQuint);
        if (rt::Object* tentacle = childOf(leftOctopus, i, "leftOctopus"))
            moveLocalX(*tentacle, kLeftTentacleX, 5)->ease(rt::Ease::OutQuint);
    }
    // It waits out of sight above the room until it drops.
    show(octopusSelf);
    moveLocalY(*octopusSelf, kOctopusSelfY, 2)->ease(rt::Ease::OutBounce);
    co_await waitSeconds(2);
    dinersBack();
    fadeImage(*blackMask, 1, 2);
    fadeImage(*octopusSelf, 0, 2);
    co_await waitSeconds(2);
    hide(octopusSelf);
    playSound("弟弟受伤", 2);
    showChild(endCG, 1, "endCG");
    decideByEnding(58);
    co_await waitSeconds(3);
    co_await EndFailure();
}

// --- the end pictures ----------------------------------------------------------------------------

void plot30::Click1() {
    if (levelOver()) return;
    act(EndSuccess());
}

void plot30::Click() {
    if (levelOver()) return;
    act(EndFailure());
}

// The success judgement; the picture's own parts go and the picture fades out in 2 s, under the
// end screen that the judgement brings.
plotBase::Routine plot30::EndSuccess() {
    judge(3);
    rt::Ref<rt::Object> picture(childOf(endCG, 0, "endCG"));
    if (!picture) co_return;
    hideChild(picture, 0, "endCG");
    hideChild(picture, 1, "endCG");
    co_await finished(fadeImage(*picture, 0, 2));
}

plotBase::Routine plot30::EndFailure() {
    judge(0);
    rt::Object* picture = childOf(endCG, 1, "endCG");
    if (!picture) co_return;
    co_await finished(fadeImage(*picture, 0, 2));
}

void plot30::describe(rt::TypeBuilder<plot30>& t) {
    t.field("tentOpen", &plot30::tentOpen)
        .field("tentOpenAll", &plot30::tentOpenAll)
        .field("octopus", &plot30::octopus)
        .field("shoesWithOctopus", &plot30::shoesWithOctopus)
        .field("shoesNormal", &plot30::shoesNormal)
        .field("broHair", &plot30::broHair)
        .field("broClothes", &plot30::broClothes)
        .field("broShoes", &plot30::broShoes)
        .field("broAppear", &plot30::broAppear)
        .field("flashLight", &plot30::flashLight)
        .field("octopusJar", &plot30::octopusJar)
        .field("octopusSelf", &plot30::octopusSelf)
        .field("rightOctopus", &plot30::rightOctopus)
        .field("leftOctopus", &plot30::leftOctopus)
        .field("sisNormal", &plot30::sisNormal)
        .field("redNormal", &plot30::redNormal)
        .field("blackNormal", &plot30::blackNormal)
        .field("blackMask", &plot30::blackMask)
        .field("endCG", &plot30::endCG)
        .optional("isFirstOpen", &plot30::isFirstOpen)
        .optional("isHasOctopus", &plot30::isHasOctopus)
        .optional("broPartNums", &plot30::broPartNums)
        .action("OnOpenTent", &plot30::OnOpenTent)
        .action("OnGetOctopus", &plot30::OnGetOctopus)
        .action("OnGetShoes", &plot30::OnGetShoes)
        .action("OnPutBroPart", &plot30::OnPutBroPart)
        .action("Click1", &plot30::Click1)
        .action("Click", &plot30::Click);
}

}  // namespace game
