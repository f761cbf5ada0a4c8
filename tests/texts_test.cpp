/*
 * Checks how key=text lines are parsed, how a resource is found on disk by its language code, and
 * what the build put into the shipped ones. The parsing tests hand strings straight to
 * TextTable::parse; the TextFolder tests write files below a temporary folder and go through
 * TextResources; the last test reads the built data folder. Each LogCapture lives around the calls
 * it watches, since error messages are checked along with results.
 */
#include "platform/texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::LogCapture;

// A row whose expected text equals its key asserts that no entry was made, because get() answers
// the key itself when the table has none.
struct LookupCase {
    const char* what;
    std::string resource;
    std::string key;
    std::string expected;
};

// Each case reads one small resource and looks one key up.
TEST(TextsFormat, LinesAreReadByTheTextRules) {
    // The rows also pin the order of the steps. Whether anything follows the '=' signs is decided
    // before trimming: "k=" makes no entry, but "k= " makes one whose text is trimmed to nothing.
    // Trimming in turn comes before backslash n is replaced, or the line break at the end of "one"
    // would be trimmed too. In "a===b=c" the key ends at the first '=', two more are dropped and
    // "b=c" is left.
    const LookupCase cases[] = {
        {"plain entry", "606=Free hints: {0}", "606", "Free hints: {0}"},
        {"split at the first '='", "a=b=c", "a", "b=c"},
        {"'=' signs right after the first are skipped", "a===b=c", "a", "b=c"},
        {"key and text trimmed", "  key \t=   some text  ", "key", "some text"},
        {"inner blanks kept", "two words = a  b ", "two words", "a  b"},
        {"ideographic blanks trimmed", "k=\u3000文字\u3000", "k", "文字"},
        {"backslash n is a line break", "k=one\\ntwo", "k", "one\ntwo"},
        {"line break at the end survives trimming", "k=one\\n ", "k", "one\n"},
        {"comment", "//k=hidden", "//k", "//k"},
        {"comment after control characters", "\t\t//k=hidden", "//k", "//k"},
        {"control characters skipped before a key", "\t\x01k=v", "k", "v"},
        {"blanks are not skipped: no comment", "  //k=shown", "//k", "shown"},
        {"nothing after '=' is no entry", "k=", "k", "k"},
        {"nothing after '=' signs is no entry", "k===", "k", "k"},
        {"a blank after '=' is an empty text", "k= ", "k", ""},
        {"line without '=' is no entry", "k", "k", "k"},
        {"later line wins", "k=1\nk=2", "k", "2"},
        {"carriage returns end lines", "a=1\rk=2\r\n\r\nb=3", "k", "2"},
        {"empty lines skipped", "\n\n\nk=v\n\n", "k", "v"},
        {"byte order mark ignored", "\xEF\xBB\xBFk=v", "k", "v"},
        {"missing key yields the key", "a=1", "nothing here", "nothing here"},
        {"empty resource", "", "k", "k"},
        {"Mobile text preferred", "menu=A\nmenu Mobile=B", "menu", "B"},
        {"Mobile text preferred whatever the order", "menu Mobile=B\nmenu=A", "menu", "B"},
        {"Mobile text alone", "menu Mobile=B", "menu", "B"},
        {"Mobile needs the blank", "menu=A\nmenuMobile=B", "menu", "A"},
        {"Mobile key looked up itself", "menu Mobile=B", "menu Mobile", "B"},
    };
    for (const LookupCase& c : cases) {
        // A fresh capture for each row keeps its messages apart from the others'; the check below
        // also shows that looking up a missing key logs nothing.
        LogCapture log;
        const rt::TextTable table = rt::TextTable::parse(c.resource, "t.txt");
        EXPECT_EQ(table.get(c.key), c.expected) << c.what;
        EXPECT_TRUE(log.errors().empty()) << c.what;
    }
}

TEST(TextsFormat, LineWithoutKeyIsLoggedAndTheRestLoads) {
    LogCapture log;
    const rt::TextTable table = rt::TextTable::parse("a=1\n=orphan\n  = blank key\nb=2", "en.txt");
    EXPECT_EQ(table.get("a"), "1");
    EXPECT_EQ(table.get("b"), "2");
    EXPECT_EQ(table.size(), 2u);
    // ASSERT, not EXPECT: the lines below index both messages, so the test has to stop here when
    // there are fewer.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_THAT(log.errors()[0], HasSubstr("en.txt"));
    EXPECT_THAT(log.errors()[0], HasSubstr("line 2"));
    EXPECT_THAT(log.errors()[1], HasSubstr("line 3"));
}

