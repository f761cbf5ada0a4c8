// Developer panel: edits the stored level progress.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input_field.h"

namespace game {

/// Bound to the panel's buttons. Stored values take effect where they are next read: the level
/// select reads "level" whenever it is shown, the settings are read at start.
class test : public rt::Component {
public:
    RT_COMPONENT(test)
    static void describe(rt::TypeBuilder<test>& t);

    /// Where the level number is typed.
    rt::Ref<rt::InputField> text;

    /// Stores "level" = the whole number typed; anything else stores nothing.
    void Open();
    /// Stores "level" = 26: levels 1 .. 27 open.
    void levelall();
    /// Deletes every stored key.
    void clearall();

private:
    /// Stores "level" and forgets the record of levels once shown open, so that the level
    /// select's locks show exactly this progress.
    void setProgress(int level);
};

}  // namespace game
