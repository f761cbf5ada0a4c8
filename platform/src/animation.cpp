// Animation players: the clip format, clip playback, the service that advances running players,
// the clip player, the state machine and the scene-configured tween.
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/log.h"
#include "platform/object.h"

namespace rt {

namespace {

using json = nlohmann::json;

// Times closer than this count as equal, so that frame times summed in floating point reach a
// clip's end in the frame in which they should.
constexpr double kEps = 1e-6;
// A tiny looping clip stepped by a huge frame time plays at most this many passes in one frame.
constexpr int kMaxPassesPerStep = 1000;

// --- the clip format -----------------------------------------------------------------------------

/// What a property name of a curve animates, and how its key values are written.
enum class ValueShape {
    Number,  // one channel
    Vector,  // [x, y] or [x, y, z]: two or three channels from `first`
    Angle,   // a number (the z angle) or [x, y(, z)]
    Scale,   // a number (every axis) or [x, y(, z)]
    Colour,  // "#RRGGBB[AA]" or [r, g, b(, a)]
    // Stored as 1.0 for true and 0.0 for false; sampleClip turns it back with a threshold of 0.5.
    Bool,
    // A name cannot be a float, so the channel holds the key's index into the curve's list of
    // sprite names.
    Sprite,
};

// Ties a property name to the shape of its values and to the channel its first number drives.
// Further numbers go to the channels that follow `first` in ClipChannel, so x, y, z and r, g, b, a
// must stay neighbours, in that order, in the enum.
struct PropertyInfo {
    std::string_view name;
    ValueShape shape;
    ClipChannel first;
};

// Several names can lead to one channel, as "alpha" and "color.a" do. parseClip therefore looks
// for clashes by channel and not by property name.
constexpr PropertyInfo kProperties[] = {
    {"pos", ValueShape::Vector, ClipChannel::PosX},
    {"pos.x", ValueShape::Number, ClipChannel::PosX},
    {"pos.y", ValueShape::Number, ClipChannel::PosY},
    {"pos.z", ValueShape::Number, ClipChannel::PosZ},
    {"rot", ValueShape::Angle, ClipChannel::RotX},
    {"rot.x", ValueShape::Number, ClipChannel::RotX},
    {"rot.y", ValueShape::Number, ClipChannel::RotY},
    {"rot.z", ValueShape::Number, ClipChannel::RotZ},
    {"scale", ValueShape::Scale, ClipChannel::ScaleX},
    {"scale.x", ValueShape::Number, ClipChannel::ScaleX},
    {"scale.y", ValueShape::Number, ClipChannel::ScaleY},
    {"scale.z", ValueShape::Number, ClipChannel::ScaleZ},
    {"color", ValueShape::Colour, ClipChannel::ColorR},
    {"color.r", ValueShape::Number, ClipChannel::ColorR},
    {"color.g", ValueShape::Number, ClipChannel::ColorG},
    {"color.b", ValueShape::Number, ClipChannel::ColorB},
    {"color.a", ValueShape::Number, ClipChannel::ColorA},
    {"alpha", ValueShape::Number, ClipChannel::ColorA},
    {"active", ValueShape::Bool, ClipChannel::Active},
    {"sprite", ValueShape::Sprite, ClipChannel::Sprite},
};

// Null stands for an unknown name; parseClip turns it into an error that lists the names from
// propertyList.
const PropertyInfo* findProperty(std::string_view name) {
    for (const PropertyInfo& p : kProperties)
        if (p.name == name) return &p;
    return nullptr;
}

std::string propertyList() {
    std::string s;
    for (const PropertyInfo& p : kProperties) {
        if (!s.empty()) s += ", ";
        s += "\"" + std::string(p.name) + "\"";
    }
    return s;
}

// The enum value is the index, unchecked, so the names must stand in the order of ClipChannel. A
// new channel needs its name at the same place.
std::string_view channelName(ClipChannel c) {
    static constexpr std::string_view names[] = {
        "pos.x",   "pos.y",   "pos.z",   "rot.x",   "rot.y",   "rot.z",  "scale.x", "scale.y",
        "scale.z", "color.r", "color.g", "color.b", "color.a", "active", "sprite"};
    return names[static_cast<size_t>(c)];
}

/// Thrown inside the clip reader only; becomes the field's error text.
struct ClipError {
    std::string message;
};

/// A number (or a list holding one) beyond what a float holds: the file's numbers are read as
/// doubles, and turning such a one into a float is undefined.
bool tooLarge(const json& v) {
    // Integers pass untested: even the largest 64-bit one, about 1.8e19, lies far below the float
    // limit of about 3.4e38. A value such as 1e39 is finite as a double and is caught by the
    // comparison.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max();
    }
    if (v.is_array())
        for (auto& e : v)
            if (tooLarge(e)) return true;
    return false;
}

// Both bounds are inclusive. A true result means that the elements can be converted to float
// without leaving its range.
bool allNumbers(const json& v, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (auto& e : v)
        if (!e.is_number() || tooLarge(e)) return false;
    return true;
}

/// The channel values of one key; `count` is how many channels the value gives.
std::vector<float> keyValues(const PropertyInfo& p, const json& v, size_t& count) {
    // Throws and so does not return; the vector return type is there to let the callers write
    // `return fail(...)`.
    auto fail = [&](const char* expected) -> std::vector<float> {
        throw ClipError{"expected " + std::string(expected) + ", got " + jsonExcerpt(v)};
    };
    // A list of `minN` to `maxN` numbers, one a channel.
    auto numbers = [&](size_t minN, size_t maxN, const char* expected) -> std::vector<float> {
        if (!allNumbers(v, minN, maxN)) return fail(expected);
        // The length of the list decides which channels are animated: a "pos" of [x, y] gives 2,
        // and z then keeps the object's own value.
        count = v.size();
        std::vector<float> out;
        for (auto& e : v) out.push_back(e.get<float>());
        return out;
    };
    switch (p.shape) {
        case ValueShape::Number:
            // The range is not tested here or in the other single-number cases, because parseClip
            // runs tooLarge over the whole key before it calls this function.
            if (!v.is_number()) return fail("a number");
            count = 1;
            return {v.get<float>()};
        case ValueShape::Vector:
            return numbers(2, 3, "[x, y] or [x, y, z]");
        case ValueShape::Angle:
            if (v.is_number()) {
                count = 1;  // the z angle alone
                return {v.get<float>()};
            }
            return numbers(2, 3, "a z angle, [x, y] or [x, y, z]");
        case ValueShape::Scale:
            if (v.is_number()) {
                count = 3;  // every axis
                float s = v.get<float>();
                return {s, s, s};
            }
            return numbers(2, 3, "a number, [x, y] or [x, y, z]");
        case ValueShape::Colour:
            if (v.is_string()) {
                auto c = parseHexColor(v.get<std::string>());
                if (!c) return fail("\"#RRGGBB[AA]\" or [r, g, b(, a)]");
                // A hex colour gives four channels even when written as "#RRGGBB", so it drives
                // alpha too, while [r, g, b] leaves alpha alone. The two forms cannot be mixed in
                // one curve, since the counts 4 and 3 differ.
                count = 4;
                return {c->r, c->g, c->b, c->a};
            }
            return numbers(3, 4, "\"#RRGGBB[AA]\" or [r, g, b(, a)]");
        case ValueShape::Bool:
            if (!v.is_boolean()) return fail("true or false");
            count = 1;
            return {v.get<bool>() ? 1.0f : 0.0f};
        case ValueShape::Sprite:
            if (!v.is_string()) return fail("a sprite name");
            count = 1;
            // A placeholder: parseClip replaces it with the index of the name, which it collects
            // itself.
            return {0};
    }
    return {};
}

/// The channels that a value of `count` numbers of property `p` animates.
std::vector<ClipChannel> channelsOf(const PropertyInfo& p, size_t count) {
    auto from = [](ClipChannel first, size_t n) {
        std::vector<ClipChannel> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<ClipChannel>(static_cast<size_t>(first) + i));
        return out;
    };
    // A single angle means z, but the "rot" entry starts at RotX, so counting on from `first`
    // would turn the object about the wrong axis. A list [x, y] does start there and gives RotX
    // and RotY.
    if (p.shape == ValueShape::Angle && count == 1) return {ClipChannel::RotZ};
    return from(p.first, count);
}

