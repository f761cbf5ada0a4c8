// The tween service: tween and sequence playback, loops, eases and the tween makers.
#include "platform/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <numeric>
#include <type_traits>
#include <utility>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"

namespace rt {

namespace {

// Times closer than this count as equal, so that frame times summed in floating point reach the
// end of a tween in the frame in which they should.
constexpr double kEps = 1e-6;
// A tiny looping tween stepped by a huge frame time plays at most this many repeats in one frame;
// the repeats beyond are skipped.
constexpr int kMaxCyclesPerStep = 1000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void fire(const std::function<void()>& callback) {
    if (!callback) return;
    // A copy, so that a callback may replace itself while it runs.
    auto call = callback;
    try {
        call();
    } catch (const std::exception& ex) {
        log::error(std::string("tween callback failed: ") + ex.what());
    } catch (...) {
        log::error("tween callback failed with an unknown exception");
    }
}

// Guards a duration or delay handed in by game code: negative or not a number becomes 0.
float checkedSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    log::error(std::string("tween: bad ") + what + " " + std::to_string(seconds) + ", using 0");
    return 0;
}

// Interpolation that is exact at both ends (a at e = 0, b at e = 1).
float mix(float a, float b, float e) {
    return a * (1 - e) + b * e;
}
Vec2 mix(Vec2 a, Vec2 b, float e) {
    return {mix(a.x, b.x, e), mix(a.y, b.y, e)};
}
Vec3 mix(Vec3 a, Vec3 b, float e) {
    return {mix(a.x, b.x, e), mix(a.y, b.y, e), mix(a.z, b.z, e)};
}
Color mix(Color a, Color b, float e) {
    return {mix(a.r, b.r, e), mix(a.g, b.g, e), mix(a.b, b.b, e), mix(a.a, b.a, e)};
}

// v + (to - from) * times: where repeat number `times` of an incremental tween goes.
float shift(float v, float from, float to, float times) {
    return v + (to - from) * times;
}
Vec2 shift(Vec2 v, Vec2 from, Vec2 to, float times) {
    return {shift(v.x, from.x, to.x, times), shift(v.y, from.y, to.y, times)};
}
Vec3 shift(Vec3 v, Vec3 from, Vec3 to, float times) {
    return {shift(v.x, from.x, to.x, times), shift(v.y, from.y, to.y, times),
            shift(v.z, from.z, to.z, times)};
}
Color shift(Color v, Color from, Color to, float times) {
    return {shift(v.r, from.r, to.r, times), shift(v.g, from.g, to.g, times),
            shift(v.b, from.b, to.b, times), shift(v.a, from.a, to.a, times)};
}

}  // namespace

float easeValue(Ease ease, float t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = -2 * t + 2;
            return 1 - u * u * u / 2;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::OutBounce: {
            // Four falling parabolas, each bounce lower than the last.
            constexpr float k = 7.5625f, d = 2.75f;
            if (t < 1 / d) return k * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return k * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return k * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return k * t * t + 0.984375f;
        }
    }
    return t;
}

namespace detail {

/// One playing tween or sequence. The service owns the cores that play on their own; a sequence
/// owns the cores placed in it.
class TweenCore {
public:
    /// Something the tween lives with: an object, or a component it acts through.
    struct Anchor {
        const void* raw;  // identity, still comparable after the target is freed
        std::weak_ptr<const void> ref;
    };

    TweenCore(Object& anchor, const void* key, float duration)
        : m_duration(checkedSeconds(duration, "duration")) {
        addAnchor(anchor);
        m_keys.push_back(key ? key : &anchor);
    }
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    virtual bool isSequence() const { return false; }

    /// Ended: completed, killed, or inside a sequence that has ended.
    bool ended() const { return m_ended || (m_parent && m_parent->ended()); }
    bool nested() const { return m_parent != nullptr; }
    bool anchorsAlive() const {
        for (auto& a : m_anchors)
            if (a.ref.expired()) return false;
        return true;
    }
    bool anchoredTo(const void* target) const {
        for (auto& a : m_anchors)
            if (a.raw == target) return true;
        return false;
    }
    bool anchoredToAny(const std::unordered_set<const void*>& set) const {
        for (auto& a : m_anchors)
            if (set.count(a.raw)) return true;
        return false;
    }
    bool hasKey(const void* key) const {
        return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
    }

    // --- settings -------------------------------------------------------------------------------
    void setEase(Ease e) { m_ease = e; }
    void setLoops(int count, LoopType type) {
        if (layoutLocked("loops")) return;
        if (count == 0 || count < -1) {
            log::error("tween: bad loop count " + std::to_string(count) + ", playing once");
            count = 1;
        }
        m_loops = count;
        m_loopType = type;
    }
    void setDelay(float seconds) {
        if (layoutLocked("delay")) return;
        m_delay = checkedSeconds(seconds, "delay");
    }
    void setOnComplete(std::function<void()> callback) { m_onComplete = std::move(callback); }
    void addCompletionListener(std::function<void()> callback) {
        m_listeners.push_back(std::move(callback));
    }
    void setId(std::string id) { m_id = std::move(id); }
    const std::string& id() const { return m_id; }
    void setTimeScale(float scale) { m_timeScale = std::isfinite(scale) ? scale : 0; }
    float timeScale() const { return m_timeScale; }

