/*
 * Moves the player between the title, the level select and the endings book, and sets up what the
 * title shows. Opening a layer hides others, and closing the book works out which one comes back
 * from lastPage, isFirstOpen and the layers shown at that moment. titleMenu looks up menuAction on
 * its own object, so a return to the title also draws a new pose and item. Both reach the
 * character's singing loop through singerOf, and it is paused when the title gives way to another
 * layer.
 */
#include "shell/titleMenu.h"

#include "framework/choiceSelect2.h"
#include "framework/sing.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/web.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceSelect.h"
#include "shell/links.h"
#include "shell/soundManager.h"

namespace game {

namespace {

void show(const rt::Ref<rt::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

// Looks at the object's own switch, and an unset reference counts as not shown.
bool shownSelf(const rt::Ref<rt::Object>& o) {
    return o && o->activeSelf();
}

// Null is passed through, so calls can be nested and a missing parent or index ends as null.
rt::Object* childAt(rt::Object* o, size_t i) {
    return o && i < o->childCount() ? o->child(i) : nullptr;
}

}  // namespace

// --- titleMenu
// ------------------------------------------------------------------------------------

void titleMenu::describe(rt::TypeBuilder<titleMenu>& t) {
    t.field("gameChoiceLayer", &titleMenu::gameChoiceLayer)
        .field("achievementLayer", &titleMenu::achievementLayer)
        .field("overLayer", &titleMenu::overLayer)
        .field("GiftLayer", &titleMenu::GiftLayer)
        .field("sis", &titleMenu::sis)
        .action("ShowGameChoiceLayer", &titleMenu::ShowGameChoiceLayer)
        .action("CloseGameChoiceLayer", &titleMenu::CloseGameChoiceLayer)
        .action("ShowAchievementLayer", &titleMenu::ShowAchievementLayer)
        .action("CloseAchievementLayer", &titleMenu::CloseAchievementLayer)
        .action("ShowGiftLayer", &titleMenu::ShowGiftLayer);
}

// The title works without a sound manager; the click is then simply silent.
void titleMenu::playClick() const {
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
}

void titleMenu::onEnable() {
    rt::Object* gift = object().find("titleMenu/giftButton");
    if (!gift) {
        rt::log::contentError("main scene", object().path(), "titleMenu/giftButton",
                              "no gift button to shake");
        return;
    }
    // The loop of the previous showing stops here; a shake cut short would leave the button off
    // its place, so it goes back there first.
    if (m_giftLoop.active()) m_giftLoop.kill();
    // The button's place is read only on the first showing. Reading it again later could catch the
    // button in the middle of a shake, and the displaced position would become the new rest.
    if (m_giftRestKnown)
        gift->setLocalPosition(m_giftRest);
    else
        m_giftRest = gift->localPosition();
    m_giftRestKnown = true;
    m_giftLoop = rt::tween::sequence(*gift);
    m_giftLoop->append(rt::tween::shakePosition(*gift, 1, {5, 5, 5}, 10, 90, false, true))
        ->appendInterval(15)
        ->loops(-1);
}

namespace {

// The singing loop on the title character's singing pose (child 0), if the scene gives it one.
sing* singerOf(const rt::Ref<rt::Object>& character) {
    // Gives null when the character, its first child or the sing component is absent, so callers
    // test the result.
    if (!character || character->childCount() == 0) return nullptr;
    return character->child(0)->getComponent<sing>();
}

}  // namespace

void titleMenu::ShowGameChoiceLayer() {
    // From now on CloseAchievementLayer only shows the level select again instead of opening it
    // through this method.
    isFirstOpen = false;
    playClick();
    show(gameChoiceLayer, true);
    object().setActive(false);
    if (auto* select = gameChoiceLayer ? gameChoiceLayer->getComponent<choiceSelect>() : nullptr)
        select->levelLockInit();
    else
        rt::log::contentError("main scene", object().path(), "titleMenu.gameChoiceLayer",
                              "no choiceSelect on the level select");
    if (sing* singer = singerOf(sis)) singer->pauseSinging();
}

void titleMenu::CloseGameChoiceLayer() {
    playClick();
    // Coming back to the title draws a new pose and item, as start does for the first showing.
    if (auto* action = object().getComponent<menuAction>()) {
        action->rolePlay();
        action->itemShow();
    }
    rt::tween::kill(world(), "LevelPageAni");
    show(gameChoiceLayer, false);
    object().setActive(true);
}

void titleMenu::ShowAchievementLayer(std::string page) {
    playClick();
    show(achievementLayer, true);
    rt::tween::kill(world(), "LevelPageAni");
    show(gameChoiceLayer, false);
    if (auto* book = achievementLayer ? achievementLayer->getComponent<choiceSelect2>() : nullptr)
        book->achievementInit();
    else
        rt::log::contentError("main scene", object().path(), "titleMenu.achievementLayer",
                              "no choiceSelect2 on the endings book");
    // When the book opens over a level's end screen, the title layer and the singing are left as
    // they are.
    if (!shownSelf(overLayer)) {
        object().setActive(false);
        if (sing* singer = singerOf(sis)) singer->pauseSinging();
    }
    lastPage = std::move(page);
}

void titleMenu::CloseAchievementLayer() {
    playClick();
    // Any other lastPage, an empty one included, leads back to the level select. If it has not
    // been opened yet, it goes through ShowGameChoiceLayer, which also sets up the level locks,
    // hides the title and pauses the singing.
    if (lastPage != "plot" && lastPage != "maingame" && lastPage != "overlayer") {
        if (isFirstOpen)
            ShowGameChoiceLayer();
        else
            show(gameChoiceLayer, true);
    }
    show(achievementLayer, false);
    // A level select brought back above counts as shown here, so with that layer assigned the
    // title returns only for the three named pages, and only when no end screen is open.
    if (!shownSelf(overLayer) && !shownSelf(gameChoiceLayer)) {
        // Closed over a running level (from its settings panel): the level stays in front, and
        // the title must not come up behind it, where taps beside the level's objects would
        // reach it.
        rt::Object* game = world().find("gameLayer");
        if (game && game->childCount() > 0) return;
        object().setActive(true);
        if (auto* action = object().getComponent<menuAction>()) {
            action->rolePlay();
            action->itemShow();
        }
        return;
    }
    // Reached while the end screen or the level select shows: the book has been seen, so the "new"
    // badge goes off. childAt and show both accept null, so a missing layer, button or badge
    // changes nothing.
    rt::Object* buttons = overLayer ? overLayer->find("commandButton") : nullptr;
    show(childAt(childAt(buttons, 1), 0), false);
}

void titleMenu::ShowGiftLayer() {
    if (GiftLayer)
        GiftLayer->setActive(true);
    else
        rt::log::contentError("main scene", object().path(), "titleMenu.GiftLayer",
                              "no gift dialog to show");
}

// --- menuAction
// -----------------------------------------------------------------------------------

void menuAction::describe(rt::TypeBuilder<menuAction>& t) {
    t.field("itemMount", &menuAction::itemMount)
        .field("sis", &menuAction::sis)
        .action("rolePlay", &menuAction::rolePlay)
        .action("itemShow", &menuAction::itemShow);
}

void menuAction::start() {
    rolePlay();
    itemShow();
}

void menuAction::rolePlay() {
    rt::Object* character = sis.get();
    if (!character || character->childCount() < 2) {
        rt::log::contentError("main scene", object().path(), "menuAction.sis",
                              "the title character needs its two poses as children");
        return;
    }
    sing* singer = singerOf(sis);
    // The upper bound is left out, so the draw is 0, 1 or 2 and the character sings on 0.
    if (rt::random().range(0, 3) == 0) {
        if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0HaoChi");
        character->child(0)->setActive(true);
        if (singer) singer->restartSinging();
        character->child(1)->setActive(false);
    } else {
        character->child(1)->setActive(true);
        character->child(0)->setActive(false);
        if (singer) singer->pauseSinging();
    }
}

void menuAction::itemShow() {
    rt::Object* items = itemMount.get();
    // An empty mount returns before the draw, since a range from 0 to 0 holds no index to pick.
    if (!items || items->childCount() == 0) return;
    const size_t pick = size_t(rt::random().range(0, int(items->childCount())));
    // Every picture is switched, not just the chosen one, so the previous choice goes off. With
    // four pictures and pick 2, child 2 is on and children 0, 1 and 3 are off.
    for (size_t i = 0; i < items->childCount(); ++i) items->child(i)->setActive(i == pick);
}

// --- Policy
// ---------------------------------------------------------------------------------------

std::function<bool(std::string_view)> Policy::opener;

// Drops a replacement opener, so that later taps go to the system browser again.
void Policy::resetStatics() {
    opener = nullptr;
}

void Policy::awake() {
    if (auto* button = object().getComponent<rt::Button>())
        button->addListener(*this, [this] { OnBtnClick(); });
    else
        rt::log::contentError("main scene", object().path(), "Policy",
                              "the privacy-policy button has no Button");
}

void Policy::OnBtnClick() {
    std::optional<std::string> address = linkAddress("privacyPolicy");
    // Without a configured address the tap does nothing, and neither the opener nor the browser is
    // called.
    if (!address) return;
    if (opener)
        opener(*address);
    else
        rt::web::openUrl(*address);
}

}  // namespace game