/// A reader of the clip format: reads `v` into `out` (or, with `out` null, only checks it) and
/// throws a ClipError for what it cannot read.
template <class T>
using ClipParser = void (*)(const json& v, T* out, const FieldContext* ctx);

/// The codec check of a value in the clip format: the parser's error, empty when there is none.
template <class T>
std::string checkWith(ClipParser<T> parse, const json& v) {
    try {
        // With neither an output nor a context the parser runs its tests without keeping a result
        // or resolving references. Check and read share one parser this way and cannot come to
        // differ in what they accept.
        parse(v, nullptr, nullptr);
    } catch (const ClipError& e) {
        return e.message;
    }
    return {};
}

/// The codec read of a value in the clip format: a value that cannot be read is a content error
/// and leaves `out` empty.
template <class T>
void readWith(ClipParser<T> parse, const json& v, T& out, const FieldContext& ctx) {
    try {
        parse(v, &out, &ctx);
    } catch (const ClipError& e) {
        ctx.error(e.message);
        // The parsers assign their output as the last step, so a failed parse has not half filled
        // it; this also clears what the caller had in it before.
        out = {};
    }
}

/// Reads (or, with `out` null, only checks) a clip. References resolve through `ctx` when given.
void parseClip(const json& v, AnimationClip* out, const FieldContext* ctx) {
    if (!v.is_object()) throw ClipError{"expected a clip object, got " + jsonExcerpt(v)};
    AnimationClip clip;
    // Kept apart from clip.length so that a missing length, which means "up to the last key or
    // event", differs from a written length of 0.
    std::optional<float> length;
    // The simple keys are read in a pass of their own because the checks on key and event times
    // below need the length, wherever in the object it is written.
    for (auto& [key, value] : v.items()) {
        if (key == "length") {
            if (!value.is_number() || tooLarge(value) || value.get<float>() < 0)
                throw ClipError{"\"length\" must be a number of seconds, 0 or more"};
            length = value.get<float>();
        } else if (key == "loop") {
            if (!value.is_boolean()) throw ClipError{"\"loop\" must be true or false"};
            clip.loop = value.get<bool>();
        } else if (key != "curves" && key != "events") {
            throw ClipError{"unknown key '" + key + "' in a clip"};
        }
    }
    float lastTime = 0;
    // Pairs of target path and channel that already have a curve. A hex "color" and an "alpha"
    // curve on one target collide here at color.a, where otherwise the later one would silently
    // win.
    std::set<std::pair<std::string, ClipChannel>> animated;
    if (auto it = v.find("curves"); it != v.end()) {
        if (!it->is_array()) throw ClipError{"\"curves\" must be a list"};
        for (size_t ci = 0; ci < it->size(); ++ci) {
            const json& c = (*it)[ci];
            std::string where = "curve " + std::to_string(ci);
            try {
                if (!c.is_object()) throw ClipError{"expected a curve object"};
                std::string target;
                bool step = false;
                const PropertyInfo* prop = nullptr;
                for (auto& [key, value] : c.items()) {
                    if (key == "property") {
                        // The assignment inside the condition is intended: `prop` receives the
                        // lookup's result, and null fails the test together with a value that is
                        // not a string.
                        if (!value.is_string() || !(prop = findProperty(value.get<std::string>())))
                            throw ClipError{"\"property\" must be one of " + propertyList()};
                    } else if (key == "target") {
                        if (!value.is_string() || value.get<std::string>().empty())
                            throw ClipError{"\"target\" must be an object path"};
                        target = value.get<std::string>();
                    } else if (key == "step") {
                        if (!value.is_boolean()) throw ClipError{"\"step\" must be true or false"};
                        step = value.get<bool>();
                    } else if (key != "keys") {
                        throw ClipError{"unknown key '" + key + "' in a curve"};
                    }
                }
                if (!prop) throw ClipError{"a curve needs a \"property\""};
                where += " (" + std::string(prop->name) + ")";
                auto keys = c.find("keys");
                if (keys == c.end() || !keys->is_array() || keys->empty())
                    throw ClipError{"a curve needs \"keys\": a list of [time, value]"};
                std::vector<float> times;
                std::vector<std::vector<float>> values;
                std::vector<std::string> sprites;
                // The number of values per key, set by the first key and required of the rest.
                size_t count = 0;
                for (size_t ki = 0; ki < keys->size(); ++ki) {
                    const json& k = (*keys)[ki];
                    std::string at = "key " + std::to_string(ki) + ": ";
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                        throw ClipError{at + "expected [time, value], got " + jsonExcerpt(k)};
                    // Covers the time and the value in one call, and has to come before the
                    // conversions to float below.
                    if (tooLarge(k)) throw ClipError{at + "a number too large: " + jsonExcerpt(k)};
                    float t = k[0].get<float>();
                    if (!(t >= 0)) throw ClipError{at + "the time must be 0 or more"};
                    // The comparison is made on floats, so two times that differ only as doubles
                    // and round to the same float are refused too. valueAt relies on this: it
                    // divides by the distance between neighbouring keys, which must not be zero.
                    if (!times.empty() && !(t > times.back()))
                        throw ClipError{at + "key times must grow"};
                    size_t n = 0;
                    std::vector<float> vals;
                    try {
                        vals = keyValues(*prop, k[1], n);
                    } catch (const ClipError& e) {
                        throw ClipError{at + e.message};
                    }
                    // The curve is split by channel below, and each channel needs a value at each
                    // key time.
                    if (ki > 0 && n != count)
                        throw ClipError{at + "every key must give the same number of values"};
                    count = n;
                    times.push_back(t);
                    values.push_back(std::move(vals));
                    if (prop->shape == ValueShape::Sprite) {
                        sprites.push_back(k[1].get<std::string>());
                        // One name is stored per key, repeats included, so the index equals the
                        // key's number: the third key gets 2. sampleClip counts on this when it
                        // uses the curve's cursor as the index.
                        values.back()[0] = static_cast<float>(sprites.size() - 1);
                    }
                }
                lastTime = std::max(lastTime, times.back());
                // The tolerance lets a key written at the very end pass when rounding to float has
                // put it slightly beyond the length.
                if (length && times.back() > *length + kEps)
                    throw ClipError{"a key at " + std::to_string(times.back()) +
                                    " s lies past the clip's length"};
                // From here the written curve is split into one ClipCurve per channel: "pos" with
                // keys of [x, y] becomes a PosX and a PosY curve with the same times.
                std::vector<ClipChannel> channels = channelsOf(*prop, count);
                for (size_t ch = 0; ch < channels.size(); ++ch) {
                    if (!animated.emplace(target, channels[ch]).second)
                        throw ClipError{
                            std::string(channelName(channels[ch])) +
                            (target.empty() ? " of the own object" : " of '" + target + "'") +
                            " is animated by two curves"};
                    // Placed after the clash test so that a check without output still reports two
                    // curves on one channel.
                    if (!out) continue;
                    ClipCurve curve;
                    // Recorded as a flag because a null target alone would not tell the own object
                    // from a target that has been destroyed; sampleClip skips the latter.
                    curve.ownObject = target.empty();
                    curve.targetPath = target;
                    // There may be an output without a context: parseGraph builds states even when
                    // it only checks them. The target then stays unresolved.
                    if (!target.empty() && ctx) curve.target = ctx->resolve(target);
                    curve.channel = channels[ch];
                    // Switches and sprite indices hold until the next key whatever "step" says,
                    // since a value halfway between two indices names no sprite.
                    curve.step = step || prop->shape == ValueShape::Bool ||
                                 prop->shape == ValueShape::Sprite;
                    curve.times = times;
                    for (auto& vals : values) curve.values.push_back(vals[ch]);
                    curve.sprites = sprites;
                    clip.curves.push_back(std::move(curve));
                }
            } catch (const ClipError& e) {
                // Each level puts its place in front of the message, giving for example "curve 0
                // (pos): key 1: key times must grow".
                throw ClipError{where + ": " + e.message};
            }
        }
    }
    if (auto it = v.find("events"); it != v.end()) {
        if (!it->is_array()) throw ClipError{"\"events\" must be a list"};
        for (size_t ei = 0; ei < it->size(); ++ei) {
            const json& e = (*it)[ei];
            std::string where = "event " + std::to_string(ei) + ": ";
            if (!e.is_object()) throw ClipError{where + "expected an event object"};
            auto time = e.find("time");
            if (time == e.end() || !time->is_number() || tooLarge(*time) ||
                !(time->get<float>() >= 0))
                throw ClipError{where + "an event needs a \"time\" of 0 or more"};
            // Apart from "time" an event is written as an action binding. The time is removed from
            // a copy so that the binding's own codec can check and read the rest.
            json call = e;
            call.erase("time");
            std::string problem = FieldCodec<ActionBinding>::check(call);
            if (!problem.empty()) throw ClipError{where + problem};
            float t = time->get<float>();
            if (length && t > *length + kEps)
                throw ClipError{where + "the time lies past the clip's length"};
            lastTime = std::max(lastTime, t);
            if (!out) continue;
            ClipEvent ev;
            ev.time = t;
            if (ctx) FieldCodec<ActionBinding>::read(call, ev.call, *ctx);
            clip.events.push_back(std::move(ev));
        }
    }
    // Without a written length the clip ends at its last key or event: keys up to 1.5 and an event
    // at 2 give a length of 2.
    clip.length = length ? *length : lastTime;
    // Playback takes the length off the time once per pass, so a loop of length 0 would make no
    // headway.
    if (clip.loop && clip.length <= 0) throw ClipError{"a looping clip needs a length above 0"};
    if (!out) return;
    // Curves of one object side by side, so that sampling writes each object once.
    std::stable_sort(
        clip.curves.begin(), clip.curves.end(),
        [](const ClipCurve& a, const ClipCurve& b) { return a.targetPath < b.targetPath; });
    // fireEvents searches the events by time and needs them sorted. The sort is stable, so events
    // at the same time fire in the order in which they were written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    *out = std::move(clip);
}