    /// Ends the tween where it is, without its completion.
    void kill() {
        m_ended = true;
        ++m_generation;
    }

    /// Back to the beginning, delay included; values go back to the first start values.
    void restart() {
        if (m_started) rewind();
        m_position = 0;
        m_delayElapsed = 0;
        m_cycle = 0;
        m_freshCycle = true;
        ++m_generation;
    }

    // --- playing on its own ----------------------------------------------------------------------
    /// Advances by `dt` (> 0) seconds of the tween's own time.
    void step(double dt) {
        if (m_delayElapsed < m_delay) {
            m_delayElapsed += dt;
            if (m_delayElapsed < m_delay - kEps) return;
            dt = std::max(0.0, m_delayElapsed - m_delay);
            m_delayElapsed = m_delay;
        }
        if (!m_started) {
            m_started = true;
            begin();
        }
        advanceTo(m_position + dt);
    }

    // --- playing inside a sequence ---------------------------------------------------------------
    /// Time from the item's place in its sequence to its end: delay plus all loops.
    double span() const { return m_delay + m_duration * std::max(m_loops, 1); }
    void placeIn(TweenCore* parent) { m_parent = parent; }
    /// Fixes what the sequence needs from this item before it first runs.
    void lockForSequence() {
        if (m_loops < 0) {
            log::error("tween: an endless tween inside a sequence plays once");
            m_loops = 1;
        }
    }
    /// Shows the item `t` seconds after its place in the sequence (delay included). `offset`
    /// counts the sequence's incremental repeats.
    void renderNested(double t, int offset) {
        m_offset = offset;
        if (t < m_delay - kEps) {
            if (m_started) renderCycle(0, 0);
            return;
        }
        if (!m_started) {
            m_started = true;
            begin();
        }
        double p = std::clamp(t - m_delay, 0.0, m_duration * m_loops);
        int cycle = 0;
        // Most tweens in sequences play once: no repeat to find (this runs for every item under
        // way on every frame).
        if (m_loops > 1 && m_duration > kEps)
            cycle = std::min(static_cast<int>(std::floor((p + kEps) / m_duration)), m_loops - 1);
        renderCycle(cycle, std::clamp(p - cycle * m_duration, 0.0, m_duration));
    }
    /// Puts a started item back to its first start values.
    void rewindNested() {
        if (m_started) rewind();
    }
    const std::function<void()>& onCompleteCallback() const { return m_onComplete; }
    const std::vector<Anchor>& anchors() const { return m_anchors; }
    /// Makes the tween end quietly when `a` is gone, as it does with its object.
    void addAnchor(const Anchor& a) {
        if (!anchoredTo(a.raw)) m_anchors.push_back(a);
    }
    void addAnchor(Object& o) { addAnchor({&o, o.sharedSelf()}); }
    const std::vector<const void*>& keys() const { return m_keys; }
    bool started() const { return m_started; }
    uint32_t generation() const { return m_generation; }
    bool ownEnded() const { return m_ended; }

protected:
    /// The tween first runs: read start values (a sequence lays out its items).
    virtual void begin() = 0;
    /// Shows repeat `cycle` at `time` seconds into it, coming from `from` seconds into it
    /// (`fresh`: the repeat has just begun).
    virtual void playCycle(int cycle, double from, double time, bool fresh) {
        renderCycle(cycle, time);
    }
    /// Shows repeat `cycle` at `time` seconds into it.
    virtual void renderCycle(int cycle, double time) {
        double f = m_duration > kEps ? time / m_duration : 1.0;
        if (m_loopType == LoopType::Yoyo && cycle % 2 == 1) f = 1 - f;
        int times = (m_loopType == LoopType::Incremental ? cycle : 0) + m_offset;
        apply(static_cast<float>(f), times);
    }
    /// Sets the value at linear progress `f` (0 .. 1), shifted by `times` whole changes.
    virtual void apply(float f, int times) {}
    /// Shows the first start values again.
    virtual void rewind() { renderCycle(0, 0); }
    /// A new repeat of a restart loop begins.
    virtual void beginRestartCycle() {}

    bool layoutLocked(const char* what) const {
        if (!m_parent || !parentStarted()) return false;
        log::error(std::string("tween: ") + what +
                   " of a tween in a running sequence cannot change");
        return true;
    }
    bool parentStarted() const { return m_parent && m_parent->started(); }

