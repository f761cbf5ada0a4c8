// Reading JSON from files: a nesting limit, the reader's failures as messages, short excerpts.
#include "platform/json_read.h"

#include <exception>

#include "platform/log.h"

namespace rt {

namespace {

// Thrown by the nesting check from inside the reader, which then unwinds and frees what it built.
struct TooDeep {};

template <class J>
std::optional<J> parseLimited(std::string_view text, std::string& error, int maxDepth,
                              bool comments) {
    // The reader is not recursive, but what is done with its result (printing, freeing, walking
    // it) may be; the check runs as each array or object opens, before anything deeper is built.
    auto limit = [maxDepth](int depth, typename J::parse_event_t event, J&) {
        if ((event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return J::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/true, comments);
    } catch (const TooDeep&) {
        error = "arrays and objects are nested more than " + std::to_string(maxDepth) + " deep";
    } catch (const std::exception& ex) {
        // Syntax errors, numbers beyond a double (1e400), bad UTF-8, running out of memory. The
        // reader quotes the token it stopped at, which may be a whole megabyte-long string.
        error = log::excerpt(ex.what());
    }
    return std::nullopt;
}

// Appends `v` to `out` until `out` is longer than `limit`. Every level appends at least one
// character, so the recursion is at most `limit` deep whatever the depth of `v`. Text is written
// with non-ASCII characters escaped, so that the excerpt can be cut anywhere.
template <class J>
void put(const J& v, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    auto text = [&](const std::string& s) {
        out +=
            J(s.substr(0, limit + 1 - out.size())).dump(-1, ' ', true, J::error_handler_t::replace);
    };
    if (v.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            put(e, out, limit);
        }
        out += ']';
    } else if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            text(it.key());
            out += ':';
            put(it.value(), out, limit);
        }
        out += '}';
    } else if (v.is_string()) {
        text(v.template get_ref<const std::string&>());
    } else {
        out += v.dump();
    }
}

template <class J>
std::string excerpt(const J& v, std::size_t maxChars) {
    std::string out;
    put(v, out, maxChars);
    if (out.size() > maxChars) {
        out.resize(maxChars);
        out += "...";
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error, int maxDepth,
                                        bool comments) {
    return parseLimited<nlohmann::json>(text, error, maxDepth, comments);
}

std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text, std::string& error,
                                                       int maxDepth, bool comments) {
    return parseLimited<nlohmann::ordered_json>(text, error, maxDepth, comments);
}

std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars) {
    return excerpt(value, maxChars);
}

std::string jsonExcerpt(const nlohmann::ordered_json& value, std::size_t maxChars) {
    return excerpt(value, maxChars);
}

}  // namespace rt
