// Timed routines: C++20 coroutines hosted by a component and resumed by the frame loop.
//
//   rt::Routine fade() { co_await rt::WaitSeconds{0.5f}; ...; co_await rt::NextFrame{}; }
//   startRoutine(fade());
//
// g++ 12 destroys twice a temporary that is made by aggregate initialization (every lambda, and
// every struct without a constructor) when it stands in a co_await expression: it copies the
// temporary's bytes into the coroutine frame and destroys both copies after the routine resumes.
// For a temporary that owns something (a lambda capturing a shared_ptr or a Ref) that is a double
// free. So nothing that owns something is made by aggregate initialization inside a co_await:
// WaitUntil takes such a condition only by name (it refuses one made in place), and a lambda or
// a struct passed to a nested routine is named before the co_await too.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace rt {

using RoutineId = uint64_t;

/// Waits game time; ends on the first frame at which the time has passed (measured on the
/// world's clock from the end of the frame it began in), and never in the frame it began.
/// (Owns nothing, so it is safe as a temporary.)
struct WaitSeconds {
    float seconds;
};
/// Waits until the next frame.
struct NextFrame {};

/// A condition that WaitUntil may take in place: one that owns nothing (a lambda capturing
/// references, raw pointers or numbers), or any condition given by name.
template <class F>
concept SafeWaitCondition = std::is_invocable_r_v<bool, F&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

/// Waits until the condition holds; checked once per frame from the next frame on.
///
///   co_await rt::WaitUntil{[&load] { return load->done(); }};   // owns nothing: in place
///   auto closed = [door = rt::Ref<rt::Object>(door)] { return !door; };
///   co_await rt::WaitUntil{closed};                              // owns a Ref: by name
class WaitUntil {
public:
    /// Copies (or, owning nothing, moves) the condition; see the note at the top of this file for
    /// why a condition that owns something is refused unless it is named.
    template <class F>
    requires SafeWaitCondition<F> WaitUntil(F&& condition)
        : m_condition(std::forward<F>(condition)) {}

    /// Whether the condition holds now (an empty one always does); may throw what the condition
    /// throws.
    bool ready() const { return !m_condition || m_condition(); }

private:
    std::function<bool()> m_condition;
};

/// Waits for an event that is announced from outside the routines, such as the end of a tween:
/// `arm` is called once as the wait begins and is handed the call that ends the wait, which
/// resumes the routine at once, in the frame and at the moment of the event. `over` is checked
/// as the wait begins and then once per frame, for an event that will never be announced (a
/// tween killed without completing). Made by a function, never in place (see the note above).
class WaitEvent {
public:
    WaitEvent(std::function<void(std::function<void()> wake)> arm, std::function<bool()> over)
        : m_arm(std::move(arm)), m_over(std::move(over)) {}

    /// Whether the event can no longer come, or has come already.
    bool over() const { return !m_over || m_over(); }
    /// Hands `wake` to whoever announces the event.
    void arm(std::function<void()> wake) const {
        if (m_arm) m_arm(std::move(wake));
    }

private:
    std::function<void(std::function<void()>)> m_arm;
    std::function<bool()> m_over;
};

// A routine starts suspended: one that is neither awaited nor handed to a scheduler never runs,
// hence [[nodiscard]].
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// What a suspended routine waits for.
    using Wait =
        std::variant<std::monostate, WaitSeconds, NextFrame, WaitUntil, RoutineId, WaitEvent>;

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
        /// Resumes when the event is announced, or from the next frame on once it is over.
        Awaiter await_transform(WaitEvent w);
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
