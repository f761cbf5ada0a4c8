// Delayed and repeating callbacks counted down in game time on the fixed step.
#pragma once

#include <memory>
#include <vector>

#include "shell/MyTools.h"
#include "shell/Singleton.h"

namespace game {

/// The single timer-task manager. Every operation runs on the main thread only.
class TimeMgr : public Singleton<TimeMgr> {
public:
    RT_COMPONENT(TimeMgr)

    /// One delayed callback.
    class TimeTask {
    public:
        TimeTask(float timeDelay, bool repeat, Action<> timeTaskCallBack, bool executeNow)
            : _timeDelay(timeDelay),
              _timeDelayOnly(timeDelay),
              _repeat(repeat),
              _timeTaskCallBack(std::move(timeTaskCallBack)),
              _executeNow(executeNow) {}
        /// A repeating task.
        TimeTask(float timeDelay, Action<> timeTaskCallBack, bool executeNow)
            : TimeTask(timeDelay, true, std::move(timeTaskCallBack), executeNow) {}

        float timeDelay() const { return _timeDelay; }
        void timeDelay(float v) { _timeDelay = v; }
        float timeDelayOnly() const { return _timeDelayOnly; }
        bool repeat() const { return _repeat; }
        void repeat(bool v) { _repeat = v; }
        bool pause() const { return _pause; }
        void pause(bool v) { _pause = v; }
        bool executeNow() const { return _executeNow; }
        void executeNow(bool v) { _executeNow = v; }
        const Action<>& timeTaskCallBack() const { return _timeTaskCallBack; }

    private:
        float _timeDelay;      // time left until the task fires
        float _timeDelayOnly;  // the delay a repeating task reloads
        bool _repeat;
        Action<> _timeTaskCallBack;
        bool _pause = false;  // a paused task does not count down
        bool _executeNow;     // the callback also ran when the task was added
    };

    /// Adds a task firing `timeTaskCallback` after `timeDelay` s (again and again with `repeat`);
    /// with `excuteNow` the callback also runs at once.
    void AddTask(float timeDelay, bool repeat, Action<> timeTaskCallback, bool excuteNow);
    /// Adds `taskToAdd` unless it is empty or already in the list.
    void AddTask(std::shared_ptr<TimeTask> taskToAdd);
    /// Whether some task carries `action`.
    bool ContainsTask(const Action<>& action) const;
    /// Removes the first task carrying `taskToRemove`; answers whether there was one.
    bool RemoveTask(const Action<>& taskToRemove);
    /// Stops the countdown of the first task carrying the callback; answers whether there was one.
    bool PauseTask(const Action<>& taskToRemove);
    /// Resumes the countdown of the first task carrying the callback.
    bool ResumeTask(const Action<>& taskToRemove);
    void ClearAllTask();

    /// The live tasks in the order they were added.
    const std::vector<std::shared_ptr<TimeTask>>& tasks() const { return taskList; }

protected:
    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;

private:
    std::shared_ptr<TimeTask> find(const Action<>& action) const;

    std::vector<std::shared_ptr<TimeTask>> taskList;
    std::vector<std::shared_ptr<TimeTask>> willRemove;  // dropped at the end of the current pass
    bool m_listsDropped = false;                        // set on destruction: ticks do nothing
};

}  // namespace game
