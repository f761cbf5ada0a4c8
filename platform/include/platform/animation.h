// Animation players: animations made in scene files and played on scene objects.
//
//   ClipPlayer              plays a named clip of keyframes from its start
//   AnimationStateMachine   states that each play a clip, switched by named boolean parameters
//   TweenAnimation          a tween set up in the scene, played on request
//
// A clip holds keyframes of an object's position, rotation, scale, visibility, sprite and colour
// over time, and events that call component actions by name at given times (the same calls that
// buttons make). The format is described in docs/animation.md. Players run in scaled game time,
// after the tweens of the frame; a frame costs what the running players cost, nothing for those
// that are stopped, waiting or hidden.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace rt {

/// One animated value of an object.
enum class ClipChannel : uint8_t {
    PosX,
    PosY,
    PosZ,
    RotX,
    RotY,
    RotZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Active,
    Sprite,
};

/// Euler angles written as a scene file's "rot": a number is the z angle, or [x, y(, z)].
struct AngleValue {
    Vec3 value;
};

/// A scale written as a scene file's "scale": a number for every axis, or [x, y] (z stays 1) or
/// [x, y, z].
struct ScaleValue {
    Vec3 value{1, 1, 1};
};

/// Keyframes of one channel: a value at each key time, linear in between (held until the next
/// key for `step` curves, and always for visibility and sprites).
struct ClipCurve {
    Ref<Object> target;      // the animated object when `ownObject` is false
    bool ownObject = true;   // animates the object that carries the player
    std::string targetPath;  // as written, for messages; empty for the own object
    ClipChannel channel = ClipChannel::PosX;
    bool step = false;
    std::vector<float> times;          // growing
    std::vector<float> values;         // numbers; visibility 0 or 1; sprite: index into `sprites`
    std::vector<std::string> sprites;  // sprite names of a sprite curve

    // Kept between samples so that playing forward finds its key in constant time.
    mutable size_t cursor = 0;
    mutable Ref<Graphic> graphic;  // the target's graphic, found on first use
    mutable int shownSprite = -1;  // the sprite key last set, so that it is set once per change
    mutable bool reportedNoGraphic = false;
};

/// A call made when a clip's time passes `time`.
struct ClipEvent {
    float time = 0;
    ActionBinding call;
};

/// Keyframes and events on one time axis of `length` seconds.
struct AnimationClip {
    float length = 0;
    /// Plays again from its start at its end, until stopped.
    bool loop = false;
    std::vector<ClipCurve> curves;  // grouped by target
    std::vector<ClipEvent> events;  // by time
};

/// Clips by name, as a player holds them.
using ClipTable = std::map<std::string, AnimationClip, std::less<>>;

template <>
struct FieldCodec<AnimationClip> {
    static std::string kind() {
        return "clip {\"length\", \"loop\", \"curves\": [...], \"events\": [...]}";
    }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json& v, std::vector<std::string>& paths);
    static void read(const nlohmann::json& v, AnimationClip& out, const FieldContext& ctx);
};

/// The playing of one clip on one object: its time, its pose, its events.
class ClipPlayback {
public:
    /// Starts `clip` from time 0 and shows its pose at 0; events at 0 fire with the next advance.
    /// `context` names the player in messages.
    void start(const AnimationClip& clip, std::string name, Object& own,
               std::string_view context = "clip");
    /// Stops where it is; the pose stays.
    void stop() {
        m_playing = false;
        ++m_generation;
    }
    /// Moves the clip on by `dt` seconds: shows the pose, fires every event passed, once per pass
    /// of a looping clip. At the end of a clip that does not loop it stops on its last pose. A
    /// clip whose keys hide its own object ends there, as at its end, after that step's events.
    /// `context` names the player in messages.
    void advance(double dt, Object& own, std::string_view context);
    bool playing() const { return m_playing; }
    /// The clip has played to its end (it does not loop), or hidden its own object, since it was
    /// started.
    bool finished() const { return m_finished; }
    /// Passes of a looping clip completed since it was started.
    int passes() const { return m_passes; }
    const std::string& clipName() const { return m_name; }
    const AnimationClip* clip() const { return m_clip; }
    double time() const { return m_time; }

private:
    void fireEvents(double from, double to, bool fromStart, Object& own, std::string_view context,
                    uint32_t generation);
    /// The clip's keys have hidden its own object: the step's events still come and the clip
    /// ends. (Held paused instead, it would hide the object again as soon as anything showed it.)
    void endHidden(double from, double to, bool fromStart, Object& own, std::string_view context,
                   uint32_t generation);

