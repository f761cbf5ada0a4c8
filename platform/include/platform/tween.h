// Tweens: values of scene objects animated over game time, and sequences of them on one time axis.
//
//   auto t = rt::tween::moveLocal(obj, {0, 100, 0}, 0.5f);
//   t->ease(rt::Ease::Linear)->loops(-1, rt::LoopType::Yoyo)->id("LevelPageAni");
//
//   auto s = rt::tween::sequence(obj);
//   s->append(rt::tween::moveLocalZ(obj, 0.1f, 0.2f)->onComplete([] { ... }))
//       ->appendInterval(1)
//       ->loops(-1);
//
// Tweens start playing as soon as they are made: the tween service advances them once per frame
// by the scaled frame time, after the timed routines. Start values are read when a tween first
// runs (after its delay). Handles are weak: once a tween has completed or been killed, every call
// on its handle does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/world.h"

namespace rt {

class Component;
class Graphic;
class Image;
class Material;
class Object;

/// How a tween's progress maps to its value. A tween eases out-quad unless told otherwise.
enum class Ease { Linear, InSine, InCubic, InOutCubic, InQuint, OutQuint, OutQuad, OutBounce };

/// The eased progress for linear progress `t` in 0 .. 1.
float easeValue(Ease ease, float t);

/// What each repeat of a looping tween does.
enum class LoopType {
    Restart,      // replays from the values first started from
    Yoyo,         // every second repeat runs backwards, retracing the eased curve
    Incremental,  // continues from where the previous repeat ended
};

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

/// Controls shared by tween and sequence handles. Every setter answers the handle, so calls chain
/// with `->`; on a tween that has ended they do nothing.
template <class Self>
class TweenControls {
public:
    Self* operator->() { return static_cast<Self*>(this); }
    const Self* operator->() const { return static_cast<const Self*>(this); }

    /// Still playing (or waiting for its delay, or frozen by its time scale).
    bool active() const;
    explicit operator bool() const { return active(); }

    Self& ease(Ease ease);
    /// `count` plays in all, -1 for endless. Completion fires after the last one.
    Self& loops(int count, LoopType type = LoopType::Restart);
    /// Game seconds to wait before the tween first runs.
    Self& delay(float seconds);
    /// Called once when the tween has played all its loops; inside a sequence, on every pass of
    /// the sequence. Not called when the tween is killed.
    Self& onComplete(std::function<void()> callback);
    /// Adds a call made once on completion, after the one `onComplete` sets, which it leaves in
    /// place. Only for a tween that plays on its own (a tween inside a sequence is refused).
    Self& addOnComplete(std::function<void()> callback);
    /// A name under which the tween can be killed.
    Self& id(std::string id);
    /// The tween's own speed factor; 0 freezes it, a negative value also freezes it and fires
    /// nothing. Only applies to tweens that are not inside a sequence.
    Self& timeScale(float scale);
    float timeScale() const;
    /// Goes back to the beginning, delay included, and plays again from the values first started
    /// from. Does nothing on a tween that has ended.
    void restart();
    /// Stops the tween where it is, without its completion.
    void kill();

protected:
    detail::TweenCore* core() const;
    std::weak_ptr<detail::TweenCore> m_core;
};

/// Handle of one tween.
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) { m_core = std::move(core); }

private:
    friend class Sequence;
};

/// Handle of a sequence: tweens, pauses and callbacks placed on one time axis. A sequence runs
/// its timeline linearly unless given an ease. Build it in the frame it is made, before it runs.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) { m_core = std::move(core); }

    /// Places `tween` at the current end of the sequence.
    Sequence& append(const Tween& tween);
    /// Places `tween` at `time` seconds from the sequence's start.
    Sequence& insert(float time, const Tween& tween);
    /// Extends the sequence by a pause of `seconds`.
    Sequence& appendInterval(float seconds);
    /// Places a call at the current end of the sequence.
    Sequence& appendCallback(std::function<void()> callback);
};

/// The service that plays every tween of a world, at `Phase::Tweens`, in scaled game time.
class TweenService : public System {
public:
    explicit TweenService(World& world);
    ~TweenService() override;

    void tick(Phase phase) override;
    void objectDestroyed(Object& object) override;

    /// Starts playing `core` (used by the tween makers).
    std::weak_ptr<detail::TweenCore> add(std::shared_ptr<detail::TweenCore> core);

    /// Kills every tween and sequence with this id; answers how many.
    int kill(std::string_view id);
    /// Kills every tween and sequence that acts on `object` or was made for it; answers how many.
    int killTweensOf(const Object& object);
    /// Kills every tween made with this target key (for example a material); answers how many.
    int killTweensOf(const void* key);

    /// The random source that shakes draw their waypoints from; tests seed it.
    Random& shakeRandom() { return m_shakeRandom; }
    /// Tweens and sequences playing right now (nested ones not counted).
    size_t activeCount() const;

    World& world() const { return m_world; }

private:
    void flushDestroyed();
    void compact();
    template <class Pred>
    int killWhere(Pred pred);

