// The endings book and the hint and developer panels look their texts up by number; a missing or
// broken text shows the bare number to the player. These tests read the texts the build ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "platform/text_format.h"
#include "platform/texts.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEndings = 59;

// The level of each ending, by ending number (ending 38 is the third one of level 14).
constexpr std::array<int, kEndings> kEndingLevel = {
    1,  2,  3,  3,  4,  5,  5,  6,  6,  6,  7,  7,  8,  8,  8,  9,  10, 10, 11, 11,
    11, 11, 12, 12, 12, 14, 14, 15, 15, 16, 16, 17, 17, 18, 19, 20, 20, 20, 14, 21,
    21, 22, 22, 23, 23, 24, 25, 25, 26, 26, 26, 26, 27, 28, 28, 28, 29, 30, 30};

// A run of keys first .. first + count - 1 and what each of their texts must be.
struct KeyGroup {
    const char* what;
    int first;
    int count;
    bool formatWithOnePlaceholder;
    int maxLines;
};

constexpr KeyGroup kGroups[] = {
    {"ending title", 300, kEndings, false, 1},
    {"how to reach an ending", 400, kEndings, false, 2},
    {"what happens at an ending", 500, kEndings, false, 2},
    {"free hints left (hint panel)", 606, 1, true, 1},
    {"logged format text (developer panel)", 218, 1, true, 1},
};

rt::TextTable loadShipped(std::string_view code) {
    rt::TextResources resources(fs::path(GAME_BINARY_DIR) / "data" / "texts");
    auto table = resources.load(code);
    EXPECT_TRUE(table.has_value()) << code << ": build the content target first";
    return table ? *table : rt::TextTable{};
}

TEST(EndingTexts, EveryNumberedTextIsThereAndWellFormedInEveryLanguage) {
    for (std::string_view code : rt::TextResources::kLanguages) {
        const rt::TextTable table = loadShipped(code);
        for (const KeyGroup& group : kGroups) {
            for (int n = group.first; n < group.first + group.count; ++n) {
                const std::string key = std::to_string(n);
                const std::string where =
                    std::string(code) + " key " + key + " (" + group.what + ")";
                const std::string* text = table.find(key);
                if (text == nullptr) {
                    ADD_FAILURE() << where << ": missing";
                    continue;
                }
                EXPECT_FALSE(text->empty()) << where << ": empty";
                const auto lines = 1 + std::count(text->begin(), text->end(), '\n');
                EXPECT_LE(lines, group.maxLines) << where << ": too many lines: " << *text;
                if (group.formatWithOnePlaceholder) {
                    EXPECT_NE(text->find("{0}"), std::string::npos)
                        << where << ": no {0} placeholder: " << *text;
                    // Formatted, nothing of a placeholder may be left for the player to see.
                    const std::string shown = rt::formatText(*text, {"7"});
                    EXPECT_EQ(shown.find('{'), std::string::npos)
                        << where << ": a placeholder stays unfilled: " << shown;
                } else {
                    EXPECT_EQ(text->find('{'), std::string::npos)
                        << where << ": a placeholder in a plain text: " << *text;
                }
            }
        }
    }
}

TEST(EndingTexts, HowToTextNamesTheEndingsLevelAndTitlesAreDistinct) {
    for (std::string_view code : rt::TextResources::kLanguages) {
        const rt::TextTable table = loadShipped(code);
        std::map<std::string, int> endingOfTitle;
        for (int ending = 0; ending < kEndings; ++ending) {
            const std::string hintKey = std::to_string(400 + ending);
            if (const std::string* hint = table.find(hintKey)) {
                // The first number in the text is the level the player has to play.
                const auto digit = std::find_if(hint->begin(), hint->end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
                const auto end =
                    std::find_if(digit, hint->end(), [](char c) { return c < '0' || c > '9'; });
                EXPECT_EQ(std::string(digit, end), std::to_string(kEndingLevel[ending]))
                    << code << " key " << hintKey << " does not name level " << kEndingLevel[ending]
                    << ": " << *hint;
            }
            const std::string titleKey = std::to_string(300 + ending);
            if (const std::string* title = table.find(titleKey)) {
                const auto [it, fresh] = endingOfTitle.emplace(*title, ending);
                EXPECT_TRUE(fresh) << code << " key " << titleKey << " has the title of ending "
                                   << it->second << ": " << *title;
            }
        }
    }
}

// Whether `text` holds a Chinese character or a Japanese kana (UTF-8 decoded).
bool hasCjk(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
        if (n == 3 && i + 2 < text.size()) {
            const char32_t c = char32_t(lead & 0x0F) << 12 |
                               char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6 |
                               char32_t(static_cast<unsigned char>(text[i + 2]) & 0x3F);
            if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF)) return true;
        }
        i += n;
    }
    return false;
}

// A text left in English in another language passes every check above (it is there, it is not
// its key): each text of the Chinese and Japanese resources is written in its own script.
TEST(EndingTexts, TheChineseAndJapaneseTextsAreNotLeftInEnglish) {
    const rt::TextTable english = loadShipped("en");
    ASSERT_FALSE(english.empty());
    for (std::string_view code : {"zh-Hans", "jap", "tw-Hans"}) {
        const rt::TextTable table = loadShipped(code);
        for (const auto& [key, text] : english.entries()) {
            const std::string* own = table.find(key);
            if (own == nullptr) continue;  // a missing text is reported by the tests above
            EXPECT_TRUE(hasCjk(*own))
                << code << " key " << key << " is not written in " << code << ": " << *own;
        }
    }
}

}  // namespace
