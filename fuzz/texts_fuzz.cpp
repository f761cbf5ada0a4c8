// The text resource parser: any bytes give a table of texts (lines outside the format are
// logged and skipped), read straight and as the language the game switches to.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/texts.h"
#include "shell/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const rt::TextTable table = rt::TextTable::parse(bytes, "fuzz.txt");
    for (const auto& [key, text] : table.entries()) {
        if (key.empty()) std::abort();
        if (table.get(key).empty() && !text.empty() && !table.find(key + " Mobile")) std::abort();
    }
    table.get("101");

    game::Localization::resetStatics();
    game::Localization::loadFunction = [&bytes](std::string_view) {
        return std::optional<std::string>(bytes);
    };
    game::Localization::LoadLanguage("en");
    game::Localization::Get("101");
    game::Localization::Get("218 Mobile");
    game::Localization::resetStatics();
    return 0;
}
