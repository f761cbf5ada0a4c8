// Developer panel: logs a localized format text.
#pragma once

#include <string>

#include "platform/component.h"

namespace game {

class TextTest : public rt::Component {
public:
    RT_COMPONENT(TextTest)
    static void describe(rt::TypeBuilder<TextTest>& t);

    /// The format text, looked up on the first frame (key "218").
    std::string txt;

    /// Logs txt with "1" for its placeholder.
    void Click();

protected:
    void awake() override;
    void start() override;
    /// The W key clicks.
    void update() override;
};

}  // namespace game
