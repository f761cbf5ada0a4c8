// The one-time gift dialog: the player watches one rewarded video and receives two free hints.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// On the gift dialog object. Child 2 of the dialog is a two-state picture (child 0: gift not yet
/// taken, child 1: taken); child 5 is shown only before the gift is taken.
class GiftMenu : public rt::Component {
public:
    RT_COMPONENT(GiftMenu)
    static void describe(rt::TypeBuilder<GiftMenu>& t);

    /// The dialog's close button.
    rt::Ref<rt::Object> close;
    /// The button that asks for the video.
    rt::Ref<rt::Object> Watched;
    /// The level header's hint button; its child 1 is the two-free-hints badge.
    rt::Ref<rt::Object> tipsButton;

    /// Shows the dialog (the title's gift button calls it).
    void OpenGiftLayer();
    /// Hides the dialog.
    void CloseGiftLayer();
    /// Asks for a rewarded video; a verified reward grants the gift.
    void StartWatched();
    /// Grants the gift: two free hints, stored for good.
    void GetAward();

protected:
    void start() override;

private:
    void showTaken();
};

/// On gift offers: hides its object once the gift has been taken.
class AutoDestroy : public rt::Component {
public:
    RT_COMPONENT(AutoDestroy)

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void hideWhenTaken();
};

}  // namespace game
