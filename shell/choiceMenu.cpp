#include "shell/choiceMenu.h"

#include <string>

#include "framework/choiceSelect2.h"
#include "framework/itemControl.h"
#include "framework/pageNumControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/widgets.h"
#include "platform/world.h"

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
        .action("clearUI", &choiceMenu::clearUI);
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
    // The screen tint is turned off here once the tint filter exists.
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
    // The banner advert is asked for here once the advert manager exists.
}

}  // namespace game
