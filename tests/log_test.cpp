// Log lines that quote outside data (stored values, text from files) quote an excerpt of it.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/store.h"
#include "support/log_capture.h"

namespace {

TEST(LogExcerpt, CutsLongTextOnACharacterAndGivesItsLength) {
    const std::string a200(200, 'a');
    // "é" is two bytes, "你" three: 200 characters of them are 400 and 600 bytes.
    std::string e201, han200;
    for (int i = 0; i < 201; ++i) e201 += "é";
    for (int i = 0; i < 200; ++i) han200 += "你";
    struct Case {
        const char* what;
        std::string text;
        std::size_t maxChars;
        std::string expected;
    } cases[] = {
        {"empty", "", 200, ""},
        {"short", "en", 200, "en"},
        {"exactly the limit", a200, 200, a200},
        {"one over", a200 + "b", 200, a200 + "... (201 bytes)"},
        {"a megabyte", std::string(1 << 20, 'x'), 3, "xxx... (1048576 bytes)"},
        {"two-byte characters", e201, 200, e201.substr(0, 400) + "... (402 bytes)"},
        {"three-byte characters at the limit", han200, 200, han200},
        {"cut before a character, not inside it", "ab你", 2, "ab... (5 bytes)"},
        {"control characters keep it one line", "a\nb\tc\x7f", 200, "a?b?c?"},
        {"stray continuation bytes go with the character before them", "z\x80\x80y", 1,
         "z\x80\x80... (4 bytes)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::log::excerpt(c.text, c.maxChars), c.expected);
    }
}

// A stored value that is not UTF-8 is reported with an excerpt of it, however long it is.
TEST(LogExcerpt, TheStoreQuotesAnExcerptOfABadValue) {
    testing_support::LogCapture log;
    rt::MemoryStore store;
    store.setString("Language", std::string(1 << 20, 'x') + "\xff");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.hasError({"'Language'", "not valid UTF-8", " bytes)"}));
    EXPECT_LT(log.errors()[0].size(), 400u);
}

}  // namespace