    void advanceTo(double target) {
        const uint32_t generation = m_generation;
        auto interrupted = [&] { return m_generation != generation || m_ended; };
        const bool endless = m_loops < 0;
        if (m_duration <= kEps) {
            // Nothing to spread over time: one pass straight to the end, whatever the loops.
            if (endless) log::error("tween: an endless tween of no length plays once");
            playCycle(0, 0, m_duration, m_freshCycle);
            m_freshCycle = false;
            if (interrupted()) return;
            complete();
            return;
        }
        const double total = endless ? kInfinity : m_duration * m_loops;
        if (target > total - kEps) target = total;
        int guard = 0;
        while (true) {
            double cycleStart = m_cycle * m_duration;
            bool last = !endless && m_cycle == m_loops - 1;
            if (last || target < cycleStart + m_duration - kEps) {
                playCycle(m_cycle, m_position - cycleStart,
                          std::min(target - cycleStart, m_duration), m_freshCycle);
                m_freshCycle = false;
                if (interrupted()) return;
                m_position = target;
                break;
            }
            playCycle(m_cycle, m_position - cycleStart, m_duration, m_freshCycle);
            m_freshCycle = false;
            if (interrupted()) return;
            ++m_cycle;
            if (++guard > kMaxCyclesPerStep) {
                int skipTo = static_cast<int>(std::floor((target + kEps) / m_duration));
                if (!endless) skipTo = std::min(skipTo, m_loops - 1);
                m_cycle = std::max(m_cycle, skipTo);
            }
            m_position = m_cycle * m_duration;
            m_freshCycle = true;
            if (m_loopType == LoopType::Restart) beginRestartCycle();
        }
        if (!endless && m_position >= total) complete();
    }

    void complete() {
        m_ended = true;
        fire(m_onComplete);
        // Taken out first: a listener may make new tweens, or end with the last owner of this.
        auto listeners = std::exchange(m_listeners, {});
        for (auto& listener : listeners) fire(listener);
    }

    Ease m_ease = Ease::OutQuad;
    double m_duration;
    double m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    int m_offset = 0;  // incremental repeats of the enclosing sequence

private:
    friend class SequenceCore;

    float m_timeScale = 1;
    std::string m_id;
    std::function<void()> m_onComplete;
    std::vector<std::function<void()>> m_listeners;  // told of the completion after m_onComplete
    std::vector<Anchor> m_anchors;    // what the tween ends with when it is destroyed
    std::vector<const void*> m_keys;  // what killTweensOf(key) matches
    TweenCore* m_parent = nullptr;    // the sequence that plays this tween, if any

    double m_delayElapsed = 0;
    double m_position = 0;  // seconds played since the delay, all repeats together
    int m_cycle = 0;        // the repeat being played
    bool m_freshCycle = true;
    bool m_started = false;
    bool m_ended = false;
    uint32_t m_generation = 0;  // changes on kill and restart, so that a running pass stops
};

/// A timeline of tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    explicit SequenceCore(Object& owner) : TweenCore(owner, nullptr, 0) { m_ease = Ease::Linear; }

    bool isSequence() const override { return true; }

    void append(std::shared_ptr<TweenCore> tween) { add(std::move(tween), {}, -1); }
    void insert(double time, std::shared_ptr<TweenCore> tween) { add(std::move(tween), {}, time); }
    void appendCallback(std::function<void()> callback) { add(nullptr, std::move(callback), -1); }
    void appendInterval(double seconds) {
        if (!canBuild()) return;
        m_ops.push_back({nullptr, {}, Op::Interval, seconds});
    }
    bool canBuild() const {
        if (!started()) return true;
        log::error("tween: a sequence cannot change once it runs");
        return false;
    }
    void adopt(TweenCore& tween) {
        for (auto& a : tween.anchors()) addAnchor(a);
        for (const void* k : tween.keys())
            if (!hasKey(k)) m_keys.push_back(k);
    }

protected:
    void begin() override {
        // Lay the items out on the time axis.
        double length = 0;
        for (auto& op : m_ops) {
            switch (op.kind) {
                case Op::Append:
                case Op::Insert: {
                    double start = op.kind == Op::Append ? length : op.time;
                    double end = start;
                    if (op.tween) {
                        op.tween->lockForSequence();
                        end = start + op.tween->span();
                    }
                    m_items.push_back({op.tween, std::move(op.callback), start, end});
                    length = std::max(length, end);
                    break;
                }
                case Op::Interval:
                    length += op.time;
                    break;
            }
        }
        m_ops.clear();
        m_duration = length;
        m_byEnd.resize(m_items.size());
        std::iota(m_byEnd.begin(), m_byEnd.end(), size_t{0});
        m_byStartDesc.assign(m_byEnd.rbegin(), m_byEnd.rend());
        std::stable_sort(m_byEnd.begin(), m_byEnd.end(),
                         [&](size_t a, size_t b) { return m_items[a].end < m_items[b].end; });
        std::stable_sort(m_byStartDesc.begin(), m_byStartDesc.end(),
                         [&](size_t a, size_t b) { return m_items[a].start > m_items[b].start; });
    }