    World& m_world;
    std::vector<std::shared_ptr<detail::TweenCore>> m_active;
    std::vector<std::shared_ptr<detail::TweenCore>> m_added;  // made while the list was running
    std::unordered_set<const void*> m_destroyed;  // objects freed since the last clean-up
    Random m_shakeRandom;
    bool m_ticking = false;
};

/// Makers of tweens. Each acts through the object (which knows its world and service); when the
/// object is destroyed its tweens end quietly, without callbacks.
namespace tween {

/// Moves the local position to `to`.
Tween moveLocal(Object& object, Vec3 to, float duration);
Tween moveLocalX(Object& object, float to, float duration);
Tween moveLocalY(Object& object, float to, float duration);
Tween moveLocalZ(Object& object, float to, float duration);
/// Moves the world position to `to`.
Tween move(Object& object, Vec3 to, float duration);
Tween moveX(Object& object, float to, float duration);
Tween moveY(Object& object, float to, float duration);
Tween moveZ(Object& object, float to, float duration);

/// Jumps `jumps` times to the local position `to`: x and z move linearly, y rises and falls by
/// `power` in each jump on top of the move toward `to`'s height.
Tween jumpLocal(Object& object, Vec3 to, float power, int jumps, float duration);

/// Turns the local Euler angles to `to` the shorter way; a target beyond -360 .. 360 on any axis
/// turns through the whole angle.
Tween rotateLocal(Object& object, Vec3 to, float duration);

/// Scales the local scale to `to`, to a uniform `to`, or one axis of it.
Tween scale(Object& object, Vec3 to, float duration);
Tween scale(Object& object, float to, float duration);
Tween scaleX(Object& object, float to, float duration);
Tween scaleY(Object& object, float to, float duration);

/// Shakes the local position around where it is when the shake starts, and ends exactly there.
/// `vibrato` sets the number of swings per second, `randomness` (degrees) how far each swing may
/// turn away from reversing the last one; `fadeOut` shrinks the swings and slows them toward the
/// end. Each swing moves linearly unless the tween is given an ease.
Tween shakePosition(Object& object, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
/// Shakes the local z angle by up to `strength` degrees, as shakePosition does.
Tween shakeRotation(Object& object, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

/// A property of `owner` reached through a getter and a setter: an image's colour, a material
/// parameter. The tween ends with `owner`. `key` names what it acts on for killTweensOf (the
/// owner when none is given).
Tween to(Object& owner, std::function<float()> get, std::function<void(float)> set, float to,
         float duration, const void* key = nullptr);
Tween to(Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
         float duration, const void* key = nullptr);
Tween to(Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
         float duration, const void* key = nullptr);
Tween to(Object& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
         float duration, const void* key = nullptr);

/// The same for a property reached through a component (an image's colour): the tween also
/// ends when the component is removed. The key defaults to the component.
Tween to(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
         float duration, const void* key = nullptr);
Tween to(Component& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
         float duration, const void* key = nullptr);
Tween to(Component& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
         float duration, const void* key = nullptr);
Tween to(Component& owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
         float duration, const void* key = nullptr);

/// Fades the alpha of an image's (or text's) colour to `alpha`, leaving red, green and blue to
/// other tweens.
Tween fade(Graphic& graphic, float alpha, float duration);
/// Turns an image's (or text's) colour, alpha included, to `to`.
Tween color(Graphic& graphic, Color to, float duration);
/// Changes the drawn part of an image to `amount` (0 .. 1).
Tween fillAmount(Image& image, float amount, float duration);
/// Resizes an interface rectangle: its size beyond the anchors' span becomes `size`.
Tween sizeDelta(Object& object, Vec2 size, float duration);
/// Changes a float parameter of an image's material. The tween belongs to the material: every
/// image that shares it shows the change, and killTweensOf(world, material) stops it.
Tween materialFloat(Image& image, std::string parameter, float to, float duration);
/// Kills every tween of a material; answers how many.
int killTweensOf(World& world, const Material& material);

/// An empty sequence that belongs to `owner`: it ends quietly when `owner` or any object it
/// animates is destroyed.
Sequence sequence(Object& owner);

/// The tween service of the object's world; nullptr (logged) when the world has none.
TweenService* serviceOf(const Object& object);
/// Kills every tween with this id in `world`; answers how many.
int kill(World& world, std::string_view id);
/// Kills every tween that acts on `object`; answers how many.
int killTweensOf(Object& object);

}  // namespace tween
/// What a routine awaits to wait for the end of a tween or sequence that plays on its own:
///   co_await rt::finished(moveLocal(door, {0, 10, 0}, 0.5f));
/// It resumes at the moment the tween completes, in that frame, after the tween's own completion
/// call. A tween killed (or ended with its object) ends the wait from the next frame on, and an
/// ended or empty handle does not wait at all.
WaitEvent finished(const Tween& tween);
WaitEvent finished(const Sequence& sequence);

}  // namespace rt
