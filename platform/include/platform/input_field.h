// A one-line text box typed on the keyboard (developer panels).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace rt {

/// A tap focuses the box; while focused, typed letters, digits and blanks are added to its text,
/// Backspace removes the last character and Return ends the typing. The typed text is shown by
/// `textComponent`.
class InputField : public Component, public PointerClickHandler {
public:
    RT_COMPONENT(InputField)
    static void describe(TypeBuilder<InputField>& t);

    /// What was typed (or set).
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    bool focused() const { return m_focused; }
    void setFocused(bool focused) { m_focused = focused; }

    void onPointerClick(PointerEvent& event) override;

protected:
    void update() override;
    void onDisable() override { m_focused = false; }

private:
    void show();

    Ref<Text> m_textComponent;
    int m_characterLimit = 16;
    std::string m_text;
    bool m_focused = false;
};

}  // namespace rt
