/*
 * Keeps a list of timed callbacks and counts down those not paused on the fixed step, firing each
 * when its time runs out. Tasks are looked up by comparing callbacks, so remove, pause and resume
 * act on the first match in the order of adding. A callback may change the list during the walk,
 * so expired tasks are collected and erased afterwards.
 */
#include "shell/TimeMgr.h"

#include <algorithm>

#include "platform/log.h"

namespace game {

void TimeMgr::awake() {
    Singleton<TimeMgr>::awake();
}

void TimeMgr::onDestroy() {
    Singleton<TimeMgr>::onDestroy();
    taskList.clear();
    willRemove.clear();
    // From here on AddTask() and fixedUpdate() return at once, so a late caller cannot refill the
    // lists.
    m_listsDropped = true;
}

void TimeMgr::AddTask(float timeDelay, bool repeat, Action<> timeTaskCallback, bool excuteNow) {
    AddTask(std::make_shared<TimeTask>(timeDelay, repeat, std::move(timeTaskCallback), excuteNow));
}

void TimeMgr::AddTask(std::shared_ptr<TimeTask> taskToAdd) {
    if (m_listsDropped || !taskToAdd) return;
    if (std::find(taskList.begin(), taskList.end(), taskToAdd) != taskList.end()) return;
    // Listed before the immediate call, so the callback can already find, pause or remove its own
    // task.
    taskList.push_back(taskToAdd);
    if (taskToAdd->executeNow()) MyTools::Notify(taskToAdd->timeTaskCallBack());
}

std::shared_ptr<TimeMgr::TimeTask> TimeMgr::find(const Action<>& action) const {
    for (auto& t : taskList)
        if (t->timeTaskCallBack() == action) return t;
    return nullptr;
}

bool TimeMgr::ContainsTask(const Action<>& action) const {
    if (taskList.empty() || action.empty()) return false;
    return find(action) != nullptr;
}

bool TimeMgr::RemoveTask(const Action<>& taskToRemove) {
    if (taskList.empty() || taskToRemove.empty()) return false;
    auto it = std::find_if(taskList.begin(), taskList.end(),
                           [&](auto& t) { return t->timeTaskCallBack() == taskToRemove; });
    if (it == taskList.end()) return false;
    taskList.erase(it);
    return true;
}

bool TimeMgr::PauseTask(const Action<>& taskToRemove) {
    if (taskList.empty() || taskToRemove.empty()) return false;
    auto t = find(taskToRemove);
    if (!t) {
        rt::log::error("没有找到该任务，暂停失败");
        return false;
    }
    t->pause(true);
    return true;
}

bool TimeMgr::ResumeTask(const Action<>& taskToRemove) {
    if (taskList.empty() || taskToRemove.empty()) return false;
    auto t = find(taskToRemove);
    if (!t) {
        rt::log::error("没有找到该任务，继续失败");
        return false;
    }
    t->pause(false);
    return true;
}

void TimeMgr::ClearAllTask() {
    taskList.clear();
}

void TimeMgr::fixedUpdate() {
    if (m_listsDropped) return;
    willRemove.clear();
    const float step = world().deltaTime();
    // The length is read again for every task, so a task added by a callback is visited in the
    // same pass. The task is held while its callback runs, which may clear or shorten the list.
    for (size_t i = 0; i < taskList.size(); ++i) {
        std::shared_ptr<TimeTask> task = taskList[i];
        if (task->pause()) continue;
        // With a delay of 0.05 and steps of 0.02 the time left runs 0.03, 0.01, -0.01: the task
        // fires on the third step.
        task->timeDelay(task->timeDelay() - step);
        if (task->timeDelay() > 0) continue;
        MyTools::Notify(task->timeTaskCallBack());
        if (m_listsDropped) return;
        // Read after the callback, which can thus still switch repetition on or off.
        if (task->repeat())
            task->timeDelay(task->timeDelayOnly());  // the overshoot is dropped: once per step
        else
            willRemove.push_back(task);
    }
    for (auto& t : willRemove) {
        // Searched again because a later callback may have removed the task or cleared the list
        // since it was marked.
        auto it = std::find(taskList.begin(), taskList.end(), t);
        if (it != taskList.end()) taskList.erase(it);
    }
    willRemove.clear();
}

}  // namespace game
