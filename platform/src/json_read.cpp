// Reading JSON from files: a nesting limit, the reader's failures as messages, short excerpts.
#include "platform/json_read.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace rt {

namespace {

// Builds the value as the library's own reader does, refusing arrays and objects nested deeper
// than the limit as each one opens, before anything deeper is built. The library's reader with a
// filter callback would do the same check, but it looks through the whole enclosing array for a
// dropped element each time an object in it ends, so that a file of a few hundred kilobytes of
// small objects in one array took seconds, and one of megabytes took hours.
template <class J>
class LimitedBuilder {
public:
    LimitedBuilder(J& result, int maxDepth)
        : m_builder(result, /*allow_exceptions=*/true), m_maxDepth(maxDepth) {}

    /// True when the text was refused for its nesting.
    bool tooDeep() const { return m_tooDeep; }

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(typename J::number_integer_t value) {
        return m_builder.number_integer(value);
    }
    bool number_unsigned(typename J::number_unsigned_t value) {
        return m_builder.number_unsigned(value);
    }
    bool number_float(typename J::number_float_t value, const typename J::string_t& text) {
        return m_builder.number_float(value, text);
    }
    bool string(typename J::string_t& value) { return m_builder.string(value); }
    bool binary(typename J::binary_t& value) { return m_builder.binary(value); }
    bool start_object(std::size_t size) { return open() && m_builder.start_object(size); }
    bool key(typename J::string_t& value) { return m_builder.key(value); }
    bool end_object() {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t size) { return open() && m_builder.start_array(size); }
    bool end_array() {
        --m_depth;
        return m_builder.end_array();
    }
    // Throws the reader's own exception, which names the token it stopped at.
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& ex) {
        return m_builder.parse_error(at, token, ex);
    }

private:
    bool open() {
        if (m_depth >= m_maxDepth) {
            m_tooDeep = true;
            return false;
        }
        ++m_depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<J> m_builder;
    int m_maxDepth;
    int m_depth = 0;
    bool m_tooDeep = false;
};

template <class J>
std::optional<J> parseLimited(std::string_view text, std::string& error, int maxDepth,
                              bool comments) {
    // The reader is not recursive, but what is done with its result (printing, freeing, walking
    // it) may be; the check runs as each array or object opens, before anything deeper is built.
    J result;
    LimitedBuilder<J> builder(result, maxDepth);
    try {
        if (J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                         /*strict=*/true, comments))
            return result;
        if (builder.tooDeep())
            error = "arrays and objects are nested more than " + std::to_string(maxDepth) + " deep";
        else
            error = "not valid JSON";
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