// Collects the object paths a clip mentions. It does its own type tests and passes over what does
// not fit instead of throwing, so it does not depend on the value having been checked.
void clipReferences(const json& v, std::vector<std::string>& paths) {
    if (!v.is_object()) return;
    if (auto it = v.find("curves"); it != v.end() && it->is_array())
        for (auto& c : *it)
            if (c.is_object())
                if (auto t = c.find("target"); t != c.end() && t->is_string())
                    paths.push_back(t->get<std::string>());
    if (auto it = v.find("events"); it != v.end() && it->is_array())
        for (auto& e : *it) FieldCodec<ActionBinding>::references(e, paths);
}

// --- sampling ------------------------------------------------------------------------------------

/// The curve's value at time `t`.
float valueAt(const ClipCurve& c, float t) {
    // Finds the pair of keys around `t`, starting from the cursor the previous sample left, so
    // steady forward play does not search the whole curve. The cursor is written although the
    // curve is const, and is left at the key in force, which sampleClip reads for sprites.
    const std::vector<float>& ts = c.times;
    const size_t n = ts.size();
    // Before the first key the curve holds the first value, and after the last key the last one;
    // nothing is extrapolated.
    if (n == 1 || t <= ts[0]) {
        c.cursor = 0;
        return c.values[0];
    }
    if (t >= ts[n - 1]) {
        c.cursor = n - 1;
        return c.values[n - 1];
    }
    size_t k = c.cursor;
    // Past the two returns above, `t` lies strictly between the first and the last key time. The
    // search therefore gives an index from 0 to n - 2, and the stepping loop stops before it runs
    // off the end.
    if (k >= n - 1 || ts[k] > t) {
        // Gone back (a new pass or a restart): search the whole curve.
        k = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin()) - 1;
    } else {
        while (ts[k + 1] <= t) ++k;
    }
    c.cursor = k;
    if (c.step) return c.values[k];
    // With times 0, 1, 3 and t = 2 the cursor is 1 and f is (2 - 1) / (3 - 1) = 0.5, so values of
    // 10 and 20 at the last two keys give 15.
    float f = (t - ts[k]) / (ts[k + 1] - ts[k]);
    return c.values[k] + (c.values[k + 1] - c.values[k]) * f;
}

