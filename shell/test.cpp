/*
 * Overwrites the stored level progress on request from the developer panel, with Open and levelall
 * both writing through setProgress.
 */
#include "shell/test.h"

#include <charconv>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"

namespace game {

void test::describe(rt::TypeBuilder<test>& t) {
    t.field("text", &test::text)
        .action("Open", &test::Open)
        .action("levelall", &test::levelall)
        .action("clearall", &test::clearall);
}

void test::Open() {
    if (!text) {
        rt::log::contentError("developer panel", object().path(), "test.text", "no input field");
        return;
    }
    const std::string& typed = text->text();
    int level = 0;
    const char* end = typed.data() + typed.size();
    auto [ptr, ec] = std::from_chars(typed.data(), end, level);
    // Parsing stops at the first character that does not fit, so "12a" yields 12 but leaves ptr
    // before the end and is refused. A leading space, or a number too large for int, is refused
    // through ec; "-3" is accepted.
    if (typed.empty() || ec != std::errc() || ptr != end) {
        rt::log::info("test: '" + typed + "' is not a whole number; nothing stored");
        return;
    }
    setProgress(level);
}

void test::levelall() {
    setProgress(26);
}

void test::setProgress(int level) {
    rt::Store& store = world().store();
    store.setInt("level", level);
    // The locks follow the progress set here, not the levels an earlier run showed open.
    store.deleteKey("levelOpen");
}

void test::clearall() {
    world().store().deleteAll();
}

}  // namespace game
