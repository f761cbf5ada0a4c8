// Every text key the game shows, from every scene file and from the code, has a text in every
// language: none of them would show as its raw key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "platform/texts.h"

namespace {

namespace fs = std::filesystem;

struct KeyUse {
    std::string file;
    std::string key;
};

// The KeyString of every localized text in `value`, at any depth.
void collectKeys(const nlohmann::json& value, const std::string& file, std::vector<KeyUse>& out) {
    if (value.is_object()) {
        auto loc = value.find("LocalizationText");
        if (loc != value.end() && loc->is_object()) {
            auto key = loc->find("KeyString");
            if (key != loc->end() && key->is_string())
                out.push_back({file, key->get<std::string>()});
        }
        for (auto& [name, child] : value.items()) collectKeys(child, file, out);
    } else if (value.is_array()) {
        for (auto& child : value) collectKeys(child, file, out);
    }
}

std::vector<KeyUse> sceneKeys() {
    std::vector<KeyUse> keys;
    const fs::path scenes = fs::path(GAME_SOURCE_DIR) / "content" / "scenes";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(scenes))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto json = nlohmann::json::parse(text.str(), nullptr, false, true);
        EXPECT_FALSE(json.is_discarded()) << file << " is not a scene file";
        collectKeys(json, fs::relative(file, scenes).string(), keys);
    }
    return keys;
}

// The keys that code looks up: the hint panel's count and its notice that the advert did not
// answer, the developer panel's format text, and the endings book's title and two how-to texts
// of each of the 59 endings.
std::vector<KeyUse> codeKeys() {
    std::vector<KeyUse> keys = {
        {"hint panel", "606"}, {"hint panel", "607"}, {"developer panel", "218"}};
    for (int ending = 0; ending < 59; ++ending)
        for (int base : {300, 400, 500})
            keys.push_back({"endings book", std::to_string(base + ending)});
    return keys;
}

TEST(TextsKeys, EveryKeyOfTheScenesAndTheCodeHasATextInEveryLanguage) {
    std::vector<KeyUse> keys = sceneKeys();
    ASSERT_FALSE(keys.empty()) << "no localized text in any scene file";
    for (const KeyUse& k : codeKeys()) keys.push_back(k);
    // One report per file and key, however often the file uses it.
    std::sort(keys.begin(), keys.end(), [](const KeyUse& a, const KeyUse& b) {
        return std::tie(a.file, a.key) < std::tie(b.file, b.key);
    });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const KeyUse& a, const KeyUse& b) {
                               return a.file == b.file && a.key == b.key;
                           }),
               keys.end());
    const rt::TextResources resources(fs::path(GAME_BINARY_DIR) / "data" / "texts");
    for (std::string_view code : rt::TextResources::kLanguages) {
        auto table = resources.load(code);
        ASSERT_TRUE(table.has_value()) << code << ": build the content target first";
        for (const KeyUse& k : keys)
            EXPECT_NE(table->get(k.key), k.key)
                << k.file << ": key \"" << k.key << "\" shows as itself in " << code;
    }
}

}  // namespace
