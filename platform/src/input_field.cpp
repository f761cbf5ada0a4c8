// The keyboard text box.
#include "platform/input_field.h"

#include "platform/world.h"

namespace rt {

// Keeps the typed text in m_text and copies it to the text component whenever it changes. A click
// gives the box focus; from then on update polls the Input system's keys each time it runs, until
// Return ends the focus.
void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("textComponent", &InputField::m_textComponent)
        .field("characterLimit", &InputField::m_characterLimit)
        .field("text", &InputField::m_text);
}

void InputField::setText(std::string text) {
    m_text = std::move(text);
    show();
}

void InputField::show() {
    if (Text* t = m_textComponent.get()) t->setText(m_text);
}

void InputField::onPointerClick(PointerEvent&) {
    m_focused = true;
}

void InputField::update() {
    if (!m_focused) return;
    const Input* input = world().findSystem<Input>();
    if (!input) return;
    bool changed = false;
    auto add = [&](char c) {
        // A limit of zero or less means no limit. At a limit of 3, a fourth character is dropped
        // and changed stays as it was.
        if (m_characterLimit > 0 && m_text.size() >= size_t(m_characterLimit)) return;
        m_text += c;
        changed = true;
    };
    for (int k = int(Key::A); k <= int(Key::Z); ++k)
        if (input->keyDown(Key(k))) add(char('a' + (k - int(Key::A))));
    for (int k = int(Key::Digit0); k <= int(Key::Digit9); ++k)
        if (input->keyDown(Key(k))) add(char('0' + (k - int(Key::Digit0))));
    if (input->keyDown(Key::Space)) add(' ');
    if (input->keyDown(Key::Backspace) && !m_text.empty()) {
        m_text.pop_back();
        changed = true;
    }
    // Checked last, so characters that arrive in the same frame as Return are still added.
    if (input->keyDown(Key::Return)) m_focused = false;
    if (changed) show();
}

}  // namespace rt
