#include "shell/choiceSelect.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/soundManager.h"

namespace game {

namespace {

rt::Object* childAt(rt::Object* o, size_t i) {
    return o && i < o->childCount() ? o->child(i) : nullptr;
}

void show(rt::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void choiceSelect::describe(rt::TypeBuilder<choiceSelect>& t) {
    t.field("PageMount", &choiceSelect::PageMount)
        .field("levelPage", &choiceSelect::levelPage)
        .field("LockList", &choiceSelect::LockList)
        .field("numList", &choiceSelect::numList)
        .field("numMount", &choiceSelect::numMount)
        .action("toRight", &choiceSelect::toRight)
        .action("toLeft", &choiceSelect::toLeft)
        .action("GotoPage", &choiceSelect::GotoPage)
        .action("LevelPageAni", &choiceSelect::LevelPageAni)
        .action("levelLockInit", &choiceSelect::levelLockInit);
}

void choiceSelect::toRight() {
    move(true);
}

void choiceSelect::toLeft() {
    move(false);
}

void choiceSelect::move(bool right) {
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
    const int pages = int(levelPage.size());
    if ((right ? roomNow >= pages : roomNow <= 1) || isLock) return;
    rt::Object* mount = PageMount.get();
    if (!mount) {
        rt::log::contentError("main scene", object().path(), "choiceSelect.PageMount",
                              "no page mount to move");
        return;
    }
    isLock = true;
    rt::Object* dots = numMount.get();
    if (rt::Object* on = childAt(childAt(dots, size_t(roomNow - 1)), 0)) {
        rt::Ref<rt::Object> onRef(on), offRef(childAt(on->parent(), 1));
        rt::tween::scale(*on, 0.55f, 0.3f)->onComplete([onRef, offRef] {
            if (onRef) {
                onRef->setActive(false);
                onRef->setLocalScale({1, 1, 1});
            }
            if (offRef) offRef->setActive(true);
        });
    }
    if (rt::Object* dot = childAt(dots, size_t(right ? roomNow : roomNow - 2))) {
        show(childAt(dot, 1), false);
        if (rt::Object* on = childAt(dot, 0)) {
            on->setActive(true);
            on->setLocalScale({0.55f, 0.55f, 0.55f});
            rt::tween::scale(*on, 1.0f, 0.3f);
        }
    }
    roomNow += right ? 1 : -1;
    rt::Ref<choiceSelect> self(this);
    rt::tween::moveLocalX(*mount, mount->localPosition().x + (right ? -kPageWidth : kPageWidth),
                          0.5f)
        ->onComplete([self] {
            if (self) self->isLock = false;
        });
}

void choiceSelect::GotoPage(rt::Object* level) {
    auto it = std::find_if(levelPage.begin(), levelPage.end(),
                           [level](const rt::Ref<rt::Object>& p) { return level && p == level; });
    if (it == levelPage.end()) {
        rt::log::contentError(
            "main scene", object().path(), "choiceSelect.levelPage",
            "'" + (level ? level->path() : std::string("nothing")) + "' is not one of the pages");
        return;
    }
    const size_t i = size_t(it - levelPage.begin());
    if (rt::Object* mount = PageMount.get()) {
        // A page move still running from before would carry the pages off the page set here.
        rt::tween::killTweensOf(*mount);
        isLock = false;
        rt::Vec3 p = mount->localPosition();
        mount->setLocalPosition({-kPageWidth * float(i), 0, p.z});
    }
    roomNow = int(i) + 1;
    for (const auto& dot : numList) {
        rt::Object* now = childAt(dot.get(), 0);
        // So are the dot changes of that move: finishing later, they would undo the dots set
        // here.
        if (now) {
            rt::tween::killTweensOf(*now);
            now->setLocalScale({1, 1, 1});
        }
        show(now, false);
        show(childAt(dot.get(), 1), true);
    }
    rt::Object* current = childAt(numMount.get(), i);
    show(childAt(current, 0), true);
    show(childAt(current, 1), false);
}

void choiceSelect::LevelPageAni(rt::Object* level) {
    if (!level) return;
    rt::tween::scale(*level, 0.95f, 0.6f)->loops(-1, rt::LoopType::Yoyo)->id("LevelPageAni");
}

void choiceSelect::levelLockInit() {
    if (LockList.empty()) return;
    // A stored value outside 0 .. 30 counts as the nearest end: above it every level is open,
    // below it level 1 still is (0 levels cleared), so the player is never locked out of the game.
    // Levels once shown open stay open in later runs: "levelOpen" keeps the highest lock
    // index ever hidden, because "level" alone can say less than was shown (a fresh install
    // opens every level, and its first win then stores 1).
    rt::Store& store = world().store();
    const long top = long(LockList.size()) - 1;
    const long opened = std::clamp<long>(store.getInt("levelOpen", -1), -1, top);
    const long last = std::max(std::clamp<long>(store.getInt("level", 29), 0, top), opened);
    if (last > opened) store.setInt("levelOpen", int(last));
    for (long i = 0; i <= last; ++i)
        if (rt::Object* lock = LockList[size_t(i)].get()) lock->setActive(false);
}

void choiceSelect::onBeginDrag(rt::PointerEvent&) {}

void choiceSelect::onDrag(rt::PointerEvent&) {}

void choiceSelect::onEndDrag(rt::PointerEvent& event) {
    rt::Canvas* canvas = rt::Canvas::rootCanvasOf(object());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const rt::Vec2 moved = (event.position - event.pressPosition) / (scale > 0 ? scale : 1.0f);
    if (std::fabs(moved.x) < kSwipeDistance || std::fabs(moved.x) < std::fabs(moved.y)) return;
    // A swipe to the left brings the next page in, as the right arrow does.
    move(moved.x < 0);
}

}  // namespace game
