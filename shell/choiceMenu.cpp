#include "shell/choiceMenu.h"

#include <algorithm>
#include <string>

#include "framework/ScreenTintFilter.h"
#include "ads/ADManager.h"
#include "framework/choiceSelect2.h"
#include "framework/clock.h"
#include "framework/itemControl.h"
#include "framework/pageNumControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceSelect.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void choiceMenu::describe(rt::TypeBuilder<choiceMenu>& t) {
    t.field("uiLayer", &choiceMenu::uiLayer)
        .field("itemLayer", &choiceMenu::itemLayer)
        .field("pageLayer", &choiceMenu::pageLayer)
        .field("uiHeaderBg", &choiceMenu::uiHeaderBg)
        .field("itemMount", &choiceMenu::itemMount)
        .field("tipsLayer", &choiceMenu::tipsLayer)
        .field("levelList", &choiceMenu::levelList)
        .field("gameLayer", &choiceMenu::gameLayer)
        .field("nowLevel", &choiceMenu::nowLevel)
        .action("newLevel", &choiceMenu::newLevel)
        .action("clearUI", &choiceMenu::clearUI)
        .action("Click", &choiceMenu::Click)
        .action("PageInit", &choiceMenu::PageInit);
}

void choiceMenu::missing(std::string_view field, std::string_view what) const {
    rt::log::contentError("choiceMenu", object().path(), field, what);
}

void choiceMenu::clearUI() {
    if (uiHeaderBg) uiHeaderBg->setActive(true);
    if (rt::Object* clock = world().find("clock")) clock->destroy();
    if (!itemLayer) {
        missing("itemLayer", "no item layer to clear");
    } else {
        itemLayer->setActive(true);
    }
    if (auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr)
        bar->clearSelf();
    else
        missing("itemMount", "no itemControl to empty");
    if (itemLayer) {
        // Hidden and clear, with a fade-in of a card opened a moment ago stopped: left running it
        // would darken the hidden backdrop again.
        if (rt::Object* mask = itemLayer->find("itemMask")) {
            itemControl::hideMask(mask);
        } else {
            missing("itemLayer", "no \"itemMask\" under the item layer");
        }
        // The input blocker of the level's scripted animations: a level left in the middle of one
        // (a retry on the end screen while a second serve still walks) never hides it again.
        if (rt::Object* blocker = itemLayer->find("aniMask")) blocker->setActive(false);
        if (rt::Object* cards = itemLayer->find("uiItemList")) {
            for (size_t i = 0; i < cards->childCount(); ++i) cards->child(i)->destroy();
        } else {
            missing("itemLayer", "no \"uiItemList\" under the item layer");
        }
    }
    if (auto* dots = pageLayer ? pageLayer->getComponent<pageNumControl>() : nullptr)
        dots->clearSelf();
    else
        missing("pageLayer", "no pageNumControl to clear the room dots");
    if (rt::Object* panel = tipsLayer ? tipsLayer->find("tipsMount") : nullptr)
        panel->setActive(false);
    else
        missing("tipsLayer", "no \"tipsMount\" under the hint layer");
    ScreenTintFilter::cameraColor = false;
}

void choiceMenu::destroyLevels(rt::Object& gameLayer) {
    for (const auto& child : gameLayer.children()) child->destroy();
}

std::shared_ptr<const rt::Template> choiceMenu::levelTemplate(int levelInt) const {
    const std::string field = "levelList[" + std::to_string(levelInt) + "]";
    if (levelInt < 0 || size_t(levelInt) >= levelList.size()) {
        missing(field, "no level template at this index");
        return nullptr;
    }
    const rt::TemplateRef& ref = levelList[size_t(levelInt)];
    if (ref.empty()) {
        missing(field, "the level template is not set");
        return nullptr;
    }
    std::shared_ptr<const rt::Template> tmpl = rt::resolve(world(), ref);
    if (!tmpl) {
        missing(field, "level template '" + ref.name + "' could not be loaded");
        return nullptr;
    }
    if (!gameLayer) {
        missing("gameLayer", "no game layer to place the level in");
        return nullptr;
    }
    return tmpl;
}

