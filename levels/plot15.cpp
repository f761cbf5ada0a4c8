#include "levels/plot15.h"

#include <utility>

namespace game {

namespace {

const rt::Vec3 kBroRest{0, -200, 0};        // where the brother waits between serves
constexpr float kAppleLands = 50;           // the apple's local y on the ground
const rt::Vec3 kAppleBounce{100, 50, 0};    // where its bounce ends
constexpr float kRideOut = 500;             // the bicycle's local x out of sight
constexpr float kRideBack = 100;            // its local x back with the goods
const rt::Vec3 kShoesLand{200, -235, 0};    // where the crash throws the shoes
constexpr float kPump = 1.5f;               // one pumping of the brother

}  // namespace

// --- the apple and the juicer --------------------------------------------------------------------

void plot15::OnAppleFall() {
    show(snBook);
    rt::Ref<plot15> self(this);
    moveLocalY(*snApple, kAppleLands, 1)->ease(rt::Ease::InCubic)->onComplete([self] {
        if (!self || self->tornDown() || !self->snApple) return;
        self->jumpLocal(*self->snApple, kAppleBounce, 15, 1, 0.5f)->onComplete([self] {
            if (!self || self->tornDown()) return;
            self->reportStep("OnAppleFall");
            hide(self->snAppleMask);
        });
    });
}

void plot15::OnPutApple() {
    reportStep("OnPutApple");
    hide(inner);
    show(innerApple);
}

void plot15::OnJuicer() {
    if (!shown(innerApple) || !shown(plug)) return;
    act(Juicer());
}

// The juice fades in over 3 s while the apple in the jug widens and narrows three times.
plotBase::Routine plot15::Juicer() {
    show(innerMask);
    show(buttonGreen);
    hide(buttonRed);
    show(innerJuice);
    playSound("L4,8ZhaZhiJi", 1);
    rt::Ref<plot15> self(this);
    fadeImage(*innerJuice, 1, 3)->onComplete([self] {
        if (!self || self->tornDown()) return;
        hide(self->innerApple);
        hide(self->buttonGreen);
        show(self->buttonRed);
    });
    for (int i = 0; i < 6; ++i) {
        const bool widens = i % 2 == 0;
        if (i == 5) hide(innerMask);
        if (widens) show(shake);
        else hide(shake);
        co_await finished(scaleX(*innerApple, widens ? 1.1f : 1.0f, 0.5f));
    }
}

// --- the pump ------------------------------------------------------------------------------------

void plot15::OnCheerup() {
    act(Cheerup());
}

plotBase::Routine plot15::Cheerup() {
    Blocker blocker = blockInput();
    hide(broNormal);
    show(broCheer);
    co_await waitSeconds(kPump);
    // Only the flat bicycle is pumped up. Once he has ridden off for the goods, the bicycle back
    // with them stays as it is: the pumped-up one shown again under it would ride a second time.
    if (shown(snBicycleB)) {
        show(snBicycle);
        hide(snBicycleB);
    }
    show(tyrepump);
    show(broNormal);
    hide(broCheer);
    reportStep("OnCheerup");
}

void plot15::OnCola() {
    act(Cola());
}

plotBase::Routine plot15::Cola() {
    Blocker blocker = blockInput();
    hide(broNormal);
    show(broCheer);
    show(cola);
    hide(tyrepump);
    co_await waitSeconds(kPump);
    // At most four items are ever held (plug, cola, apple or juice, tea): the bar has room, and
    // were it ever refused the flat cola comes back instead.
    if (!giveItem("itemCola")) putBack("itemColaGas");
    hide(cola);
    show(tyrepump);
    show(broNormal);
    hide(broCheer);
}

// --- the bicycle ---------------------------------------------------------------------------------

void plot15::OnRideBicycle() {
    // The standing bicycle leaves with him: a second tap meanwhile, or once he is back with the
    // goods, rides nowhere (else a second load of goods).
    if (!shown(snBicycle)) return;
    hide(snBicycle);
    act(RideBicycle());
}

plotBase::Routine plot15::RideBicycle() {
    Blocker blocker = blockInput();
    hide(broNormal);
    show(snRideBicycle);
    co_await finished(moveLocalX(*snRideBicycle, kRideOut, 2));
    snRideBicycle->setLocalEulerAngles({0, 180, 0});
    show(sngoods);
    co_await finished(moveLocalX(*snRideBicycle, kRideBack, 1));
    hide(snRideBicycle);
    show(broNormal);
    show(goods);
    show(snBicycleGoods);
}

void plot15::OnRideBicycleB() {
    act(RideBicycleB());
}

plotBase::Routine plot15::RideBicycleB() {
    unlockEnding(27);
    // The level's own root, found upwards from this script: a search by name could meet the
    // level select's button of the same name.
    rt::Object* root = &object();
    while (root && root->name() != "level15") root = root->parent();
    camera = root;
    if (!camera) contentError("camera", "no \"level15\" root to shake");
    Blocker blocker = blockInput();
    hide(broNormal);
    show(snRideBicycleB);
    rt::Ref<plot15> self(this);
    moveLocalX(*snRideBicycleB, kRideOut, 2)->onComplete([self] {
        if (!self || self->tornDown()) return;
        self->playSound("倒地或被砸", 2);
        if (self->camera)
            self->shakePosition(*self->camera, 2, {10, 7, 15}, 10, 90, false, true);
        show(self->snshoes);
        self->playSound("弟弟受伤", 2);
        if (!self->snshoes) return;
        self->jumpLocal(*self->snshoes, kShoesLand, 100, 1, 1);
        self->rotateLocal(*self->snshoes, {0, 0, 180}, 1);
    });
    co_await waitSeconds(3);
    judge(0);
}

// --- the feed ending -----------------------------------------------------------------------------

std::vector<plotBase::Diner> plot15::dinerTable() {
    Diner sis;
    sis.spot = "sisMount";
    sis.stop = sisPosition;
    sis.table = endSis;
    sis.tableField = "endSis";
    Diner red;
    red.spot = "redMount";
    red.stop = redPosition;
    red.table = endRed;
    red.tableField = "endRed";
    return {sis, red};
}

void plot15::endAni(int score, std::string name, std::string itemName) {
    // Both diners must be pleased: a spot served once takes no second drink.
    if (const Diner* diner = takeFirstServe(name, itemName))
        act(feed(*diner, score, std::move(itemName)));
}

// The walk takes 1.5 s; the diner reacts as the brother arrives (voices in room 1).
plotBase::Routine plot15::feed(Diner diner, int score, std::string itemName) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    Blocker blocker = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    const bool isSis = diner.spot == "sisMount";
    if (isSis) {
        hide(sisread);
        if (score == 3) {
            playSound("0HaoChi", 1);
            hide(sisNormal);
            show(sisYes);
        } else if (score == 1) {
            // Her spray leaves her normal pose as it was.
            playSound("姐姐哎呀", 1);
            show(spray2);
            show(sisQuestion);
            unlockEnding(28);
        } else {
            playSound("0BuHaoChi", 1);
            hide(sisNormal);
            show(sisNo);
        }
    } else {
        hide(redNormal);
        if (score == 3) {
            playSound("小红好吃", 1);
            show(redYes);
        } else if (score == 1) {
            playSound("小红叹气", 1);
            show(redCrazy);
            show(spray);
            unlockEnding(28);
        } else {
            playSound("红子疑惑", 1);
            show(redQuestion);
        }
    }
    judge(score);
}

