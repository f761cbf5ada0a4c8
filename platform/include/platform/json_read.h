// Reading JSON that comes from files (scene files, the store file): a limit on nesting, every
// failure of the JSON reader answered as one message, and short excerpts of values for error
// lines, so that no file can overflow the stack or flood the log.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

/// How deeply scene files may nest arrays and objects (a level of children takes two: the
/// child object and the "children" list). Hand-written scenes stay far below it.
constexpr int kMaxSceneJsonDepth = 128;

/// Parses `text` (comments allowed when `comments`). Nothing, with `error` saying why, when the
/// text is not valid JSON, holds a number beyond what a double can hold, or nests arrays and
/// objects more than `maxDepth` deep (the top-level value counts as one).
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error, int maxDepth,
                                        bool comments = false);
/// The same, keeping the keys of each object in the order the text lists them.
std::optional<nlohmann::ordered_json> parseOrderedJson(std::string_view text, std::string& error,
                                                       int maxDepth, bool comments = false);

/// `value` as JSON text for an error line, cut after about `maxChars` characters ("..." marks
/// the cut). Cheap whatever the size or depth of `value`.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars = 80);
std::string jsonExcerpt(const nlohmann::ordered_json& value, std::size_t maxChars = 80);

}  // namespace rt