/// Position as the scene file writes it: the anchored position of a rectangle (with its z).
Vec3 scenePosition(const Object& o) {
    // The z of a rectangle still comes from the local position, because the anchored position has
    // just x and y.
    if (!o.hasRect()) return o.localPosition();
    Vec2 a = o.anchoredPosition();
    return {a.x, a.y, o.localPosition().z};
}

void setScenePosition(Object& o, Vec3 p) {
    if (!o.hasRect()) {
        o.setLocalPosition(p);
        return;
    }
    o.setAnchoredPosition(p.xy());
    // Read after the anchored position is set, so that writing z carries over the x and y which
    // that call produced and not older ones.
    Vec3 local = o.localPosition();
    if (local.z != p.z) o.setLocalPosition({local.x, local.y, p.z});
}

/// Collects the channels of one object and writes each of its properties once.
struct PoseWriter {
    Object* object = nullptr;
    Graphic* graphic = nullptr;
    // Which properties have been read from the object and are waiting to be written back by flush.
    bool hasPosition = false, hasRotation = false, hasScale = false, hasColour = false;
    Vec3 position, rotation, scale;
    Color colour;

    float* channel(ClipChannel c) {
        switch (c) {
            case ClipChannel::PosX:
            case ClipChannel::PosY:
            case ClipChannel::PosZ:
                return axis(position, hasPosition, c, ClipChannel::PosX,
                            [&] { return scenePosition(*object); });
            case ClipChannel::RotX:
            case ClipChannel::RotY:
            case ClipChannel::RotZ:
                return axis(rotation, hasRotation, c, ClipChannel::RotX,
                            [&] { return object->localEulerAngles(); });
            case ClipChannel::ScaleX:
            case ClipChannel::ScaleY:
            case ClipChannel::ScaleZ:
                return axis(scale, hasScale, c, ClipChannel::ScaleX,
                            [&] { return object->localScale(); });
            default:
                // Null tells sampleClip that the channel is not part of position, rotation or
                // scale and needs its own handling.
                return nullptr;
        }
    }
    // Channel `c` of the vector property `v`, whose x is the channel `x`; the property is read
    // from the object (`read`) for its first channel, so that the axes no curve sets keep theirs.
    template <class Read>
    static float* axis(Vec3& v, bool& has, ClipChannel c, ClipChannel x, Read read) {
        if (!has) v = read();
        has = true;
        // Counts on from x by the distance in the enum: PosZ lies 2 after PosX and so reaches the
        // third float. This needs x, y and z to follow one another in Vec3 as well.
        return &v.x + (static_cast<int>(c) - static_cast<int>(x));
    }
    float* colourChannel(Graphic& g, ClipChannel c) {
        // A change of graphic writes the pending colour first. The new graphic's colour is then
        // read whole, so the channels without a curve keep their values.
        if (!hasColour || graphic != &g) {
            flushColour();
            graphic = &g;
            colour = g.color();
            hasColour = true;
        }
        switch (c) {
            case ClipChannel::ColorR:
                return &colour.r;
            case ClipChannel::ColorG:
                return &colour.g;
            case ClipChannel::ColorB:
                return &colour.b;
            default:
                return &colour.a;
        }
    }
    void flushColour() {
        if (hasColour && graphic) graphic->setColor(colour);
        // Cleared so that a second flush does not write the same colour again, and so that the
        // next colour channel reads afresh.
        hasColour = false;
    }
    void flush() {
        if (!object) return;
        if (hasPosition) setScenePosition(*object, position);
        if (hasRotation) object->setLocalEulerAngles(rotation);
        if (hasScale) object->setLocalScale(scale);
        flushColour();
        // `object` is kept, since sampleClip may go on with the same object after an early flush.
        // With the flags cleared, later channels read the object again and pick up what its enable
        // and disable handlers changed.
        hasPosition = hasRotation = hasScale = false;
        graphic = nullptr;
    }
};

/// The image or text that a colour or sprite curve changes; found once, logged once when absent.
Graphic* graphicOf(const ClipCurve& c, Object& o) {
    // The cached graphic is used only while it belongs to `o`. A failed search leaves the cache
    // empty, so a graphic added later is found at the next lookup.
    if (Graphic* g = c.graphic.get(); g && &g->object() == &o) return g;
    c.graphic = o.getComponent<Graphic>();
    return c.graphic.get();
}

Component* eventComponent(const Object& target, const std::string& type,
                          const std::string& action) {
    // A named type decides alone, even if that component turns out not to have the action. Without
    // a type the first component that has the action is taken.
    if (!type.empty()) return target.getComponent(type);
    for (auto& c : target.components())
        if (hasAction(*c, action)) return c.get();
    return nullptr;
}

}  // namespace

std::string FieldCodec<AnimationClip>::check(const nlohmann::json& v) {
    return checkWith<AnimationClip>(parseClip, v);
}

void FieldCodec<AnimationClip>::references(const nlohmann::json& v,
                                           std::vector<std::string>& paths) {
    clipReferences(v, paths);
}

void FieldCodec<AnimationClip>::read(const nlohmann::json& v, AnimationClip& out,
                                     const FieldContext& ctx) {
    readWith<AnimationClip>(parseClip, v, out, ctx);
}