    const AnimationClip* m_clip = nullptr;
    std::string m_name;
    double m_time = 0;
    bool m_playing = false;
    bool m_finished = false;
    bool m_freshPass = false;  // events at the pass's very start are still due
    int m_passes = 0;
    uint32_t m_generation = 0;  // changes on start and stop, so that a pass cut short ends
};

/// Shows `clip` at `time` on `own` (and on the objects its curves name).
void sampleClip(const AnimationClip& clip, double time, Object& own);

/// A component that advances while it runs. The animation service calls `advance` once per frame
/// for each running, shown player.
class AnimationPlayer : public Component {
public:
    RT_COMPONENT(AnimationPlayer)

    /// Something is playing, waiting only for game time.
    bool running() const { return m_running; }

protected:
    friend class AnimationService;
    /// Moves the player on by `dt` (> 0) seconds of game time.
    virtual void advance(double dt) = 0;
    /// Starts or ends the per-frame advance.
    void setRunning(bool running);
    void onEnable() override;

private:
    bool m_running = false;
    bool m_listed = false;  // has an entry in the service's list
};

/// The service that advances every running animation player, at `Phase::Tweens`, after the
/// tweens, by the scaled frame time.
class AnimationService : public System {
public:
    explicit AnimationService(World& world) : m_world(world) {}
    /// The world's service; added when it is missing. Install it before the first frame (the
    /// game's world does), since a service added while the frame services run is not safe.
    static AnimationService& ensure(World& world);

    void tick(Phase phase) override;
    /// Players with an entry in the list (running, or stopped since the last frame).
    size_t listedCount() const { return m_list.size() + m_added.size(); }

private:
    friend class AnimationPlayer;
    void list(AnimationPlayer& player);

    World& m_world;
    std::vector<std::weak_ptr<Component>> m_list;
    std::vector<std::weak_ptr<Component>> m_added;  // listed while the list was running
    bool m_ticking = false;
};

/// Plays named clips on its object: `play` stops what plays, sets the clip's time to 0 and plays
/// it. A clip that does not loop stops on its last pose; hiding the object pauses the clip, and
/// showing it again goes on from there.
///
///   "ClipPlayer": {"clips": {"chickenJump": {"length": 1.2, "curves": [...]}}}
class ClipPlayer : public AnimationPlayer {
public:
    RT_COMPONENT(ClipPlayer)
    using Base = AnimationPlayer;
    static void describe(TypeBuilder<ClipPlayer>& t);

    /// Plays `clip` from its start. A name the player does not hold is a logged content error;
    /// what plays then goes on. Answers whether the clip started.
    bool play(std::string clip);
    /// Stops where it is.
    void stop();
    bool isPlaying() const { return m_playback.playing(); }
    /// The clip played last ("" before the first).
    const std::string& currentClip() const { return m_playback.clipName(); }
    /// Seconds into the current clip.
    double time() const { return m_playback.time(); }
    bool hasClip(std::string_view clip) const { return m_clips.count(clip) != 0; }
    const ClipTable& clips() const { return m_clips; }

protected:
    void advance(double dt) override;

private:
    void playAction(std::string clip);

    ClipTable m_clips;
    ClipPlayback m_playback;
};

/// A transition out of a state: taken as soon as every named parameter has its value, and, with
/// `atEnd`, only once the state's clip has played through (a looping clip: at the end of a pass).
struct StateTransition {
    std::string to;
    std::vector<std::pair<std::string, bool>> when;
    bool atEnd = false;
};

/// A state of an animation state machine: the clip it plays from its start when entered, and the
/// ways out of it in the order they are tried.
struct AnimationState {
    std::optional<AnimationClip> clip;
    std::vector<StateTransition> transitions;
    bool start = false;
};

using StateTable = std::map<std::string, AnimationState, std::less<>>;

template <>
struct FieldCodec<AnimationState> {
    static std::string kind() {
        return "state {\"clip\": {...}, \"transitions\": [...], \"start\": true}";
    }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json& v, std::vector<std::string>& paths);
    static void read(const nlohmann::json& v, AnimationState& out, const FieldContext& ctx);
};

/// The states of a state machine; checks that exactly one is the start and that transitions
/// lead to states of the table.
struct StateGraph {
    StateTable states;
};

template <>
struct FieldCodec<StateGraph> {
    static std::string kind() { return "table of states"; }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json& v, std::vector<std::string>& paths);
    static void read(const nlohmann::json& v, StateGraph& out, const FieldContext& ctx);
};