    void playCycle(int cycle, double from, double time, bool fresh) override {
        const bool backward = m_loopType == LoopType::Yoyo && cycle % 2 == 1;
        const int times = m_loopType == LoopType::Incremental ? cycle : 0;
        auto timeline = [&](double t) {
            double f = m_duration > kEps ? t / m_duration : 1.0;
            if (backward) f = 1 - f;
            return m_duration * easeValue(m_ease, static_cast<float>(f));
        };
        // The first forward pass, and every pass of a restart or incremental loop, also plays
        // what sits at its very beginning; a forward pass after a yoyo's way back does not, since
        // the way back has just played it.
        bool edge = fresh && !backward && (m_loopType != LoopType::Yoyo || cycle == 0);
        double a = edge ? -kInfinity : timeline(from);
        double b = timeline(time);
        if (b >= a)
            playForward(a, b, times);
        else
            playBackward(a, b, times);
    }

    void renderCycle(int cycle, double time) override { playCycle(cycle, time, time, false); }

    void rewind() override {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (it->tween) it->tween->rewindNested();
    }

    void beginRestartCycle() override { rewind(); }

private:
    struct Op {
        enum Kind { Append, Insert, Interval };
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        Kind kind;
        double time;  // insert: the place; interval: the length
    };
    struct Item {
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        double start, end;
    };

    void add(std::shared_ptr<TweenCore> tween, std::function<void()> callback, double at) {
        if (!canBuild()) return;
        if (tween) {
            tween->placeIn(this);
            adopt(*tween);
        }
        m_ops.push_back({std::move(tween), std::move(callback), at < 0 ? Op::Append : Op::Insert,
                         std::max(at, 0.0)});
    }

    // Plays the timeline from a to b (a < b): everything that ends in (a, b] is brought to its
    // end, in the order of the end times, then what is still under way is shown at b.
    void playForward(double a, double b, int times) {
        const uint32_t generation = this->generation();
        auto interrupted = [&] { return this->generation() != generation || ownEnded(); };
        for (size_t i : m_byEnd) {
            Item& item = m_items[i];
            if (item.end > b + kEps) break;
            if (item.end <= a + kEps) continue;
            if (item.tween) {
                item.tween->renderNested(item.end - item.start, times);
                fire(item.tween->onCompleteCallback());
            } else {
                fire(item.callback);
            }
            if (interrupted()) return;
        }
        for (Item& item : m_items)
            if (item.tween && item.start <= b + kEps && item.end > b + kEps)
                item.tween->renderNested(b - item.start, times);
    }

    // Plays the timeline back from a to b (a > b): everything that starts in [b, a) goes back to
    // its start, latest first, and callbacks there fire; what is still under way is shown at b.
    void playBackward(double a, double b, int times) {
        const uint32_t generation = this->generation();
        auto interrupted = [&] { return this->generation() != generation || ownEnded(); };
        for (size_t i : m_byStartDesc) {
            Item& item = m_items[i];
            if (item.start < b - kEps) break;
            if (item.start >= a - kEps) continue;
            if (item.tween) {
                item.tween->rewindNested();
            } else {
                fire(item.callback);
                if (interrupted()) return;
            }
        }
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (it->tween && it->tween->started() && it->start < b - kEps && it->end >= b - kEps)
                it->tween->renderNested(b - it->start, times);
    }

    std::vector<Op> m_ops;  // the building steps, laid out when the sequence first runs
    std::vector<Item> m_items;
    std::vector<size_t> m_byEnd;        // item indices by end time (ties: insertion order)
    std::vector<size_t> m_byStartDesc;  // item indices by start time, latest first
};

namespace {

// How a tween reads and writes the value it animates.
struct LocalPosition {
    Object* o;
    Vec3 get() const { return o->localPosition(); }
    void set(Vec3 v) const { o->setLocalPosition(v); }
};
struct WorldPosition {
    Object* o;
    Vec3 get() const { return o->position(); }
    void set(Vec3 v) const { o->setPosition(v); }
};
struct LocalScale {
    Object* o;
    Vec3 get() const { return o->localScale(); }
    void set(Vec3 v) const { o->setLocalScale(v); }
};
struct LocalEuler {
    Object* o;
    Vec3 get() const { return o->localEulerAngles(); }
    void set(Vec3 v) const { o->setLocalEulerAngles(v); }
};
template <class V>
struct Property {
    std::function<V()> getter;
    std::function<void(V)> setter;
    V get() const { return getter(); }
    void set(V v) const { setter(v); }
};

enum Axes : unsigned { AxisX = 1, AxisY = 2, AxisZ = 4, AllAxes = 7 };

/// A value moving from where it is when the tween starts to a fixed end value.
template <class V, class Access>
class PropertyTween : public TweenCore {
public:
    PropertyTween(Object& anchor, const void* key, Access access, V to, float duration,
                  unsigned axes = AllAxes)
        : TweenCore(anchor, key, duration), m_access(std::move(access)), m_to(to), m_axes(axes) {}

protected:
    void begin() override { m_from = m_access.get(); }

    void apply(float f, int times) override {
        V v = mix(m_from, m_to, easeValue(m_ease, f));
        if (times) v = shift(v, m_from, m_to, static_cast<float>(times));
        if constexpr (std::is_same_v<V, Vec3>) {
            if (m_axes != AllAxes) {
                // Only the tween's own axes: another tween may move the others meanwhile.
                Vec3 now = m_access.get();
                if (!(m_axes & AxisX)) v.x = now.x;
                if (!(m_axes & AxisY)) v.y = now.y;
                if (!(m_axes & AxisZ)) v.z = now.z;
            }
        }
        m_access.set(v);
    }

