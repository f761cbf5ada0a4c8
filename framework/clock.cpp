#include "framework/clock.h"

#include <array>
#include <string_view>

#include "framework/ScreenTintFilter.h"
#include "framework/choiceSelect2.h"
#include "framework/endControl.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/init.h"
#include "shell/soundManager.h"

namespace game {

bool clock::isTimeRefuse = false;

namespace {

constexpr std::array<const char*, 4> kLanguages = {"zh-Hans", "en", "jap", "tw-Hans"};

void show(rt::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

rt::Object* childAt(rt::Object* o, size_t i) {
    return o && i < o->childCount() ? o->child(i) : nullptr;
}

/// The direct child named exactly `name`: a stored language such as ".." must not pick a path.
rt::Object* childNamed(rt::Object* o, std::string_view name) {
    for (size_t i = 0; o && i < o->childCount(); ++i)
        if (o->child(i)->name() == name) return o->child(i);
    return nullptr;
}

/// Shows child `which` of `group` and hides its children 0 .. 2 otherwise.
void showOnly(rt::Object* group, size_t which) {
    for (size_t i = 0; i < 3; ++i) show(childAt(group, i), i == which);
}

}  // namespace

void clock::describe(rt::TypeBuilder<clock>& t) {
    t.field("timeOut", &clock::timeOut)
        .field("seconHand", &clock::seconHand)
        .action("TimeOut", &clock::TimeOut);
}

void clock::resetStatics() {
    isTimeRefuse = false;
}

void clock::start() {
    isTimeRefuse = false;
    if (rt::Object* ui = world().find("uiLayer")) {
        overLayer = ui->find("overLayer");
        m_inputBlocker = ui->find("itemLayer/aniMask");
    }
    if (!overLayer)
        rt::log::contentError("main scene", object().path(), "overLayer",
                              "no \"overLayer\" under an active \"uiLayer\"");
    if (!seconHand) {
        rt::log::contentError("level", object().path(), "clock.seconHand", "no hand to turn");
        return;
    }
    // Whole seconds per quarter: 90 gives 22 s, and anything below 4 turns at once.
    clockSequence = quarter(0, float(timeOut / 4));
}

rt::Tween clock::quarter(int step, float seconds) {
    rt::Ref<clock> self(this);
    return rt::tween::rotateLocal(*seconHand, {0, 0, -90.0f * float(step)}, seconds)
        ->ease(rt::Ease::Linear)
        ->onComplete([self, step, seconds] {
            if (!self) return;
            if (step < 3)
                self->quarter(step + 1, seconds);
            else
                self->lastStepDone();
        });
}

void clock::lastStepDone() {
    // A level already judged shows (or is about to show) its own end screen.
    for (rt::Object* p = object().parent(); p; p = p->parent()) {
        if (auto* judge = p->getComponentInChildren<endControl>(true)) {
            if (judge->judged()) return;
            break;
        }
    }
    // Food accepted before the time ran out is still carried to its eater under the input
    // blocker: that serve counts, so the judge of it comes first.
    if (m_inputBlocker && m_inputBlocker->activeInHierarchy() && startRoutine(afterBlocker()))
        return;
    TimeOut();
}

rt::Routine clock::afterBlocker() {
    // The routine lives on this clock, so the condition may read the clock's own fields.
    co_await rt::WaitUntil{
        [this] { return !m_inputBlocker || !m_inputBlocker->activeInHierarchy(); }};
    lastStepDone();
}

void clock::TimeOut() {
    ScreenTintFilter::cameraColor = false;
    if (soundManager::Instance) {
        soundManager::Instance->SetMute(0, true);
        soundManager::Instance->PlaySTaudio("0ShiBai1");
    }
    isTimeRefuse = true;
    rt::Object* over = overLayer.get();
    if (!over) return;
    over->setActive(true);
    for (auto [child, hex] : {std::pair{"bg", "#60BBDDFF"}, std::pair{"bgShadow1", "#3B80ABFF"}}) {
        rt::Object* o = over->find(child);
        auto* image = o ? o->getComponent<rt::Image>() : nullptr;
        if (auto colour = rt::parseHexColor(hex); image && colour) {
            nowColor = *colour;
            image->setColor(nowColor);
        }
    }
    for (const char* code : kLanguages) show(childNamed(over, code), false);
    rt::Object* titles = childNamed(over, init::language);
    show(titles, true);
    showOnly(titles, 2);
    showOnly(over->find("role"), 2);
    // The time-out screen has its own two buttons in place of the success and failure row.
    show(over->find("commandButton"), false);
    rt::Object* buttons = over->find("twoButton");
    show(buttons, true);
    show(childAt(buttons, 0), false);
    rt::Object* retry = childAt(buttons, 1);
    show(retry, true);
    show(childAt(retry, 0), choiceSelect2::isNew);
}

}  // namespace game
