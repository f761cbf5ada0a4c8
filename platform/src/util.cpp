// Numeric helpers, colours, text formatting, random numbers and logging.
#include <cstdio>
#include <mutex>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/text_format.h"

namespace rt {

// Holds independent helpers for motion smoothing, hex colours, text patterns, random numbers and
// logging. The smoothing keeps its state in the caller's velocity, so the same variable must be
// passed on every step of one motion. The colour functions work on plain values and share nothing,
// while random draws without a generator of their own can use one process-wide instance. The log
// calls all end in one function that holds a mutex while it hands the line to the installed sink,
// or to stderr when no sink is set.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Critically damped spring, integrated with a stable approximation of exp(-omega * dt).
    smoothTime = std::max(0.0001f, smoothTime);
    // A step of no time leaves the velocity as it is and keeps the division by deltaTime below
    // from dividing by zero.
    if (deltaTime <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // The limit on speed works by limiting the distance the spring sees: with maxSpeed 10 and
    // smoothTime 0.5 a gap of 20 counts as 5, and target moves to lie 5 away from current.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float output = target + (change + temp) * expo;
    // True when the step has passed the real target, from either side. The value then lands
    // exactly on it and the velocity becomes zero, so there is no swing back.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

std::optional<Color> parseHexColor(std::string_view text) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = text[i * 2 + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return std::nullopt;
            // Two digits make one channel: "8F" gives 8 * 16 + 15 = 143, stored as 143 / 255.
            v = v * 16 + d;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::string toHex(Color c) {
    // Rounds to the nearest step instead of cutting off, so 0.5 becomes 128 ("80"), and a colour
    // read by parseHexColor is written back with the same digits.
    auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255.0f)); };
    // One '#', eight digits and the terminating zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// Replaces "{0}", "{1}" and so on by the argument of that index. A brace group that is not a
// number, or has no argument, stays in the text as written. Inserted arguments are not searched
// again.
std::string formatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                // At most three digits, so std::stoul cannot overflow.
                bool numeric =
                    digits.size() <= 3 && std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
                if (numeric) {
                    size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        out += args[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

// The first bound can be drawn and the second cannot, in either order: (0, 3) gives 0 to 2, and
// (3, 0) gives 1 to 3. Equal bounds return that value without using the engine.
int Random::range(int a, int b) {
    if (a == b) return a;
    if (a < b) return std::uniform_int_distribution<int>(a, b - 1)(m_engine);
    return std::uniform_int_distribution<int>(b + 1, a)(m_engine);
}

float Random::range(float a, float b) {
    if (a > b) std::swap(a, b);
    // Draw on a grid that includes both ends.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(m_engine);
    return a + (b - a) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

Random& random() {
    static Random shared;
    return shared;
}

namespace log {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Sink& currentSink() {
    static Sink sink;
    return sink;
}
void emit(Level level, std::string_view line) {
    // Held while the sink runs, so lines from several threads do not mix. The mutex is not
    // recursive: a sink must not log or call setSink itself.
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                 static_cast<int>(line.size()), line.data());
}
}  // namespace

// Hands back the previous sink so that the caller can restore it. An empty sink sends the lines to
// stderr again.
Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

// The limit counts characters but the note at the end counts bytes: "abcd" with a limit of 2
// becomes "ab... (4 bytes)". Control characters turn into '?', so the excerpt stays on one line.
std::string excerpt(std::string_view outside, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < outside.size(); ++i) {
        const auto c = static_cast<unsigned char>(outside[i]);
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((c & 0xC0) != 0x80 && chars++ == maxChars) break;
        out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    if (i < outside.size()) out += "... (" + std::to_string(outside.size()) + " bytes)";
    return out;
}

void info(std::string_view line) {
    emit(Level::Info, line);
}
void error(std::string_view line) {
    emit(Level::Error, line);
}

void contentError(std::string_view file, std::string_view objectPath, std::string_view field,
                  std::string_view message) {
    std::string line = "content error: ";
    line += file.empty() ? "<code>" : file;
    line += ": ";
    line += objectPath.empty() ? "-" : objectPath;
    line += ": ";
    line += field.empty() ? "-" : field;
    line += ": ";
    line += message;
    error(line);
}
}  // namespace log

}  // namespace rt
