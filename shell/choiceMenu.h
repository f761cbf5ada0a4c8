// Level start: clears the in-level interface and places a level's template in the game layer.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace rt {
class Template;
}  // namespace rt

namespace game {

/// On the level-select layer.
class choiceMenu : public rt::Component {
public:
    RT_COMPONENT(choiceMenu)
    static void describe(rt::TypeBuilder<choiceMenu>& t);

    /// The in-level interface layer (header, item bar, pick-up cards, end screens).
    rt::Ref<rt::Object> uiLayer;
    /// The item bar layer; holds "itemMask" (the pick-up cards' backdrop) and "uiItemList".
    rt::Ref<rt::Object> itemLayer;
    /// The room dots layer.
    rt::Ref<rt::Object> pageLayer;
    rt::Ref<rt::Object> uiHeaderBg;
    /// The item bar; carries itemControl.
    rt::Ref<rt::Object> itemMount;
    /// The hint layer; carries tipsControl and holds "tipsMount" (the hint panel).
    rt::Ref<rt::Object> tipsLayer;
    /// The level templates; entry i is level i + 1.
    std::vector<rt::TemplateRef> levelList;
    /// The layer under which the running level lives, as child 0 and its only child.
    rt::Ref<rt::Object> gameLayer;
    /// 0-based index of the running (or last started) level.
    int nowLevel = 0;

    /// Starts level `levelInt` (0-based) as the only level under the game layer. A missing
    /// template is a content error that leaves the screen as it was.
    void newLevel(int levelInt);
    /// Empties the in-level interface: bar, cards, backdrop, input blocker, hint panel, the
    /// previous clock.
    void clearUI();
    /// Destroys every level under `gameLayer` (at the end of the frame): the game layer holds the
    /// running level and nothing else.
    static void destroyLevels(rt::Object& gameLayer);
    /// The template of level `levelInt` (0-based) when it can be placed; else nullptr, logged as
    /// a content error.
    std::shared_ptr<const rt::Template> levelTemplate(int levelInt) const;

    /// A level button's tap, with the button as `sender` ("level1" .. "level30"): hides the level
    /// select and starts that level. A level that cannot be placed yet (no template, logged)
    /// leaves the level select as it is.
    void Click(rt::Object* sender);
    /// Opens the level select on the page of the next level to play, whose button pulses; runs
    /// whenever the level select is shown.
    void PageInit();

    /// Gives each level button the look of its `levelList` entry: a level with a template is
    /// drawn in kBuiltLevelColour, one without in kUnbuiltLevelColour with its "soon" badge (the
    /// button's child of that name) shown. Runs whenever the level select is shown, so that a new
    /// level needs only its entry in the list.
    void showBuiltLevels();

    static constexpr const char* kBuiltLevelColour = "#56CCF2FF";
    static constexpr const char* kUnbuiltLevelColour = "#9E9E9EFF";

protected:
    void onEnable() override;

private:
    void missing(std::string_view field, std::string_view what) const;
};

}  // namespace game