// Poses the objects of a clip as they should be at `time`, without firing events. Transform and
// colour values are gathered per object in a PoseWriter and written when the object changes, which
// works well because parseClip has sorted the curves by target. Setting an object active or
// inactive can run handlers that start another clip on the same playback, so callers compare the
// generation afterwards.
void sampleClip(const AnimationClip& clip, double time, Object& own) {
    const float t = static_cast<float>(time);
    PoseWriter pose;
    for (const ClipCurve& c : clip.curves) {
        Object* o = c.ownObject ? &own : c.target.get();
        if (!o) continue;  // its target has been destroyed
        if (o != pose.object) {
            pose.flush();
            pose.object = o;
        }
        // Needed for sprite curves too, although their value is not used: the call moves the
        // cursor that the sprite case reads.
        const float v = valueAt(c, t);
        if (float* slot = pose.channel(c.channel)) {
            *slot = v;
            continue;
        }
        switch (c.channel) {
            case ClipChannel::Active:
                // At once: the object's enable and disable handlers run inside the call.
                pose.flush();
                o->setActive(v >= 0.5f);
                break;
            case ClipChannel::Sprite: {
                int k = static_cast<int>(c.cursor);
                // The image is written when the key changes and not in each frame.
                // ClipPlayback::start resets the number to -1, so a restarted clip shows its first
                // sprite again.
                if (k == c.shownSprite) break;
                c.shownSprite = k;
                // graphicOf may return a text, which can be coloured but shows no sprite; the cast
                // sorts that out, and it is reported like a missing image.
                if (auto* image = dynamic_cast<Image*>(graphicOf(c, *o))) {
                    image->setSprite(c.sprites[static_cast<size_t>(k)]);
                } else if (!c.reportedNoGraphic) {
                    c.reportedNoGraphic = true;
                    log::contentError({}, o->path(), "clip curve sprite",
                                      "the object has no image to show sprites on");
                }
                break;
            }
            default:
                if (Graphic* g = graphicOf(c, *o)) {
                    *pose.colourChannel(*g, c.channel) = v;
                } else if (!c.reportedNoGraphic) {
                    c.reportedNoGraphic = true;
                    log::contentError({}, o->path(),
                                      "clip curve " + std::string(channelName(c.channel)),
                                      "the object has no image or text to colour");
                }
                break;
        }
    }
    // The loop writes an object when the next one begins, so the last one is still pending here.
    pose.flush();
}

// --- playback ------------------------------------------------------------------------------------

void ClipPlayback::start(const AnimationClip& clip, std::string name, Object& own,
                         std::string_view context) {
    // Only the address is kept, so the clip must stay in place for as long as it plays.
    m_clip = &clip;
    m_name = std::move(name);
    m_time = 0;
    m_playing = true;
    m_finished = false;
    // Events at time 0 do not fire here. The flag makes the first advance include them, where a
    // window normally leaves out its own start.
    m_freshPass = true;
    m_passes = 0;
    // A new number for each start. Code that runs handlers or events remembers the number and
    // stops when it has changed, because the playback then belongs to another clip or another run.
    ++m_generation;
    for (const ClipCurve& c : clip.curves) {
        c.cursor = 0;
        c.shownSprite = -1;
    }
    const uint32_t generation = m_generation;
    // Taken before the first pose to tell an object that the clip itself hides from one that was
    // hidden already.
    const bool shown = own.activeInHierarchy();
    sampleClip(clip, 0, own);
    // The service drops players that are not active, so a clip that hides its own object would
    // wait for an advance that does not come. Its events at time 0 fire now, and the playback
    // ends.
    if (m_generation == generation && shown && !own.activeInHierarchy())
        endHidden(0, 0, true, own, context, generation);
}

void ClipPlayback::endHidden(double from, double to, bool fromStart, Object& own,
                             std::string_view context, uint32_t generation) {
    m_freshPass = false;
    // The playback must still count as playing here, since fireEvents returns after its first call
    // once m_playing is false. It is marked finished further down for that reason.
    fireEvents(from, to, fromStart, own, context, generation);
    // One of the events has started a clip; marking the playback finished now would end that new
    // run.
    if (m_generation != generation) return;
    m_playing = false;
    m_finished = true;
}

void ClipPlayback::fireEvents(double from, double to, bool fromStart, Object& own,
                              std::string_view context, uint32_t generation) {
    // Fires the events after `from` up to and including `to`; `fromStart` adds those at `from`
    // itself. The tolerance keeps an event from being missed or fired twice: one at 0.5 fires when
    // the summed time reaches 0.4999999, and the next window, which starts there, skips it because
    // 0.5 is not beyond 0.4999999 + 1e-6.
    const std::vector<ClipEvent>& events = m_clip->events;
    auto first = std::lower_bound(
        events.begin(), events.end(), from - kEps,
        [](const ClipEvent& e, double t) { return static_cast<double>(e.time) < t; });
    for (size_t i = static_cast<size_t>(first - events.begin()); i < events.size(); ++i) {
        const ClipEvent& e = events[i];
        const double t = e.time;
        if (t > to + kEps) break;
        if (!fromStart && t <= from + kEps) continue;
        const ActionBinding& b = e.call;
        if (b.action.empty()) continue;  // left out when it was loaded, and logged then
        std::string where = own.path() + ": " + std::string(context) + " '" + m_name + "'";
        // The target can be destroyed while the clip runs, so it is looked up at each firing, and
        // its absence is reported instead of ending the playback.
        Object* target = b.target.get();
        Component* c = target ? eventComponent(*target, b.component, b.action) : nullptr;
        if (!c) {
            log::contentError(
                {}, own.path(), std::string(context) + " '" + m_name + "'",
                target ? "'" + target->path() + "' has no component for '" + b.action + "'"
                       : "the target of event '" + b.action + "' is gone");
        } else {
            ActionArgs args;
            args.shape = b.shape;
            args.text = b.text;
            args.number = b.number;
            // An action that takes an object receives the object the clip plays on, not the
            // event's target.
            if (b.shape == ArgShape::Object) args.sender = &own;
            callAction(*c, b.action, args, where);
        }
        // The call may have started another clip or stopped this one.
        if (m_generation != generation || !m_playing) return;
    }
}

void ClipPlayback::advance(double dt, Object& own, std::string_view context) {
    // Written as !(dt > 0) so that a NaN step is turned away along with zero and negative ones.
    if (!m_playing || !m_clip || !(dt > 0)) return;
    const uint32_t generation = m_generation;
    const AnimationClip& clip = *m_clip;
    const double length = clip.length;
    const bool loop = clip.loop;  // an event may swap the clip
    double from = m_time;
    bool fresh = m_freshPass;
    double to = m_time + dt;
    // Cleared before events run: a clip started by one of them sets the flag again for itself, and
    // clearing it later would lose that clip's events at time 0.
    m_freshPass = false;
    if (loop) {
        int passes = 0;
        // Each pass that ends in this step fires its events up to the end. With length 1, a time
        // of 0.8 and a step of 1.5, `to` is 2.3: events after 0.8 up to 1 fire, then those from 0
        // to 1, and 0.3 is left for the current pass. Poses of the passes in between are not
        // sampled.
        while (to >= length - kEps) {
            fireEvents(from, length, fresh, own, context, generation);
            if (m_generation != generation) return;
            ++m_passes;
            // The pass may end up to kEps early, and the subtraction would then give a slightly
            // negative time.
            to = std::max(0.0, to - length);
            from = 0;
            fresh = true;
            // At the limit the remaining whole passes are dropped, without events and without
            // being counted; the position within the clip is kept.
            if (++passes >= kMaxPassesPerStep) to = std::fmod(to, length);
        }
    } else if (to >= length - kEps) {
        to = length;
    }
    // Stored before the pose and the events, so that a clip started from a handler can set its own
    // time without having it overwritten here.
    m_time = to;
    const bool shown = own.activeInHierarchy();
    // The pose comes before the events, so an action that looks at the scene finds it as it is at
    // the new time. Events of completed passes have already fired above.
    sampleClip(clip, to, own);
    if (m_generation != generation) return;
    if (shown && !own.activeInHierarchy())
        return endHidden(from, to, fresh, own, context, generation);
    fireEvents(from, to, fresh, own, context, generation);
    if (loop || m_generation != generation) return;
    // An exact comparison is enough, because a clip that does not loop had `to` set to its length
    // above.
    if (to >= length) {
        m_playing = false;
        m_finished = true;
    }
}