/// States that each play a clip, switched by named boolean parameters. It enters its start state
/// when it is first shown; setting a parameter takes the first transition of the current state
/// whose conditions hold, at once. Parameters are false until set. Hiding the object pauses the
/// clip and keeps the state.
///
///   "AnimationStateMachine": {"states": {
///       "idle": {"start": true, "clip": {...}, "transitions": [{"to": "dig", "when": {"hasHammer":
///       true}}]}, "dig": {"clip": {...}, "transitions": [{"to": "idle", "when": {"hasHammer":
///       false}}]}}}
class AnimationStateMachine : public AnimationPlayer {
public:
    RT_COMPONENT(AnimationStateMachine)
    using Base = AnimationPlayer;
    static void describe(TypeBuilder<AnimationStateMachine>& t);

    /// Sets a parameter and follows the transitions that it opens.
    void setBool(std::string_view parameter, bool value);
    bool getBool(std::string_view parameter) const;
    /// The current state ("" before the machine was first shown).
    const std::string& currentState() const { return m_state; }

protected:
    void awake() override;
    void advance(double dt) override;

private:
    void enter(const std::string& state);
    /// Takes transitions while one holds; a ring of transitions that hold is cut and logged.
    void follow();
    const StateTransition* open(const AnimationState& state) const;
    /// Some transition's conditions name `parameter`.
    bool usesParameter(std::string_view parameter) const;

    StateGraph m_graph;
    std::map<std::string, bool, std::less<>> m_parameters;
    std::string m_state;
    ClipPlayback m_playback;
    bool m_reportedRing = false;
    /// Parameters set although no transition uses them, each logged once.
    std::set<std::string, std::less<>> m_reportedUnused;
};

/// A tween set up in the scene and played on request: every value given is tweened at once, all
/// with the same duration, delay, ease and loops.
///
///   "TweenAnimation": {"moveLocal": [700, 0], "relative": true, "duration": 1.5, "ease": "inSine"}
class TweenAnimation : public Component {
public:
    RT_COMPONENT(TweenAnimation)
    static void describe(TypeBuilder<TweenAnimation>& t);

    /// Starts the tween from where the object is now; does nothing while it plays.
    void play();
    /// Stops it where it is.
    void stop();
    bool isPlaying() const;

    std::optional<Vec3> moveLocal;     // local position
    std::optional<Vec3> move;          // world position
    std::optional<AngleValue> rotate;  // local Euler angles in degrees
    std::optional<ScaleValue> scale;   // local scale
    std::optional<float> fade;         // alpha of the object's image or text
    std::optional<Color> color;        // colour of the object's image or text
    std::optional<Vec2> size;          // rectangle size
    /// The values are offsets from where the object is when it plays (not for colours).
    bool relative = false;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    /// A name under which code can kill the tweens (rt::tween::kill).
    std::string id;

private:
    std::vector<Tween> m_tweens;
};

/// Registers the players so that scene files can name them.
void registerAnimationComponents();

// --- scene-file codecs -------------------------------------------------------------------------

/// A value that may be left out (or written as null).
template <class T>
struct FieldCodec<std::optional<T>> {
    static std::string kind() { return FieldCodec<T>::kind(); }
    static std::string check(const nlohmann::json& v) {
        return v.is_null() ? std::string() : FieldCodec<T>::check(v);
    }
    static void references(const nlohmann::json& v, std::vector<std::string>& paths) {
        if (!v.is_null()) FieldCodec<T>::references(v, paths);
    }
    static void read(const nlohmann::json& v, std::optional<T>& out, const FieldContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        T value{};
        FieldCodec<T>::read(v, value, ctx);
        out = value;
    }
};

template <>
struct FieldCodec<AngleValue> {
    static std::string kind() { return "a z angle or [x, y] or [x, y, z]"; }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, AngleValue& out, const FieldContext&);
};

template <>
struct FieldCodec<ScaleValue> {
    static std::string kind() { return "a number or [x, y] or [x, y, z]"; }
    static std::string check(const nlohmann::json& v);
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, ScaleValue& out, const FieldContext&);
};

namespace detail {
const std::vector<std::pair<std::string_view, Ease>>& easeNames();
const std::vector<std::pair<std::string_view, LoopType>>& loopTypeNames();
}  // namespace detail

template <>
struct FieldCodec<Ease> : detail::NamedEnumFieldCodec<Ease, detail::easeNames> {};

template <>
struct FieldCodec<LoopType> : detail::NamedEnumFieldCodec<LoopType, detail::loopTypeNames> {};

}  // namespace rt