void choiceMenu::newLevel(int levelInt) {
    std::shared_ptr<const rt::Template> tmpl = levelTemplate(levelInt);
    if (!tmpl) return;
    const std::string field = "levelList[" + std::to_string(levelInt) + "]";
    const rt::TemplateRef& ref = levelList[size_t(levelInt)];

    clearUI();
    if (uiLayer) uiLayer->setActive(true);
    gameLayer->setActive(true);
    // One level at a time: whatever is still under the game layer goes, so that a start while a
    // level lives (a stray tap, a caller that did not tear the old one down) never leaves two.
    destroyLevels(*gameLayer);
    rt::Object* level = world().instantiate(*tmpl, gameLayer.get());
    if (!level) {
        missing(field, "level template '" + ref.name + "' could not be built");
        return;
    }
    level->setName("level" + std::to_string(levelInt + 1));
    level->makeRect();
    level->stretch({0, 0}, {0, 0});
    level->setLocalScale({1, 1, 1});
    level->setAsFirstSibling();
    nowLevel = levelInt;

    if (pageLayer) pageLayer->setActive(true);
    if (auto* dots = pageLayer ? pageLayer->getComponent<pageNumControl>() : nullptr)
        dots->initPage();
    else
        missing("pageLayer", "no pageNumControl for the room dots");
    if (auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr)
        tips->initSelf();
    else
        missing("tipsLayer", "no tipsControl to prepare the hint steps");
    choiceSelect2::isNew = false;
    // A time-out of the previous level must not refuse the serves of this one, clock or not.
    clock::isTimeRefuse = false;
    // While the banner is showing (or still loading) the request finds none and is ignored.
    if (ADManager* ads = ADManager::Instance(world()))
        ads->PlayBanner(ADManager::BannerType::Banner1, true, 30);
}

namespace {

/// The first active object named `name` below `top`.
rt::Object* findBelow(rt::Object& top, std::string_view name) {
    for (size_t i = 0; i < top.childCount(); ++i) {
        rt::Object* c = top.child(i);
        if (!c->activeSelf()) continue;
        if (c->name() == name) return c;
        if (rt::Object* o = findBelow(*c, name)) return o;
    }
    return nullptr;
}

}  // namespace

void choiceMenu::onEnable() {
    showBuiltLevels();
    PageInit();
}

void choiceMenu::showBuiltLevels() {
    const rt::Color built = rt::parseHexColor(kBuiltLevelColour).value_or(rt::Color{});
    const rt::Color unbuilt = rt::parseHexColor(kUnbuiltLevelColour).value_or(rt::Color{});
    for (size_t i = 0; i < levelList.size(); ++i) {
        rt::Object* button = findBelow(object(), "level" + std::to_string(i + 1));
        if (!button) continue;
        const bool ready = !levelList[i].empty();
        if (auto* image = button->getComponent<rt::Image>())
            image->setColor(ready ? built : unbuilt);
        if (rt::Object* soon = button->find("soon")) soon->setActive(!ready);
    }
}

void choiceMenu::PageInit() {
    // A level select without pages (a scene of buttons only) has nothing to page.
    auto* select = object().getComponent<choiceSelect>();
    if (!select) return;
    // A stored value outside 0 .. 30 aims at the nearest level there is.
    // Clamped before the next level is counted, so that no stored value overflows.
    const int stored = std::clamp(world().store().getInt("level", 0), 0, 30);
    const int target = stored == 30 ? 30 : stored + 1;
    for (size_t i = 0; i < levelList.size(); ++i)
        if (rt::Object* button = findBelow(object(), "level" + std::to_string(i + 1)))
            button->setLocalScale({1, 1, 1});
    rt::Object* button = findBelow(object(), "level" + std::to_string(target));
    if (!button) {
        rt::log::contentError("main scene", object().path(), "children",
                              "no level button \"level" + std::to_string(target) + "\"");
        return;
    }
    select->GotoPage(button->parent());
    select->LevelPageAni(button);
}

void choiceMenu::Click(rt::Object* sender) {
    const int n = sender ? plotManager::levelNumberOf(sender->name()) : 0;
    if (n > 0 && !levelTemplate(n - 1)) {
        // Not built yet (logged): the player stays on the level select instead of an empty
        // screen.
        if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
        return;
    }
    object().setActive(false);
    rt::tween::kill(world(), "LevelPageAni");
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
    if (n > 0) newLevel(n - 1);
}

}  // namespace game
