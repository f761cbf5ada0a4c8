// "{0}"-style text formatting as the game's texts use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// Replaces each "{N}" in `pattern` by args[N]; a placeholder without an argument stays as written.
std::string formatText(std::string_view pattern, const std::vector<std::string>& args);

template <class... A>
std::string format(std::string_view pattern, const A&... args) {
    auto str = [](const auto& v) {
        if constexpr (std::is_convertible_v<decltype(v), std::string_view>)
            return std::string(v);
        else
            return std::to_string(v);
    };
    return formatText(pattern, {str(args)...});
}

}  // namespace rt