    Access m_access;
    V m_from{};
    V m_to;
    unsigned m_axes;
};

/// Local Euler angles: the shorter way per axis, or through the whole angle beyond -360 .. 360.
class RotateTween : public PropertyTween<Vec3, LocalEuler> {
public:
    using PropertyTween::PropertyTween;

protected:
    void begin() override {
        Vec3 now = m_access.get();
        bool whole = std::abs(m_to.x) > 360 || std::abs(m_to.y) > 360 || std::abs(m_to.z) > 360;
        if (whole) {
            m_from = now;
            return;
        }
        // Start from the angle equal to the current one that lies within half a turn of the
        // target, so that the tween ends exactly on the target angle.
        auto near = [](float from, float to) {
            float d = std::remainder(to - from, 360.0f);  // -180 .. 180
            return to - d;
        };
        m_from = {near(now.x, m_to.x), near(now.y, m_to.y), near(now.z, m_to.z)};
    }
};

/// Jumps to a local position: x and z straight over the whole time, y with one parabola of
/// height `power` per jump on top of an out-quad move to the end height.
class JumpTween : public TweenCore {
public:
    JumpTween(Object& o, Vec3 to, float power, int jumps, float duration)
        : TweenCore(o, nullptr, duration), m_object(&o), m_to(to), m_power(power), m_jumps(jumps) {}

protected:
    void begin() override { m_from = m_object->localPosition(); }

    void apply(float f, int times) override {
        float s = easeValue(m_ease, f);
        float jumpsDone = s * static_cast<float>(m_jumps);
        float g = jumpsDone - std::floor(jumpsDone);
        Vec3 p{mix(m_from.x, m_to.x, s), mix(m_from.y, m_to.y, easeValue(Ease::OutQuad, s)),
               mix(m_from.z, m_to.z, s)};
        p.y += 4 * m_power * g * (1 - g);
        if (times) p = shift(p, m_from, m_to, static_cast<float>(times));
        m_object->setLocalPosition(p);
    }

    Object* m_object;
    Vec3 m_from;
    Vec3 m_to;
    float m_power;
    int m_jumps;
};

/// Swings through waypoints drawn when the shake is made and ends on its start value.
template <class Access>
class ShakeTween : public TweenCore {
public:
    ShakeTween(Object& o, Access access, float duration, std::vector<Vec3> offsets,
               std::vector<float> ends, bool snapping)
        : TweenCore(o, nullptr, duration),
          m_access(access),
          m_offsets(std::move(offsets)),
          m_ends(std::move(ends)),
          m_snapping(snapping) {
        m_ease = Ease::Linear;
    }

protected:
    void begin() override { m_from = m_access.get(); }

    void apply(float f, int) override {
        size_t k =
            static_cast<size_t>(std::lower_bound(m_ends.begin(), m_ends.end(), f) - m_ends.begin());
        k = std::min(k, m_ends.size() - 1);
        float segStart = k ? m_ends[k - 1] : 0.0f;
        float segLength = m_ends[k] - segStart;
        float local = segLength > 0 ? (f - segStart) / segLength : 1.0f;
        Vec3 prev = k ? m_offsets[k - 1] : Vec3{};
        Vec3 offset = mix(prev, m_offsets[k], easeValue(m_ease, local));
        if (m_snapping) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
        m_access.set(m_from + offset);
    }

    Access m_access;
    Vec3 m_from;
    std::vector<Vec3> m_offsets;  // waypoint i, relative to the start; the last one is zero
    std::vector<float> m_ends;    // progress (0 .. 1) at which each waypoint is reached
    bool m_snapping;
};

}  // namespace
}  // namespace detail

// --- handles -----------------------------------------------------------------------------------

template <class Self>
detail::TweenCore* TweenControls<Self>::core() const {
    auto p = m_core.lock();
    // The owner (service or sequence) keeps the core alive for as long as it is not ended.
    return p && !p->ended() ? p.get() : nullptr;
}

template <class Self>
bool TweenControls<Self>::active() const {
    return core() != nullptr;
}

