// The title screen: the way to the level select and the endings book, the shaking gift button,
// the title character and the item on display, and the privacy-policy button.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace game {

/// On the title layer object, whose child "titleMenu" holds the button "giftButton".
class titleMenu : public rt::Component {
public:
    RT_COMPONENT(titleMenu)
    static void describe(rt::TypeBuilder<titleMenu>& t);

    /// The level select (carries choiceMenu and choiceSelect).
    rt::Ref<rt::Object> gameChoiceLayer;
    /// The endings book (carries choiceSelect2).
    rt::Ref<rt::Object> achievementLayer;
    /// The end screen of a level; its "commandButton" child 1 has the "new" badge as child 0.
    rt::Ref<rt::Object> overLayer;
    /// The gift dialog (carries GiftMenu), shown by the gift button.
    rt::Ref<rt::Object> GiftLayer;
    /// The title character: child 0 the singing pose, child 1 the other pose.
    rt::Ref<rt::Object> sis;
    /// The place the book was last opened from; "plot", "maingame" and "overlayer" close it
    /// without reopening the level select.
    std::string lastPage;
    /// False once the level select has been opened.
    bool isFirstOpen = true;

    void ShowGameChoiceLayer();
    void CloseGameChoiceLayer();
    /// Opens the endings book from the place `page`.
    void ShowAchievementLayer(std::string page);
    void CloseAchievementLayer();
    /// Shows the gift dialog.
    void ShowGiftLayer();

protected:
    /// Starts the gift button's shake loop, stopping the one of the previous showing.
    void onEnable() override;

private:
    void playClick() const;
    rt::Sequence m_giftLoop;
    rt::Vec3 m_giftRest;  // where the gift button stands between shakes
    bool m_giftRestKnown = false;
};

/// On the title layer object: the title character's pose and the item on display.
class menuAction : public rt::Component {
public:
    RT_COMPONENT(menuAction)
    static void describe(rt::TypeBuilder<menuAction>& t);

    /// Its children are the title's item pictures.
    rt::Ref<rt::Object> itemMount;
    /// The title character, as titleMenu.sis.
    rt::Ref<rt::Object> sis;

    /// One time in three the character sings, else it shows its other pose.
    void rolePlay();
    /// Shows one of the item pictures, chosen at random.
    void itemShow();

protected:
    void start() override;
};

/// On the privacy-policy button: a tap opens the privacy-policy page, whose address is the
/// setting "privacyPolicy" of the data folder's settings/links.json.
class Policy : public rt::Component {
public:
    RT_COMPONENT(Policy)

    /// Opens an address in the system browser; tests replace it.
    static std::function<bool(std::string_view url)> opener;
    static void resetStatics();

    void OnBtnClick();

protected:
    void awake() override;
};

}  // namespace game
