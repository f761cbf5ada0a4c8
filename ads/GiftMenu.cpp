#include "ads/GiftMenu.h"

#include "ads/ADManager.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace game {

void GiftMenu::describe(rt::TypeBuilder<GiftMenu>& t) {
    t.field("close", &GiftMenu::close)
        .field("Watched", &GiftMenu::Watched)
        .field("tipsButton", &GiftMenu::tipsButton)
        .action("OpenGiftLayer", &GiftMenu::OpenGiftLayer)
        .action("CloseGiftLayer", &GiftMenu::CloseGiftLayer)
        .action("StartWatched", &GiftMenu::StartWatched);
}

void GiftMenu::start() {
    auto bind = [this](const rt::Ref<rt::Object>& button, void (GiftMenu::*method)(),
                       const char* field) {
        auto* b = button ? button->getComponent<rt::Button>() : nullptr;
        if (!b) {
            rt::log::contentError("main scene", object().path(), std::string("GiftMenu.") + field,
                                  "no button to bind");
            return;
        }
        b->addListener(*this, [this, method] { (this->*method)(); });
    };
    bind(close, &GiftMenu::CloseGiftLayer, "close");
    bind(Watched, &GiftMenu::StartWatched, "Watched");
    if (world().store().getInt("Gift", 0) == 1) showTaken();
}

void GiftMenu::OpenGiftLayer() {
    object().setActive(true);
}

void GiftMenu::CloseGiftLayer() {
    object().setActive(false);
}

void GiftMenu::StartWatched() {
    ADManager* ads = ADManager::Instance(world());
    if (!ads) return;
    if (ads->waitingForAnswer()) {
        // A second tap before the video is on the screen would replace the request whose video
        // is coming, and its "no video" answer would take that video's reward.
        rt::log::info("gift: a video is already on its way; the tap asks for no other");
        return;
    }
    rt::Ref<GiftMenu> self(this);
    ads->PlayReword(ADManager::RewardADType::Reward1, Action<bool>([self](bool ok) {
                        if (!ok) return;
                        if (GiftMenu* g = self.get()) g->GetAward();
                    }));
}

void GiftMenu::showTaken() {
    if (Watched) Watched->setActive(false);
    rt::Object& dialog = object();
    if (dialog.childCount() > 2) {
        rt::Object* picture = dialog.child(2);
        if (picture->childCount() > 1) {
            picture->child(0)->setActive(false);
            picture->child(1)->setActive(true);
        }
    }
    if (dialog.childCount() > 5) dialog.child(5)->setActive(false);
}

void GiftMenu::GetAward() {
    rt::Store& store = world().store();
    // A second reward cannot grant the gift again once it has been taken.
    if (store.getInt("Gift", 0) == 1) {
        rt::log::info("gift already taken: the reward grants nothing more");
        showTaken();
        return;
    }
    showTaken();
    // The two free hints and the taken mark in one save: a crash between two saves would leave
    // the gift to be taken again, and the free hints to be refilled.
    store.setValues({{"giftTipNums", 3}, {"Gift", 1}});
    if (tipsButton && tipsButton->childCount() > 1) tipsButton->child(1)->setActive(true);
}

void AutoDestroy::onEnable() {
    hideWhenTaken();
}

void AutoDestroy::onDisable() {
    hideWhenTaken();
}

void AutoDestroy::hideWhenTaken() {
    if (world().store().getInt("Gift", 0) == 1) object().setActive(false);
}

}  // namespace game
