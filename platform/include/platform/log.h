// Process-wide logging at two levels, with a replaceable sink so that tests can read what was
// logged.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rt::log {

enum class Level { Info, Error };

/// Receives every line that is logged. The default sink writes to stderr.
using Sink = std::function<void(Level, std::string_view)>;

/// Installs `sink` and answers the previous one; an empty sink restores the default.
Sink setSink(Sink sink);

void info(std::string_view line);
void error(std::string_view line);

/// Outside data (a stored value, text read from a file) fit to be quoted in a log line: at most
/// `maxChars` characters, cut on a UTF-8 character boundary and marked "... (N bytes)" when cut,
/// with control characters shown as '?' so that the line stays one line.
std::string excerpt(std::string_view outside, std::size_t maxChars = 200);

/// A content error: bad or missing data in a scene file, template, clip or action. Names where the
/// fault is so that a maintainer can find it, for example
/// "content error: levels/level2.json: level2/plot: plot2.aniName: no action 'OnFoo'".
void contentError(std::string_view file, std::string_view objectPath, std::string_view field,
                  std::string_view message);

}  // namespace rt::log