TEST(TextsFormat, MalformedUtf8IsKeptAsItIs) {
    // Broken bytes are no white space: they are neither trimmed nor a reason to crash.
    const std::string bytes = "k=\xE3\x80 x \xFF";
    // E3 80 are the first two bytes of the ideographic blank E3 80 80, which is trimmed when
    // whole; cut short, it has to stay.
    const rt::TextTable table = rt::TextTable::parse(bytes);
    EXPECT_EQ(table.get("k"), "\xE3\x80 x \xFF");
}

// A fresh folder with a "texts" folder inside, removed at the end.
class TextFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "texts-test-XXXXXX").string();
        // The six X are replaced in place, so pattern holds the real path only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "texts");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    void write(const fs::path& relative, std::string_view text) {
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    fs::path m_root;
};

TEST_F(TextFolder, LoadsAResourceByLanguageCode) {
    write("texts/zh-Hans.txt", "// 注释\n606=免费提示：{0}\n");
    rt::TextResources resources(m_root / "texts");
    LogCapture log;
    auto table = resources.load("zh-Hans");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->get("606"), "免费提示：{0}");
    EXPECT_EQ(resources.read("zh-Hans"), "// 注释\n606=免费提示：{0}\n");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextFolder, MissingOrUnreadableResourceIsNoneAndLogged) {
    // A folder in the file's place gives a path that exists but cannot be read as text; "jap"
    // covers the path that does not exist.
    fs::create_directory(m_root / "texts" / "en.txt");
    rt::TextResources resources(m_root / "texts");
    for (const char* code : {"jap", "en"}) {
        LogCapture log;
        EXPECT_FALSE(resources.load(code).has_value()) << code;
        ASSERT_EQ(log.errors().size(), 1u) << code;
        EXPECT_THAT(log.errors()[0], HasSubstr(std::string(code) + ".txt"));
    }
}

TEST_F(TextFolder, NamesThatAreNotPlainCodesNeverReachOtherFiles) {
    // The language code comes from stored settings; a crafted one must not read other files.
    write("secret.txt", "k=secret");
    write("texts/en.txt", "k=english");
    rt::TextResources resources(m_root / "texts");
    for (const char* name : {"../secret", "..", "", "/etc/passwd", "en/../../secret", "en.txt",
                             "en ", "e\\n", "en\n"}) {
        LogCapture log;
        EXPECT_FALSE(resources.read(name).has_value()) << name;
        ASSERT_EQ(log.errors().size(), 1u) << name;
        // The wording tells a refused name from a file merely not found: "../secret" with ".txt"
        // added would lead from texts to the file written above.
        EXPECT_THAT(log.errors()[0], HasSubstr("not a text resource name")) << name;
    }
}

// --- The texts the build made ------------------------------------------------------------------

TEST(TextsShipped, EveryLanguageHoldsTheTextsTheGameLooksUp) {
    rt::TextResources resources(fs::path(GAME_BINARY_DIR) / "data" / "texts");
    std::set<std::string> firstKeys;
    for (std::string_view code : rt::TextResources::kLanguages) {
        LogCapture log;
        auto table = resources.load(code);
        ASSERT_TRUE(table.has_value()) << code << ": build the content target first";
        EXPECT_TRUE(log.errors().empty()) << code;
        for (const char* key : {"606", "218"}) {
            // find() answers null for a missing key, where get() would hide the gap by answering
            // the key.
            ASSERT_NE(table->find(key), nullptr) << code << " " << key;
            EXPECT_THAT(*table->find(key), HasSubstr("{0}")) << code << " " << key;
        }
        for (int ending = 0; ending < 59; ++ending)
            for (int base : {300, 400, 500}) {
                const std::string key = std::to_string(base + ending);
                const std::string* text = table->find(key);
                ASSERT_NE(text, nullptr) << code << " " << key;
                EXPECT_FALSE(text->empty()) << code << " " << key;
                // Outside English the texts are CJK, so that font rendering is exercised.
                if (code != "en") {
                    // In valid UTF-8 a byte from E3 up starts a character at U+3000 or beyond, as
                    // E6 does in 文. Without the cast such a byte is negative where char is signed,
                    // and the comparison fails.
                    EXPECT_TRUE(std::any_of(text->begin(), text->end(),
                                            [](char c) { return (unsigned char)c >= 0xE3; }))
                        << code << " " << key;
                }
            }
        std::set<std::string> keys;
        for (const auto& [key, text] : table->entries()) keys.insert(key);
        // Empty only in the first round, whose keys become the measure for the other languages;
        // the ASSERTs above rule out a table without keys.
        if (firstKeys.empty())
            firstKeys = keys;
        else
            EXPECT_EQ(keys, firstKeys)
                << code << " has other keys than " << rt::TextResources::kLanguages[0];
    }
}

}  // namespace
