/*
 * Fetches a localized format text on start and logs it with its placeholder filled whenever the
 * action or the key triggers Click().
 */
#include "shell/TextTest.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "shell/Localization.h"

namespace game {

void TextTest::describe(rt::TypeBuilder<TextTest>& t) {
    t.action("Click", &TextTest::Click);
}

void TextTest::awake() {
    Localization::attach(*this);
}

void TextTest::start() {
    txt = Localization::Get("218");
}

void TextTest::update() {
    const rt::Input* input = world().findSystem<rt::Input>();
    // Without an input system the key does nothing; the action still logs.
    if (input && input->keyDown(rt::Key::W)) Click();
}

void TextTest::Click() {
    rt::log::info(rt::format(txt, "1"));
}

}  // namespace game