template <class Self>
Self& TweenControls<Self>::ease(Ease ease) {
    if (auto* c = core()) c->setEase(ease);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::loops(int count, LoopType type) {
    if (auto* c = core()) c->setLoops(count, type);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::delay(float seconds) {
    if (auto* c = core()) c->setDelay(seconds);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::onComplete(std::function<void()> callback) {
    if (auto* c = core()) c->setOnComplete(std::move(callback));
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::addOnComplete(std::function<void()> callback) {
    if (auto* c = core()) {
        if (c->nested())
            log::error("tween: a tween inside a sequence tells its end only as its sequence ends");
        else
            c->addCompletionListener(std::move(callback));
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::id(std::string id) {
    if (auto* c = core()) c->setId(std::move(id));
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::timeScale(float scale) {
    if (auto* c = core()) c->setTimeScale(scale);
    return static_cast<Self&>(*this);
}

template <class Self>
float TweenControls<Self>::timeScale() const {
    auto* c = core();
    return c ? c->timeScale() : 0.0f;
}

template <class Self>
void TweenControls<Self>::restart() {
    auto* c = core();
    if (!c) return;
    if (c->nested()) {
        log::error("tween: a tween inside a sequence restarts with its sequence");
        return;
    }
    c->restart();
}

template <class Self>
void TweenControls<Self>::kill() {
    auto* c = core();
    if (!c) return;
    if (c->nested()) {
        log::error("tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    c->kill();
}

template class TweenControls<Tween>;
template class TweenControls<Sequence>;

namespace {

// The sequence core behind a handle, or nullptr when the sequence has ended.
detail::SequenceCore* sequenceCore(detail::TweenCore* c) {
    return c && c->isSequence() ? static_cast<detail::SequenceCore*>(c) : nullptr;
}

// The core to place into a sequence, or nullptr (logged) when it cannot go there.
std::shared_ptr<detail::TweenCore> placeable(const std::weak_ptr<detail::TweenCore>& weak,
                                             const detail::SequenceCore& into) {
    auto t = weak.lock();
    if (!t || t->ended()) {
        log::error("tween: cannot place a tween that has ended into a sequence");
        return nullptr;
    }
    if (t.get() == &into || t->isSequence()) {
        log::error("tween: a sequence cannot be placed into a sequence");
        return nullptr;
    }
    if (t->nested()) {
        log::error("tween: the tween is already in a sequence");
        return nullptr;
    }
    if (t->started()) {
        log::error("tween: a tween that has already run cannot join a sequence");
        return nullptr;
    }
    return t;
}

}  // namespace

Sequence& Sequence::append(const Tween& tween) {
    auto* s = sequenceCore(core());
    if (!s) {
        // The sequence has ended: the tween meant for it must not play on its own.
        if (auto t = tween.m_core.lock(); t && !t->nested()) t->kill();
        return *this;
    }
    if (!s->canBuild()) return *this;
    if (auto t = placeable(tween.m_core, *s)) s->append(std::move(t));
    return *this;
}

Sequence& Sequence::insert(float time, const Tween& tween) {
    auto* s = sequenceCore(core());
    if (!s) {
        if (auto t = tween.m_core.lock(); t && !t->nested()) t->kill();
        return *this;
    }
    if (!s->canBuild()) return *this;
    if (auto t = placeable(tween.m_core, *s)) s->insert(checkedSeconds(time, "insert time"), t);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (auto* s = sequenceCore(core())) s->appendInterval(checkedSeconds(seconds, "interval"));
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (auto* s = sequenceCore(core())) s->appendCallback(std::move(callback));
    return *this;
}

// --- the service -------------------------------------------------------------------------------

TweenService::TweenService(World& world) : m_world(world) {}

TweenService::~TweenService() = default;

std::weak_ptr<detail::TweenCore> TweenService::add(std::shared_ptr<detail::TweenCore> core) {
    flushDestroyed();
    std::weak_ptr<detail::TweenCore> weak = core;
    (m_ticking ? m_added : m_active).push_back(std::move(core));
    return weak;
}

void TweenService::tick(Phase phase) {
    if (phase != Phase::Tweens) return;
    flushDestroyed();
    const float dt = m_world.time().deltaTime;
    if (dt > 0) {
        m_ticking = true;
        // New tweens made by callbacks go to m_added, so the list stays put while it runs.
        for (auto& c : m_active) {
            if (c->ended() || c->nested()) continue;
            if (!c->anchorsAlive()) {
                c->kill();  // safe mode: the target is gone, end quietly
                continue;
            }
            float scale = c->timeScale();
            if (!(scale > 0)) continue;
            try {
                c->step(static_cast<double>(dt) * scale);
            } catch (const std::exception& ex) {
                log::error(std::string("tween failed and was stopped: ") + ex.what());
                c->kill();
            } catch (...) {
                log::error("tween failed with an unknown exception and was stopped");
                c->kill();
            }
        }
        m_ticking = false;
    }
    compact();
}

void TweenService::compact() {
    std::erase_if(m_active, [](auto& c) { return c->ended() || c->nested(); });
    for (auto& c : m_added)
        if (!c->ended() && !c->nested()) m_active.push_back(std::move(c));
    m_added.clear();
}

void TweenService::objectDestroyed(Object& object) {
    // Handled in one pass before the service next does anything, and before any new tween can
    // reuse the freed object's address.
    m_destroyed.insert(&object);
}

void TweenService::flushDestroyed() {
    if (m_destroyed.empty()) return;
    auto quiet = [&](auto& list) {
        for (auto& c : list)
            if (!c->ended() && c->anchoredToAny(m_destroyed)) c->kill();
    };
    quiet(m_active);
    quiet(m_added);
    m_destroyed.clear();
}

template <class Pred>
int TweenService::killWhere(Pred pred) {
    flushDestroyed();
    int count = 0;
    auto scan = [&](auto& list) {
        for (auto& c : list)
            if (!c->ended() && !c->nested() && pred(*c)) {
                c->kill();
                ++count;
            }
    };
    scan(m_active);
    scan(m_added);
    return count;
}

int TweenService::kill(std::string_view id) {
    if (id.empty()) return 0;
    return killWhere([&](const detail::TweenCore& c) { return c.id() == id; });
}

int TweenService::killTweensOf(const Object& object) {
    return killWhere([&](const detail::TweenCore& c) { return c.anchoredTo(&object); });
}

int TweenService::killTweensOf(const void* key) {
    if (!key) return 0;
    return killWhere([&](const detail::TweenCore& c) { return c.hasKey(key); });
}

size_t TweenService::activeCount() const {
    size_t n = 0;
    for (auto& c : m_active) n += !c->ended() && !c->nested();
    for (auto& c : m_added) n += !c->ended() && !c->nested();
    return n;
}

// --- makers ------------------------------------------------------------------------------------

namespace tween {

TweenService* serviceOf(const Object& object) {
    auto* s = object.world().findSystem<TweenService>();
    if (!s) log::error("tween: the world of '" + object.name() + "' has no tween service");
    assert(s && "tween service not installed in this world");
    return s;
}

namespace {

template <class Core, class... A>
std::weak_ptr<detail::TweenCore> start(Object& object, A&&... args) {
    TweenService* s = serviceOf(object);
    if (!s) return {};
    return s->add(std::make_shared<Core>(object, std::forward<A>(args)...));
}

template <class Access>
Tween vectorTween(Object& o, Vec3 to, float duration, unsigned axes) {
    using Core = detail::PropertyTween<Vec3, Access>;
    return Tween(start<Core>(o, nullptr, Access{&o}, to, duration, axes));
}

template <class V>
Tween propertyTween(Object& owner, std::function<V()> get, std::function<void(V)> set, V to,
                    float duration, const void* key) {
    if (!get || !set) {
        log::error("tween: a property tween of '" + owner.name() + "' needs a getter and a setter");
        return {};
    }
    using Core = detail::PropertyTween<V, detail::Property<V>>;
    return Tween(start<Core>(owner, key, detail::Property<V>{std::move(get), std::move(set)}, to,
                             duration, detail::AllAxes));
}

template <class V>
Tween componentTween(Component& owner, std::function<V()> get, std::function<void(V)> set, V to,
                     float duration, const void* key) {
    Object& o = owner.object();
    if (!get || !set) {
        log::error("tween: a property tween of '" + o.name() + "' needs a getter and a setter");
        return {};
    }
    TweenService* s = serviceOf(o);
    if (!s) return {};
    using Core = detail::PropertyTween<V, detail::Property<V>>;
    auto core = std::make_shared<Core>(o, key ? key : &owner,
                                       detail::Property<V>{std::move(get), std::move(set)}, to,
                                       duration, detail::AllAxes);
    core->addAnchor({&owner, std::static_pointer_cast<const void>(owner.sharedSelf())});
    return Tween(s->add(std::move(core)));
}

// Waypoint offsets and the progress at which each is reached, drawn from `random`.
void shakePath(Random& random, float duration, Vec3 strength, int vibrato, float randomness,
               bool snapping, bool fadeOut, std::vector<Vec3>& offsets, std::vector<float>& ends) {
    // The small allowance keeps 10 x 0.7 s at 7 swings despite rounding.
    int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration + 1e-4f));
    float length = strength.length();
    // A strength on z alone (a rotation shake) swings along z, to the side of the direction's x.
    bool zOnly = strength.x == 0 && strength.y == 0;
    Vec3 limit{std::abs(strength.x), std::abs(strength.y), std::abs(strength.z)};
    float angle = random.range(0.0f, 360.0f);
    offsets.resize(n);
    ends.resize(n);
    double weightSum = fadeOut ? n * (n + 1) / 2.0 : n;
    double weightDone = 0;
    for (int i = 0; i < n; ++i) {
        weightDone += fadeOut ? i + 1 : 1;
        ends[i] = i == n - 1 ? 1.0f : static_cast<float>(weightDone / weightSum);
        if (i == n - 1) {
            offsets[i] = {};
            break;
        }
        if (i > 0) angle += 180 + random.range(-randomness, randomness);
        float magnitude = fadeOut ? length * (1 - static_cast<float>(i) / n) : length;
        float rad = angle * std::numbers::pi_v<float> / 180;
        Vec3 dir = zOnly ? Vec3{0, 0, std::cos(rad)} : Vec3{std::cos(rad), std::sin(rad), 0};
        Vec3 v = dir * magnitude;
        v = {std::clamp(v.x, -limit.x, limit.x), std::clamp(v.y, -limit.y, limit.y),
             std::clamp(v.z, -limit.z, limit.z)};
        float l = v.length();
        if (l > 0) v = v * (magnitude / l);
        if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        offsets[i] = v;
    }
}

template <class Access>
Tween shake(Object& o, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
    TweenService* s = serviceOf(o);
    if (!s) return {};
    duration = checkedSeconds(duration, "duration");
    std::vector<Vec3> offsets;
    std::vector<float> ends;
    shakePath(s->shakeRandom(), duration, strength, vibrato, randomness, snapping, fadeOut, offsets,
              ends);
    using Core = detail::ShakeTween<Access>;
    return Tween(s->add(std::make_shared<Core>(o, Access{&o}, duration, std::move(offsets),
                                               std::move(ends), snapping)));
}

}  // namespace

Tween moveLocal(Object& o, Vec3 to, float d) {
    return vectorTween<detail::LocalPosition>(o, to, d, detail::AllAxes);
}
Tween moveLocalX(Object& o, float to, float d) {
    return vectorTween<detail::LocalPosition>(o, {to, 0, 0}, d, detail::AxisX);
}
Tween moveLocalY(Object& o, float to, float d) {
    return vectorTween<detail::LocalPosition>(o, {0, to, 0}, d, detail::AxisY);
}
Tween moveLocalZ(Object& o, float to, float d) {
    return vectorTween<detail::LocalPosition>(o, {0, 0, to}, d, detail::AxisZ);
}
Tween move(Object& o, Vec3 to, float d) {
    return vectorTween<detail::WorldPosition>(o, to, d, detail::AllAxes);
}
Tween moveX(Object& o, float to, float d) {
    return vectorTween<detail::WorldPosition>(o, {to, 0, 0}, d, detail::AxisX);
}
Tween moveY(Object& o, float to, float d) {
    return vectorTween<detail::WorldPosition>(o, {0, to, 0}, d, detail::AxisY);
}
Tween moveZ(Object& o, float to, float d) {
    return vectorTween<detail::WorldPosition>(o, {0, 0, to}, d, detail::AxisZ);
}

Tween jumpLocal(Object& o, Vec3 to, float power, int jumps, float d) {
    if (jumps < 1) {
        log::error("tween: jump of '" + o.name() + "' with " + std::to_string(jumps) +
                   " jumps, making one");
        jumps = 1;
    }
    return Tween(start<detail::JumpTween>(o, to, power, jumps, d));
}

Tween rotateLocal(Object& o, Vec3 to, float d) {
    return Tween(
        start<detail::RotateTween>(o, nullptr, detail::LocalEuler{&o}, to, d, detail::AllAxes));
}

Tween scale(Object& o, Vec3 to, float d) {
    return vectorTween<detail::LocalScale>(o, to, d, detail::AllAxes);
}
Tween scale(Object& o, float to, float d) {
    return vectorTween<detail::LocalScale>(o, {to, to, to}, d, detail::AllAxes);
}
Tween scaleX(Object& o, float to, float d) {
    return vectorTween<detail::LocalScale>(o, {to, 0, 0}, d, detail::AxisX);
}
Tween scaleY(Object& o, float to, float d) {
    return vectorTween<detail::LocalScale>(o, {0, to, 0}, d, detail::AxisY);
}

Tween shakePosition(Object& o, float duration, Vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    return shake<detail::LocalPosition>(o, duration, strength, vibrato, randomness, snapping,
                                        fadeOut);
}

Tween shakeRotation(Object& o, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return shake<detail::LocalEuler>(o, duration, {0, 0, strength}, vibrato, randomness, false,
                                     fadeOut);
}

Tween to(Object& owner, std::function<float()> get, std::function<void(float)> set, float to,
         float duration, const void* key) {
    return propertyTween<float>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
         float duration, const void* key) {
    return propertyTween<Vec2>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
         float duration, const void* key) {
    return propertyTween<Vec3>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Object& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
         float duration, const void* key) {
    return propertyTween<Color>(owner, std::move(get), std::move(set), to, duration, key);
}

Tween to(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
         float duration, const void* key) {
    return componentTween<float>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Component& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
         float duration, const void* key) {
    return componentTween<Vec2>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Component& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
         float duration, const void* key) {
    return componentTween<Vec3>(owner, std::move(get), std::move(set), to, duration, key);
}
Tween to(Component& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
         float duration, const void* key) {
    return componentTween<Color>(owner, std::move(get), std::move(set), to, duration, key);
}

Sequence sequence(Object& owner) {
    return Sequence(start<detail::SequenceCore>(owner));
}

int kill(World& world, std::string_view id) {
    auto* s = world.findSystem<TweenService>();
    return s ? s->kill(id) : 0;
}

int killTweensOf(Object& object) {
    auto* s = object.world().findSystem<TweenService>();
    return s ? s->killTweensOf(object) : 0;
}

}  // namespace tween
WaitEvent finished(const Tween& tween) {
    Tween handle = tween;
    return WaitEvent([handle](std::function<void()> wake) mutable {
        handle.addOnComplete(std::move(wake));
    }, [handle] { return !handle.active(); });
}

WaitEvent finished(const Sequence& sequence) {
    Sequence handle = sequence;
    return WaitEvent([handle](std::function<void()> wake) mutable {
        handle.addOnComplete(std::move(wake));
    }, [handle] { return !handle.active(); });
}

}  // namespace rt
