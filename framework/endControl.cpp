#include "framework/endControl.h"

#include <array>
#include <string>
#include <string_view>

#include "framework/ScreenTintFilter.h"
#include "framework/choiceSelect2.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/init.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

namespace {

constexpr float kScreenDelay = 2.0f;
constexpr float kAdMarkerDelay = 0.5f;
constexpr std::array<const char*, 4> kLanguages = {"zh-Hans", "en", "jap", "tw-Hans"};

void show(rt::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

rt::Object* childAt(rt::Object* o, size_t index) {
    return o && index < o->childCount() ? o->child(index) : nullptr;
}

void colourImage(rt::Object* layer, const char* child, const char* hex) {
    rt::Object* o = layer ? layer->find(child) : nullptr;
    auto* image = o ? o->getComponent<rt::Image>() : nullptr;
    const auto colour = rt::parseHexColor(hex);
    if (image && colour) image->setColor(*colour);
}

/// The direct child of `o` named exactly `name`. Not a path lookup: a stored language such as ""
/// or ".." must not select the end screen itself or its parent.
rt::Object* childNamed(rt::Object* o, std::string_view name) {
    if (o)
        for (size_t i = 0; i < o->childCount(); ++i)
            if (o->child(i)->name() == name) return o->child(i);
    return nullptr;
}

/// Shows child `which` of every group in `groups` and hides its other children.
void showOnly(rt::Object* group, size_t which) {
    for (size_t i = 0; i < 3; ++i) show(childAt(group, i), i == which);
}

void playInterface(const char* key) {
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio(key);
}

void muteAllRooms() {
    if (soundManager::Instance) soundManager::Instance->SetMute(0, true);
}

}  // namespace

void endControl::describe(rt::TypeBuilder<endControl>& t) {
    t.field("triggerNum", &endControl::triggerNum)
        .field("maskLayer", &endControl::maskLayer)
        .action("judge", &endControl::judge);
}

void endControl::start() {
    endScore = 0;
    tempTriggerNum = triggerNum;
    endLevel = 30;
    findLayers();
}

void endControl::findLayers() {
    rt::Object* ui = world().find("uiLayer");
    if (!ui) {
        rt::log::contentError("main scene", object().path(), "overLayer", "no active \"uiLayer\"");
        return;
    }
    overLayer = ui->find("overLayer");
    uiHeaderBg = ui->find("uiHeaderBg");
    itemLayer = ui->find("itemLayer");
    pageLayer = world().find("pageLayer");
}

void endControl::judge(int score) {
    if (triggerNum == 1) {
        if (score == 3)
            startSuccess();
        else
            startFailure();
    } else {
        --tempTriggerNum;
        if (score == 3)
            ++endScore;
        else
            startFailure();
        if (tempTriggerNum != 0) return;
        if (endScore == triggerNum)
            startSuccess();
        else
            startFailure();
    }
    show(maskLayer.get(), true);
    show(uiHeaderBg.get(), false);
    show(itemLayer.get(), false);
    // The room dots lie above the level: they would stay on top of its cover.
    show(pageLayer.get(), false);
}

void endControl::startSuccess() {
    // Once this play has an outcome it keeps it: a late judgement (an action that judges after a
    // delay) must not turn a failure into a stored success or bring up a second screen.
    if (m_outcome != Outcome::Open) {
        rt::log::info("judge: the outcome of this play is already decided; success ignored");
        return;
    }
    m_outcome = Outcome::Success;
    // Progress is stored at the moment of success, so leaving during the wait keeps it.
    rt::Store& store = world().store();
    store.setString("tip2", "false");
    init::tip2 = "false";
    const int cleared = store.getInt("level", 0);
    if (cleared < endLevel && plotManager::levelNow == cleared + 1)
        store.setInt("level", cleared + 1);
    startRoutine(successSequence());
}

void endControl::startFailure() {
    if (m_outcome == Outcome::Success) {
        rt::log::info("judge: the outcome of this play is already decided; failure ignored");
        return;
    }
    // A failure may start its sequence again (several spots): it stores nothing.
    m_outcome = Outcome::Failure;
    startRoutine(failureSequence());
}

rt::Routine endControl::successSequence() {
    co_await rt::WaitSeconds{kScreenDelay};
    rt::Object* buttons = showEndScreen("0ChengGong", "#FFCB58FF", "#DEA62DFF", 0);
    show(childAt(buttons, 0), true);
    show(childAt(buttons, 1), false);
    const bool last = plotManager::levelNow == endLevel;
    if (last) show(childAt(buttons, 0), false);
    show(childAt(buttons, 2), last);
    co_await rt::WaitSeconds{kAdMarkerDelay};
    rt::log::error("ShowAdCenter");
}

rt::Routine endControl::failureSequence() {
    co_await rt::WaitSeconds{kScreenDelay};
    rt::Object* buttons = showEndScreen("0ShiBai1", "#48BB9DFF", "#3A8772FF", 1);
    show(childAt(buttons, 0), false);
    rt::Object* retry = childAt(buttons, 1);
    show(retry, true);
    if (choiceSelect2::isNew) {
        show(childAt(retry, 0), true);
    } else {
        show(childAt(retry, 0), false);
        show(childAt(buttons, 2), false);
    }
    co_await rt::WaitSeconds{kAdMarkerDelay};
    rt::log::error("ShowAdCenter");
}

rt::Object* endControl::showEndScreen(const char* sound, const char* colour, const char* shadow,
                                      size_t look) {
    ScreenTintFilter::cameraColor = false;
    playInterface(sound);
    muteAllRooms();
    rt::Object* over = overLayer.get();
    show(over, true);
    show(maskLayer.get(), false);
    rt::log::error("HideAdBottom");
    rt::log::error("LoadAdBottom");
    colourImage(over, "bg", colour);
    colourImage(over, "bgShadow1", shadow);
    if (!over) return nullptr;
    for (const char* code : kLanguages) show(over->find(code), false);
    rt::Object* group = childNamed(over, init::language);
    show(group, true);
    showOnly(group, look);
    showOnly(over->find("role"), look);
    // The time-out screen's buttons may still be up from an earlier play.
    show(over->find("twoButton"), false);
    rt::Object* buttons = over->find("commandButton");
    show(buttons, true);
    return buttons;
}

}  // namespace game