// --- the service ---------------------------------------------------------------------------------

AnimationService& AnimationService::ensure(World& world) {
    // Creates the service when a player first needs it and returns the same one to later callers
    // in that world.
    if (auto* s = world.findSystem<AnimationService>()) return *s;
    return world.addSystem(std::make_unique<AnimationService>(world));
}

void AnimationService::list(AnimationPlayer& player) {
    // Marks the player as listed, so that callers which test the flag do not add it twice and have
    // it advanced twice in a frame. The list holds weak references and does not keep a player
    // alive.
    player.m_listed = true;
    (m_ticking ? m_added : m_list).push_back(player.weak_from_this());
}

void AnimationService::tick(Phase phase) {
    if (phase != Phase::Tweens) return;
    const double dt = m_world.time().deltaTime;
    // While this is set, list() puts new players into m_added. Adding them to m_list would change
    // it during the loop, and they would be advanced in the frame in which they started.
    m_ticking = true;
    size_t kept = 0;
    for (size_t i = 0; i < m_list.size(); ++i) {
        // The lock holds the component until the end of this turn, even if an event of its own
        // clip removes it.
        std::shared_ptr<Component> c = m_list[i].lock();
        auto* p = static_cast<AnimationPlayer*>(c.get());
        auto alive = [&] {
            return p->m_running && p->isActiveAndEnabled() && !p->destroyPending();
        };
        bool keep = p && alive();
        // With a time step of zero the players stay listed but are not advanced.
        if (keep && dt > 0) {
            try {
                p->advance(dt);
            } catch (const std::exception& ex) {
                log::error("animation on '" + p->object().path() + "' failed: " + ex.what());
                // A player that throws is stopped, so it neither repeats the error in each frame
                // nor keeps the players after it from running.
                p->m_running = false;
            } catch (...) {
                log::error("animation on '" + p->object().path() + "' failed");
                p->m_running = false;
            }
            // Asked again because the advance may have stopped, disabled or destroyed the player.
            keep = alive();
        }
        if (keep) {
            // Closes gaps in place and keeps the order: with the second of three dropped, the
            // third moves from index 2 to index 1 and the list is cut to 2 after the loop.
            if (kept != i) m_list[kept] = std::move(m_list[i]);
            ++kept;
        } else if (p) {
            // Clearing the mark lets the player be listed again. One that was merely disabled
            // keeps m_running and comes back through onEnable.
            p->m_listed = false;
        }
    }
    m_list.resize(kept);
    m_ticking = false;
    for (auto& w : m_added) m_list.push_back(std::move(w));
    m_added.clear();
}

// --- players -------------------------------------------------------------------------------------

void AnimationPlayer::setRunning(bool running) {
    // Stopping does not take the player off the list; the next tick does. If it starts again
    // before then, it is still listed and is not added a second time.
    m_running = running;
    if (running && !m_listed && isActiveAndEnabled()) AnimationService::ensure(world()).list(*this);
}

void AnimationPlayer::onEnable() {
    // Resumes a player that was running when it was disabled, or that was told to run while it was
    // inactive.
    if (m_running && !m_listed) AnimationService::ensure(world()).list(*this);
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::m_clips)
        .action("Play", &ClipPlayer::playAction)
        .action("Stop", &ClipPlayer::stop);
}

bool ClipPlayer::play(std::string clip) {
    auto it = m_clips.find(clip);
    // An unknown name is reported and changes nothing: a clip that is already playing goes on.
    if (it == m_clips.end()) {
        std::string names;
        for (auto& [name, c] : m_clips) names += (names.empty() ? "" : ", ") + name;
        log::contentError(
            {}, object().path(), "ClipPlayer.clips",
            "no clip named '" + clip + "' (it has: " + (names.empty() ? "none" : names) + ")");
        return false;
    }
    // Passes the map's own clip and key, not the argument; the playback keeps the clip's address,
    // so m_clips must not lose that entry while it plays.
    m_playback.start(it->second, it->first, object(), "ClipPlayer");
    // Asked and not assumed, since a clip that hides its own object at time 0 has already
    // finished.
    setRunning(m_playback.playing());
    return true;
}

void ClipPlayer::playAction(std::string clip) {
    play(std::move(clip));
}

void ClipPlayer::stop() {
    m_playback.stop();
    setRunning(false);
}

void ClipPlayer::advance(double dt) {
    m_playback.advance(dt, object(), "ClipPlayer");
    // Read after the advance, in which an event may have started another clip; the player then
    // goes on running.
    if (!m_playback.playing()) setRunning(false);
}

// --- state machine -------------------------------------------------------------------------------