void plot15::describe(rt::TypeBuilder<plot15>& t) {
    t.field("sisNormal", &plot15::sisNormal)
        .field("sisread", &plot15::sisread)
        .field("sisYes", &plot15::sisYes)
        .field("sisNo", &plot15::sisNo)
        .field("sisQuestion", &plot15::sisQuestion)
        .field("spray2", &plot15::spray2)
        .field("redNormal", &plot15::redNormal)
        .field("redYes", &plot15::redYes)
        .field("redQuestion", &plot15::redQuestion)
        .field("redCrazy", &plot15::redCrazy)
        .field("spray", &plot15::spray)
        .field("endSis", &plot15::endSis)
        .field("endRed", &plot15::endRed)
        .field("sisPosition", &plot15::sisPosition)
        .field("redPosition", &plot15::redPosition)
        .field("snApple", &plot15::snApple)
        .field("snBook", &plot15::snBook)
        .field("snAppleMask", &plot15::snAppleMask)
        .field("plug", &plot15::plug)
        .field("buttonGreen", &plot15::buttonGreen)
        .field("buttonRed", &plot15::buttonRed)
        .field("inner", &plot15::inner)
        .field("innerApple", &plot15::innerApple)
        .field("innerJuice", &plot15::innerJuice)
        .field("innerMask", &plot15::innerMask)
        .field("shake", &plot15::shake)
        .field("broNormal", &plot15::broNormal)
        .field("broCheer", &plot15::broCheer)
        .field("tyrepump", &plot15::tyrepump)
        .field("cola", &plot15::cola)
        .field("snBicycleB", &plot15::snBicycleB)
        .field("snBicycle", &plot15::snBicycle)
        .field("snRideBicycle", &plot15::snRideBicycle)
        .field("snRideBicycleB", &plot15::snRideBicycleB)
        .field("sngoods", &plot15::sngoods)
        .field("goods", &plot15::goods)
        .field("snBicycleGoods", &plot15::snBicycleGoods)
        .field("snshoes", &plot15::snshoes)
        .optional("camera", &plot15::camera)
        .action("OnAppleFall", &plot15::OnAppleFall)
        .action("OnPutApple", &plot15::OnPutApple)
        .action("OnJuicer", &plot15::OnJuicer)
        .action("OnCheerup", &plot15::OnCheerup)
        .action("OnCola", &plot15::OnCola)
        .action("OnRideBicycle", &plot15::OnRideBicycle)
        .action("OnRideBicycleB", &plot15::OnRideBicycleB)
        .action("endAni", &plot15::endAni);
}

}  // namespace game
