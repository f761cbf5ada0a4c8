// Every text key the game shows, from every scene file and from the code, has a text in every
// language: none of them would show as its raw key; and every text of a scene that holds words
// is looked up by key, so no player reads English in another language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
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

// Whether UTF-8 `text` holds a word: two letters in a row, or one character of a script written
// without blanks (kana, CJK ideographs, Hangul). Numbers, marks such as "<", "?" and a single
// letter used as a sign ("X" on a close button) are no words.
bool holdsWords(const std::string& text) {
    int run = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const bool cjk = (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
                         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF);
        if (cjk) return true;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
                            (c >= 0x370 && c <= 0x52F);
        run = letter ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

bool isLanguageCode(const std::string& name) {
    for (std::string_view code : rt::TextResources::kLanguages)
        if (name == code) return true;
    return false;
}

struct PlainText {
    std::string where;  // file and object path
    std::string text;
};

// Every plain text widget below `object` that shows words: a "Text", or a "LocalizationText" with
// its lookup switched off. Texts under a group named by a language code (the end screens' titles)
// are shown in that language only, so they count as localized.
void collectPlainTexts(const nlohmann::json& object, const std::string& path, bool inLanguageGroup,
                       std::vector<PlainText>& out) {
    if (!object.is_object()) return;
    const std::string name = object.value("name", std::string());
    const std::string here = path.empty() ? name : path + "/" + name;
    inLanguageGroup = inLanguageGroup || isLanguageCode(name);
    auto components = object.find("components");
    if (!inLanguageGroup && components != object.end() && components->is_object()) {
        for (const char* type : {"Text", "LocalizationText"}) {
            auto widget = components->find(type);
            if (widget == components->end() || !widget->is_object()) continue;
            if (std::string_view(type) == "LocalizationText" &&
                widget->value("IsOpenLocalize", true))
                continue;
            const std::string text = widget->value("text", std::string());
            if (holdsWords(text)) out.push_back({here, text});
        }
    }
    auto children = object.find("children");
    if (children != object.end() && children->is_array())
        for (const auto& child : *children) collectPlainTexts(child, here, inLanguageGroup, out);
}

TEST(TextsKeys, EveryTextOfThePlayersScenesThatHoldsWordsIsLocalized) {
    // Placeholders whose words are the same in every language: the book's entry numbers, which
    // the book itself writes as "NO." and the number, and the studio's logo mark.
    const std::set<std::string> sameInEveryLanguage = {
        "ui/achievementEntry.json: achievementEntry/Text",
        "main.json: main/Canvas/achievementLayer/yesMount/yesText",
        "main.json: main/Canvas/logo/logoN",
    };
    // Scenes for developers only (the developer panels, the animation demo and test scenes),
    // never shown to a player.
    const std::set<std::string> developerFolders = {"dev", "test"};
    const fs::path scenes = fs::path(GAME_SOURCE_DIR) / "content" / "scenes";
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(scenes)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const fs::path relative = fs::relative(e.path(), scenes);
        if (developerFolders.count(relative.begin()->string())) continue;
        ++files;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto json = nlohmann::json::parse(text.str(), nullptr, false, true);
        ASSERT_FALSE(json.is_discarded()) << relative << " is not a scene file";
        std::vector<PlainText> plain;
        collectPlainTexts(json, "", false, plain);
        for (const PlainText& t : plain) {
            const std::string where = relative.generic_string() + ": " + t.where;
            EXPECT_TRUE(sameInEveryLanguage.count(where))
                << where << " shows \"" << t.text << "\" in every language: give it a text key";
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