namespace {

void parseState(const json& v, AnimationState* out, const FieldContext* ctx) {
    if (!v.is_object()) throw ClipError{"expected a state object, got " + jsonExcerpt(v)};
    AnimationState state;
    for (auto& [key, value] : v.items()) {
        if (key == "start") {
            if (!value.is_boolean()) throw ClipError{"\"start\" must be true or false"};
            state.start = value.get<bool>();
        } else if (key == "clip") {
            try {
                AnimationClip clip;
                // With no output the clip is checked and not built, just as in parseClip itself.
                parseClip(value, out ? &clip : nullptr, ctx);
                if (out) state.clip = std::move(clip);
            } catch (const ClipError& e) {
                throw ClipError{"clip: " + e.message};
            }
        } else if (key == "transitions") {
            if (!value.is_array()) throw ClipError{"\"transitions\" must be a list"};
            for (size_t i = 0; i < value.size(); ++i) {
                const json& t = value[i];
                std::string where = "transition " + std::to_string(i) + ": ";
                if (!t.is_object()) throw ClipError{where + "expected a transition object"};
                StateTransition tr;
                for (auto& [tk, tv] : t.items()) {
                    if (tk == "to") {
                        if (!tv.is_string() || tv.get<std::string>().empty())
                            throw ClipError{where + "\"to\" must name a state"};
                        tr.to = tv.get<std::string>();
                    } else if (tk == "when") {
                        if (!tv.is_object())
                            throw ClipError{where + "\"when\" must be a table of parameters"};
                        for (auto& [name, want] : tv.items()) {
                            if (!want.is_boolean())
                                throw ClipError{where + "parameter '" + name +
                                                "' must be true or false"};
                            // The conditions are joined: a transition with two parameters needs
                            // both to have the wanted value.
                            tr.when.emplace_back(name, want.get<bool>());
                        }
                    } else if (tk == "atEnd") {
                        if (!tv.is_boolean())
                            throw ClipError{where + "\"atEnd\" must be true or false"};
                        tr.atEnd = tv.get<bool>();
                    } else {
                        throw ClipError{where + "unknown key '" + tk + "'"};
                    }
                }
                if (tr.to.empty()) throw ClipError{where + "a transition needs \"to\""};
                // With neither condition the transition would hold at once on entering, and the
                // state could not last.
                if (tr.when.empty() && !tr.atEnd)
                    throw ClipError{where + "a transition needs \"when\" or \"atEnd\""};
                state.transitions.push_back(std::move(tr));
            }
        } else {
            throw ClipError{"unknown key '" + key + "' in a state"};
        }
    }
    if (out) *out = std::move(state);
}

void parseGraph(const json& v, StateGraph* out, const FieldContext* ctx) {
    if (!v.is_object() || v.empty()) throw ClipError{"expected a table of states"};
    StateGraph graph;
    int starts = 0;
    for (auto& [name, s] : v.items()) {
        // Built even when the graph is only checked, because the targets of its transitions have
        // to be compared with the table below.
        AnimationState state;
        try {
            parseState(s, &state, out ? ctx : nullptr);
        } catch (const ClipError& e) {
            throw ClipError{"state '" + name + "': " + e.message};
        }
        // Adds 1 for a start state and 0 for another one; the sum has to be 1 at the end.
        starts += state.start;
        // Looks in the JSON and not in the states built so far, so a transition may lead to a
        // state further on. enter and follow rely on this test when they look states up without
        // handling a missing one.
        for (auto& t : state.transitions)
            if (!v.contains(t.to))
                throw ClipError{"state '" + name + "': a transition leads to '" + t.to +
                                "', which is not a state"};
        if (out) graph.states.emplace(name, std::move(state));
    }
    if (starts != 1)
        throw ClipError{"exactly one state must be the start (\"start\": true); " +
                        std::to_string(starts) + " are"};
    if (out) *out = std::move(graph);
}

}  // namespace

std::string FieldCodec<AnimationState>::check(const nlohmann::json& v) {
    return checkWith<AnimationState>(parseState, v);
}

void FieldCodec<AnimationState>::references(const nlohmann::json& v,
                                            std::vector<std::string>& paths) {
    if (v.is_object())
        if (auto it = v.find("clip"); it != v.end()) clipReferences(*it, paths);
}

void FieldCodec<AnimationState>::read(const nlohmann::json& v, AnimationState& out,
                                      const FieldContext& ctx) {
    readWith<AnimationState>(parseState, v, out, ctx);
}

std::string FieldCodec<StateGraph>::check(const nlohmann::json& v) {
    return checkWith<StateGraph>(parseGraph, v);
}

void FieldCodec<StateGraph>::references(const nlohmann::json& v, std::vector<std::string>& paths) {
    if (!v.is_object()) return;
    for (auto& [name, s] : v.items()) FieldCodec<AnimationState>::references(s, paths);
}

void FieldCodec<StateGraph>::read(const nlohmann::json& v, StateGraph& out,
                                  const FieldContext& ctx) {
    readWith<StateGraph>(parseGraph, v, out, ctx);
}

void AnimationStateMachine::describe(TypeBuilder<AnimationStateMachine>& t) {
    t.field("states", &AnimationStateMachine::m_graph);
}

void AnimationStateMachine::awake() {
    for (auto& [name, state] : m_graph.states)
        if (state.start) {
            enter(name);
            break;
        }
    // A transition may hold right away: parameters not yet set count as false, and those set
    // before this call have been kept.
    follow();
}

void AnimationStateMachine::setBool(std::string_view parameter, bool value) {
    // A name that no transition asks for changes nothing: most likely the scene and the code
    // spell it differently, which would otherwise go unnoticed.
    if (!usesParameter(parameter) && m_reportedUnused.emplace(parameter).second)
        log::contentError({}, object().path(), "AnimationStateMachine.states",
                          "no transition uses the parameter '" + std::string(parameter) + "'");
    // The value is stored even when no transition uses the name, so getBool still returns it. A
    // string is made from the name only when a new entry is added.
    auto it = m_parameters.find(parameter);
    if (it == m_parameters.end())
        m_parameters.emplace(std::string(parameter), value);
    else
        it->second = value;
    // The change of state happens within the call, so the caller finds the new state entered when
    // setBool returns.
    follow();
}

bool AnimationStateMachine::usesParameter(std::string_view parameter) const {
    for (auto& [name, state] : m_graph.states)
        for (const StateTransition& t : state.transitions)
            for (auto& [when, value] : t.when)
                if (when == parameter) return true;
    return false;
}

bool AnimationStateMachine::getBool(std::string_view parameter) const {
    auto it = m_parameters.find(parameter);
    // A parameter that was never set reads as false, so a condition that wants false holds from
    // the beginning.
    return it != m_parameters.end() && it->second;
}

void AnimationStateMachine::enter(const std::string& name) {
    // Set before the clip starts, because the first pose can run handlers that call back into the
    // machine, and they must find the new state.
    m_state = name;
    const AnimationState& state = m_graph.states.at(name);
    if (state.clip) {
        m_playback.start(*state.clip, name, object(), "AnimationStateMachine");
        setRunning(m_playback.playing());
    } else {
        // A state without a clip has nothing to advance, so the player leaves the service's list;
        // setBool still moves the machine on.
        m_playback.stop();
        setRunning(false);
    }
}

// Returns the first transition in written order whose conditions hold, so the order in the scene
// decides between several. A state without a clip counts as played through, and a looping clip
// does so after its first pass.
const StateTransition* AnimationStateMachine::open(const AnimationState& state) const {
    const bool playedThrough = !state.clip || m_playback.finished() || m_playback.passes() > 0;
    for (const StateTransition& t : state.transitions) {
        if (t.atEnd && !playedThrough) continue;
        bool holds = true;
        for (auto& [name, want] : t.when) holds = holds && getBool(name) == want;
        if (holds) return &t;
    }
    return nullptr;
}

