// Timed routines: C++20 coroutines hosted by a component and resumed by the frame loop.
//
//   rt::Routine fade() { co_await rt::WaitSeconds{0.5f}; ...; co_await rt::NextFrame{}; }
//   startRoutine(fade());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace rt {

using RoutineId = uint64_t;

/// Waits game time; ends on the first frame at which the time has passed (measured on the
/// world's clock from the end of the frame it began in), and never in the frame it began.
struct WaitSeconds {
    float seconds;
};
/// Waits until the next frame.
struct NextFrame {};
/// Waits until the condition holds; checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// What a suspended routine waits for.
    using Wait = std::variant<std::monostate, WaitSeconds, NextFrame, WaitUntil, RoutineId>;

    struct promise_type {
        Wait wait;
        uint64_t waitFrame = 0;  // frame in which the current wait began
        /// World time at which a WaitSeconds began counting; NaN until its first check.
        double waitStart = 0;
        class RoutineScheduler* scheduler = nullptr;
        RoutineId id = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(NextFrame w);
        Awaiter await_transform(WaitUntil w);
        /// Runs a nested routine under the same host and resumes, in the same frame, when it
        /// has finished.
        Awaiter await_transform(Routine child);
    };

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

}  // namespace rt
