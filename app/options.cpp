/*
 * Reads the command line into a CommandLine by means of one table, whose rows hold an option's
 * name, value placeholder, help text and reader. parseCommandLine finds the row for a word, takes
 * the next word if the row wants a value, and lets the reader store it. Checks between options
 * follow once all words are read, so the order on the line does not matter to them. The first
 * problem ends parsing with an error text and no result. usageText prints the same table, so a new
 * row is accepted and listed together.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <string_view>

namespace game {
namespace {

// One option: its name, the placeholder of its value (empty: it takes none), what it does, and
// how its value is read (false, with the reason in `why`, for a bad value).
struct Option {
    std::string_view name;
    // A non-empty placeholder is also what tells the parser to consume the next word.
    std::string_view value;
    std::string_view meaning;
    // Readers that take a value set the reason before they check; the parser looks at it only when
    // they return false.
    std::function<bool(CommandLine&, const std::string& value, std::string& why)> read;
};

// A path value: anything but the empty word, which would silently mean "no file".
bool pathValue(const std::string& text, std::filesystem::path& out) {
    if (text.empty()) return false;
    out = text;
    return true;
}

// Accepts text only if from_chars consumes it to the end and the number lies in lo .. hi, both
// included. For 1 .. 30, "7" gives 7, while "7x", "", " 7", "+7" and "31" are refused, as is a
// number too large for T. On refusal the output keeps its old value.
template <typename T>
bool wholeNumber(const std::string& text, T lo, T hi, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Built on the first call and never changed, so the parser can keep pointers to rows and views of
// their names.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--help", "", "print this list and exit",
         [](CommandLine& o, const std::string&, std::string&) { return o.help = true; }},
        {"--level", "N", "start level N (1 .. 30) straight after start-up",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected a level number 1 .. 30";
             return wholeNumber(v, 1, 30, o.level);
         }},
        {"--walk", "FILE", "replay a walkthrough (format in docs/walkthroughs.md) on a fresh store",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected the name of a walkthrough file";
             return pathValue(v, o.walk);
         }},
        {"--seed", "N", "seed the random numbers with N (a run prints its seed at start)",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected a whole number 0 .. 18446744073709551615";
             std::uint64_t seed = 0;
             // T is named because the literal 0 is an int and would make deduction fail. As T is
             // unsigned, from_chars refuses a minus sign.
             if (!wholeNumber<std::uint64_t>(v, 0, UINT64_MAX, seed)) return false;
             // Storing into an optional keeps a given seed of 0 distinct from no seed at all.
             o.seed = seed;
             return true;
         }},
        {"--window", "WxH", "window size in pixels (default 450x800), fitted to the display",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected WIDTHxHEIGHT with whole numbers 1 .. 16384, e.g. 450x800";
             auto size = rt::parseWindowSize(v);
             if (!size) return false;
             o.desktop.windowWidth = size->first;
             o.desktop.windowHeight = size->second;
             return true;
         }},
        {"--headless", "", "run without a window",
         [](CommandLine& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--frames", "N", "with --headless: stop after N frames (default 180)",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected a whole number of frames 0 .. 100000000";
             return wholeNumber(v, 0, 100000000, o.frames);
         }},
        {"--scene", "FILE", "run this scene file instead of the main scene",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected the name of a scene file";
             return pathValue(v, o.scene);
         }},
        {"--screenshot", "FILE.png",
         "draw without a window after some frames and write the picture",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected the name of a picture file to write";
             if (v.empty()) return false;
             o.desktop.screenshotPath = v;
             return true;
         }},
        {"--screenshot-frames", "N", "frames before the screenshot (default 60)",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected a whole number of frames 0 .. 100000000";
             return wholeNumber(v, 0, 100000000, o.desktop.screenshotFrames);
         }},
        {"--screenshot-seconds", "S", "seconds of game before the screenshot, instead of frames",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected a number of seconds above 0 and below 1000000";
             // Plain decimal only: no blanks, no hexadecimal, no "inf" or "nan".
             double d = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
             // from_chars would read "inf" and "nan" as numbers, hence isfinite; "0x10" stops
             // after its first 0 and fails the end test. 0.5 passes, while 0 and 1000000 do not.
             if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d <= 0 ||
                 d >= 1e6)
                 return false;
             o.desktop.screenshotSeconds = d;
             return true;
         }},
        {"--data", "DIR", "the data folder (scenes, packages, texts, fonts, sprites)",
         [](CommandLine& o, const std::string& v, std::string& why) {
             why = "expected the name of a data folder";
             return pathValue(v, o.data);
         }},
    };
    return table;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine o;
    // Holds views of the static table's names, not of the arguments.
    std::set<std::string_view> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const Option* option = nullptr;
        for (const Option& candidate : options())
            if (candidate.name == name) option = &candidate;
        if (!option) {
            error = "unknown option '" + name + "'";
            return std::nullopt;
        }
        // A second value would silently replace the first: say so instead of guessing.
        if (!given.insert(option->name).second) {
            error = name + " is given more than once";
            return std::nullopt;
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value (" + std::string(option->value) + ")";
                return std::nullopt;
            }
            // The next word is the value whatever it looks like: in "--walk --headless" the file
            // name becomes "--headless", and headless mode stays off.
            value = args[++i];
        }
        std::string why;
        if (!option->read(o, value, why)) {
            // For "--level 31" this gives "--level 31: expected a level number 1 .. 30".
            error = name + " " + value + ": " + why;
            return std::nullopt;
        }
    }
    // Options that only count in another mode would be ignored without a word.
    if (given.contains("--frames") && !o.headless) {
        error = "--frames counts the frames of a headless run: it needs --headless";
        return std::nullopt;
    }
    // An empty path can stand for "no --screenshot" because that option's reader refuses an empty
    // value.
    for (std::string_view only : {"--screenshot-frames", "--screenshot-seconds"})
        if (given.contains(only) && o.desktop.screenshotPath.empty()) {
            error = std::string(only) + " says when to take the picture: it needs --screenshot";
            return std::nullopt;
        }
    // Level 0 means that none was asked for, as the reader accepts only 1 .. 30.
    if (o.level != 0 && !o.walk.empty()) {
        error = "--level and --walk cannot go together: a walkthrough starts its own level";
        return std::nullopt;
    }
    return o;
}

std::string usageText() {
    std::string text = "usage: game [options]\n";
    for (const Option& o : options()) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) left += " " + std::string(o.value);
        // Pads the left part to 28 characters, or by two blanks if that is longer: "  --level N"
        // has 11 and gets 17 more, while one of 27 would grow to 29, so the meaning never touches
        // it.
        left.resize(std::max<std::size_t>(left.size() + 2, 28), ' ');
        text += left + std::string(o.meaning) + "\n";
    }
    return text;
}

}  // namespace game