void AnimationStateMachine::follow() {
    // No state has been entered yet. setBool can be called this early; the parameter is kept for
    // the first follow after the start state.
    if (m_state.empty()) return;
    // Each hop enters a state afresh; more hops than states means transitions that hold go round.
    for (size_t hop = 0; hop <= m_graph.states.size(); ++hop) {
        const StateTransition* t = open(m_graph.states.at(m_state));
        if (!t) return;
        enter(t->to);
    }
    // Reached when states + 1 hops did not come to rest. Two states that lead to each other, with
    // both transitions holding, make three hops and stay in the one reached last. The ring is
    // reported once per component.
    if (!m_reportedRing)
        log::contentError(
            {}, object().path(), "AnimationStateMachine.states",
            "transitions that all hold go round in a ring; stopped in state '" + m_state + "'");
    m_reportedRing = true;
}

void AnimationStateMachine::advance(double dt) {
    m_playback.advance(dt, object(), "AnimationStateMachine");
    const bool ended = m_playback.finished() || m_playback.passes() > 0;
    // Conditions on parameters are followed when setBool is called, so here the end of a clip is
    // what can open a transition. If an event has entered another state during the advance, start
    // has reset the pass count and the finished mark.
    if (ended) follow();
    // Covers a clip that ended with no transition open: the player stops but stays in its state.
    if (!m_playback.playing()) setRunning(false);
}

// --- tween animation -----------------------------------------------------------------------------

void TweenAnimation::describe(TypeBuilder<TweenAnimation>& t) {
    t.field("moveLocal", &TweenAnimation::moveLocal)
        .field("move", &TweenAnimation::move)
        .field("rotate", &TweenAnimation::rotate)
        .field("scale", &TweenAnimation::scale)
        .field("fade", &TweenAnimation::fade)
        .field("color", &TweenAnimation::color)
        .field("size", &TweenAnimation::size)
        .field("relative", &TweenAnimation::relative)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("id", &TweenAnimation::id)
        .action("Play", &TweenAnimation::play)
        .action("Stop", &TweenAnimation::stop);
}

bool TweenAnimation::isPlaying() const {
    for (const Tween& t : m_tweens)
        if (t.active()) return true;
    return false;
}

void TweenAnimation::play() {
    // A second play while one of the tweens is active is ignored; it does not restart them or add
    // to them.
    if (isPlaying()) return;
    m_tweens.clear();
    Object& o = object();
    // Gives each tween the shared ease, delay, loops and id, and keeps its handle for isPlaying
    // and stop.
    auto add = [&](Tween t) {
        t->ease(ease)->delay(delay)->loops(loops, loopType);
        if (!id.empty()) t->id(id);
        m_tweens.push_back(t);
    };
    if (moveLocal)
        add(tween::moveLocal(o, relative ? o.localPosition() + *moveLocal : *moveLocal, duration));
    // A relative target is worked out once, from the object's value when play is called: at x = 5
    // a relative 10 leads to 15. A later play starts from wherever the object is then.
    if (move) add(tween::move(o, relative ? o.position() + *move : *move, duration));
    if (rotate)
        add(tween::rotateLocal(o, relative ? o.localEulerAngles() + rotate->value : rotate->value,
                               duration));
    if (scale) {
        Vec3 s = scale->value;
        // Relative scale is added and not multiplied: a scale of 2 with 0.5 leads to 2.5, not 1.
        if (relative) s = o.localScale() + s;
        add(tween::scale(o, s, duration));
    }
    if (size)
        add(tween::sizeDelta(o, relative ? o.rectLayout().sizeDelta + *size : *size, duration));
    if (fade || color) {
        if (auto* g = o.getComponent<Graphic>()) {
            if (fade) add(tween::fade(*g, relative ? g->color().a + *fade : *fade, duration));
            // The colour target is absolute even when `relative` is set; of the two graphic tweens
            // just the fade follows that flag.
            if (color) add(tween::color(*g, *color, duration));
        } else {
            log::contentError({}, o.path(), "TweenAnimation",
                              "fade and color need an image or text on the object");
        }
    }
    // A fade or colour without a graphic also leaves the list empty, but that has been reported
    // above, so it is left out here.
    if (m_tweens.empty() && !fade && !color)
        log::contentError({}, o.path(), "TweenAnimation",
                          "nothing to tween: give moveLocal, move, rotate, scale, fade, color "
                          "or size");
}

void TweenAnimation::stop() {
    for (Tween& t : m_tweens) t.kill();
    // With the handles gone, isPlaying returns false at once and play can be called again.
    m_tweens.clear();
}

// --- codecs and registration ---------------------------------------------------------------------

std::string FieldCodec<AngleValue>::check(const nlohmann::json& v) {
    // read indexes the list without tests of its own and depends on this check having passed: a
    // number, or a list of two or three numbers within float range.
    return detail::expect(v, (v.is_number() && !tooLarge(v)) || allNumbers(v, 2, 3), kind());
}

void FieldCodec<AngleValue>::read(const nlohmann::json& v, AngleValue& out, const FieldContext&) {
    // A single number is the angle about z. A list without z gives 0 here, unlike a clip curve,
    // where a missing z leaves the object's own angle.
    if (v.is_number())
        out.value = {0, 0, v.get<float>()};
    else
        out.value = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0};
}

std::string FieldCodec<ScaleValue>::check(const nlohmann::json& v) {
    return detail::expect(v, (v.is_number() && !tooLarge(v)) || allNumbers(v, 2, 3), kind());
}

void FieldCodec<ScaleValue>::read(const nlohmann::json& v, ScaleValue& out, const FieldContext&) {
    if (v.is_number()) {
        float s = v.get<float>();
        out.value = {s, s, s};
    } else {
        // A missing z becomes 1 and not 0, since a scale of 0 would flatten the object along that
        // axis.
        out.value = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 1};
    }
}

const std::vector<std::pair<std::string_view, Ease>>& detail::easeNames() {
    // Built at the first call and kept from then on, so callers may hold the returned reference.
    static const std::vector<std::pair<std::string_view, Ease>> names = {
        {"linear", Ease::Linear},   {"inSine", Ease::InSine},
        {"inCubic", Ease::InCubic}, {"inOutCubic", Ease::InOutCubic},
        {"inQuint", Ease::InQuint}, {"outQuint", Ease::OutQuint},
        {"outQuad", Ease::OutQuad}, {"outBounce", Ease::OutBounce}};
    return names;
}

const std::vector<std::pair<std::string_view, LoopType>>& detail::loopTypeNames() {
    static const std::vector<std::pair<std::string_view, LoopType>> names = {
        {"restart", LoopType::Restart},
        {"yoyo", LoopType::Yoyo},
        {"incremental", LoopType::Incremental}};
    return names;
}

// Makes the three component types known to the global registry.
void registerAnimationComponents() {
    Registry& r = Registry::global();
    r.ensure<ClipPlayer>();
    r.ensure<AnimationStateMachine>();
    r.ensure<TweenAnimation>();
}

}  // namespace rt
