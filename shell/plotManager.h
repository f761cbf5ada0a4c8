// Binds a level's script by the name of the level's root object.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace game {

/// Sits on one direct child of every level's root object. On the level's first frame it binds
/// the script "plot" + N of its `plot` object, N taken from the root's name "level" + N.
class plotManager : public rt::Component {
public:
    RT_COMPONENT(plotManager)
    static void describe(rt::TypeBuilder<plotManager>& t);
    static void resetStatics();

    /// The level object that carries the script and its endControl.
    rt::Ref<rt::Object> plot;

    /// This level's bound script; its targets call its actions with callScript.
    rt::Ref<rt::Component> pubPlot;
    /// The bound script's type, through which its actions are found by name.
    const rt::TypeInfo* pubType = nullptr;
    /// The running level, 1 .. 30; 0 before the first level and after going back to the select.
    static int levelNow;
    /// The label of the last labelled item dropped on a drop target.
    static std::string content1;

    /// Binds the script by the parent's name; a name other than "level1" .. "level30" binds
    /// nothing.
    void choicePlot();

    /// Calls the action `action` of the script bound on the plotManager of `plot`, the caller's
    /// own level: each level's targets reach their own script, whatever other level was bound
    /// since. A caller without a binding, or a level whose script is not bound, is a logged
    /// content error. Answers whether the action ran.
    static bool callScript(const rt::Ref<rt::Object>& plot, const rt::Object& caller,
                           const std::string& action, const rt::ActionArgs& args);
    /// The same with no argument when `who` is empty, else `who` as its one string argument.
    static bool callScript(const rt::Ref<rt::Object>& plot, const rt::Object& caller,
                           const std::string& action, const std::string& who);

    /// N for a name "level" + N with N in 1 .. 30 written plainly ("level07" is not one); else 0.
    static int levelNumberOf(std::string_view name);

protected:
    void start() override;
};

}  // namespace game
