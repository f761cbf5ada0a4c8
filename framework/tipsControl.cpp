/*
 * Tracks which steps of a level are done and moves the first level's tutorial on as items are
 * reported by name. initSelf loads or creates the level's archive, a string with one character per
 * step, and has to run before levelAddTips marks anything. stepsList covers the current play only,
 * while stepsArchive is written to the store and carries over. Both get their length from tipsList
 * but are indexed by stepsOf, hence the bounds checks before each write.
 */
#include "framework/tipsControl.h"

#include <cassert>
#include <sstream>

#include "framework/Guide.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/init.h"
#include "shell/plotManager.h"

namespace game {

std::string tipsControl::stepsArchive;
std::shared_ptr<const rt::ContentPackage> tipsControl::tipAb;
std::function<bool(std::string_view)> tipsControl::opener;

void tipsControl::describe(rt::TypeBuilder<tipsControl>& t) {
    t.field("tipsList", &tipsControl::tipsList)
        .field("gameChoiceLayer", &tipsControl::gameChoiceLayer)
        .field("tipBookHand", &tipsControl::tipBookHand)
        .field("tipFoodHand", &tipsControl::tipFoodHand)
        .field("tipDragHand", &tipsControl::tipDragHand)
        .field("fakerButton", &tipsControl::fakerButton)
        .field("bubble", &tipsControl::bubble)
        .field("bg", &tipsControl::bg)
        .field("tipsMount", &tipsControl::tipsMount)
        .field("tipImage", &tipsControl::tipImage)
        .field("WhetherAd", &tipsControl::WhetherAd)
        .field("numberMount", &tipsControl::numberMount)
        .field("usetip", &tipsControl::usetip)
        .field("normal", &tipsControl::normal)
        .field("nonet", &tipsControl::nonet)
        .field("withtip", &tipsControl::withtip)
        .field("adLoadImage", &tipsControl::adLoadImage)
        .field("failText", &tipsControl::failText)
        .field("tipsButton", &tipsControl::tipsButton)
        .action("initSelf", &tipsControl::initSelf)
        .action("showTipsMount", &tipsControl::showTipsMount)
        .action("tipsLeft", &tipsControl::tipsLeft)
        .action("tipsRight", &tipsControl::tipsRight)
        .action("ok", &tipsControl::ok)
        .action("UseTips", &tipsControl::UseTips)
        .action("baipiao", &tipsControl::baipiao)
        .action("cancle", &tipsControl::cancle)
        .action("close", &tipsControl::close)
        .action("comment", &tipsControl::comment)
        .action("checkTips", &tipsControl::checkTips)
        .action("Load", &tipsControl::Load);
}

void tipsControl::resetStatics() {
    stepsArchive.clear();
    tipAb.reset();
    // Leaves an empty function, and calling one throws, so opener has to be tested before use.
    opener = nullptr;
}

namespace {

// Takes the 1-based level number: level index 0 is stored under "stepsArchive_1".
std::string archiveKey(int level) {
    return "stepsArchive_" + std::to_string(level);
}

void setShown(const rt::Ref<rt::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

rt::Object* childOf(const rt::Ref<rt::Object>& o, size_t index) {
    return o && index < o->childCount() ? o->child(index) : nullptr;
}

}  // namespace

// Without a layer or menu the answer is 0, so callers then work with the first level.
int tipsControl::nowLevelIndex() const {
    if (gameChoiceLayer)
        if (auto* menu = gameChoiceLayer->getComponent<choiceMenu>()) return menu->nowLevel;
    return 0;
}

// A missing or negative entry counts as no steps: with tipsList {4, -1}, indices 0, 1 and 2 give
// 4, 0 and 0.
int tipsControl::stepCount(int levelIndex) const {
    if (levelIndex < 0 || levelIndex >= int(tipsList.size())) return 0;
    return tipsList[size_t(levelIndex)] < 0 ? 0 : tipsList[size_t(levelIndex)];
}

void tipsControl::initSelf() {
    ++m_session;
    ++m_play;
    stepsList.clear();
    const int index = nowLevelIndex();
    const int level = index + 1;
    const int count = stepCount(index);
    if (index < 0 || index >= int(tipsList.size()))
        rt::log::contentError("main scene", object().path(), "tipsList",
                              "no step count for level " + std::to_string(level));

    rt::Store& store = world().store();
    stepsArchive = store.getString(archiveKey(level), "0");
    rt::log::info("!!!!!!" + rt::log::excerpt(stepsArchive));
    rt::log::info(std::to_string(level));
    // "0" is the default for a level with nothing stored. A one-step level with its step open
    // stores the same text, and rebuilding it gives "0" again, so nothing is lost.
    if (stepsArchive == "0") {
        initArchive.assign(size_t(count), '0');
        store.setString(archiveKey(level), initArchive);
        stepsArchive = initArchive;
    } else if (int(stepsArchive.size()) < count) {
        // The step lists grew since this archive was stored: fill it up with '0' so that every
        // step has its character and no write runs past its end.
        rt::log::info("stepsArchive_" + std::to_string(level) + " has " +
                      std::to_string(stepsArchive.size()) + " characters for " +
                      std::to_string(count) + " steps; filled up with 0");
        // Marks already made keep their places: "101" for five steps becomes "10100". An archive
        // longer than the count is left as it is.
        stepsArchive.append(size_t(count) - stepsArchive.size(), '0');
        store.setString(archiveKey(level), stepsArchive);
    }
    // Starts at zero even where the archive holds '1', because this list describes the new play.
    stepsList.assign(size_t(count), 0);
}

void tipsControl::levelAddTips(int level, std::string name) {
    rt::log::info(std::to_string(level) + "!!!!" + name);
    const int nowLevel = nowLevelIndex();
    const bool tutorialPending = init::tip2 == "true";

    if (name == "itemBook1") {
        rt::Object* sentence0 = childOf(bubble, 0);
        // The first sentence must still be showing, so reporting the book again does not repeat
        // this stage or call p2 twice.
        if (nowLevel == 0 && tutorialPending && sentence0 && sentence0->activeSelf()) {
            setShown(fakerButton, false);
            setShown(tipBookHand, false);
            sentence0->setActive(false);
            if (auto* s1 = childOf(bubble, 1)) s1->setActive(true);
            setShown(tipFoodHand, true);
            if (auto* guide = bg ? bg->getComponent<Guide>() : nullptr)
                guide->p2();
            else
                rt::log::contentError("main scene", object().path(), "bg",
                                      "the spotlight mask has no Guide");
        }
        // The book only drives the tutorial; it returns here in every level and is never marked as
        // a step.
        return;
    }

    int index = -1;
    if (name == "itemDoughnut") {
        if (nowLevel == 0 && tutorialPending) {
            setShown(tipFoodHand, false);
            if (auto* s1 = childOf(bubble, 1)) s1->setActive(false);
            if (auto* s2 = childOf(bubble, 2)) s2->setActive(true);
            setShown(tipDragHand, true);
            setShown(bg, false);
        }
        // The doughnut falls back to the first archive character even when no step accepts its
        // name; a match below replaces this index.
        index = 0;
    }

    const auto& steps = stepsOf(level);
    // The scan goes on after a match, so stepsList marks each accepting step it has room for,
    // while index keeps the last one for the archive.
    for (size_t k = 0; k < steps.size(); ++k) {
        for (const std::string& accepted : steps[k]) {
            if (accepted != name) continue;
            if (k < stepsList.size()) stepsList[k] = 1;
            index = int(k);
        }
    }
    if (index < 0) return;
    // With an archive of "0000", index 3 is the last that fits and index 4 is reported.
    if (size_t(index) >= stepsArchive.size()) {
        // A step the archive has no room for (its level counts fewer steps in the scene than in
        // the step lists): nothing is written past the archive's end.
        rt::log::contentError("main scene", object().path(), "tipsList",
                              "level " + std::to_string(level) + " has no step " +
                                  std::to_string(index + 1) + " for \"" + name + "\"");
        return;
    }
    stepsArchive[size_t(index)] = '1';
    // The key comes from plotManager::levelNow, not from the level argument, so it has to equal
    // the 1-based number under which initSelf loaded this archive. The whole string is saved each
    // time: marking index 2 turns "0100" into "0110".
    world().store().setString(archiveKey(plotManager::levelNow), stepsArchive);
}

}  // namespace game
