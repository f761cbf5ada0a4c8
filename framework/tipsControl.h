// Hint steps of the running level: the steps reached in this play and those unlocked for good.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

class tipsControl : public rt::Component {
public:
    RT_COMPONENT(tipsControl)
    static void describe(rt::TypeBuilder<tipsControl>& t);
    static void resetStatics();

    /// Entry i: number of hint steps of the level with 0-based index i.
    std::vector<int> tipsList;
    /// One entry per step of the running level: 1 = reached in this play. Never stored.
    std::vector<int> stepsList;
    /// One character per step of the running level: '1' = picture unlocked for good. Mirrors the
    /// stored "stepsArchive_<level>".
    static std::string stepsArchive;
    /// The all-'0' archive made when a level has no stored archive yet.
    std::string initArchive;
    /// The level-select layer; its choiceMenu.nowLevel selects the level at start.
    rt::Ref<rt::Object> gameChoiceLayer;
    /// Level-1 tutorial pieces.
    rt::Ref<rt::Object> tipBookHand, tipFoodHand, tipDragHand, fakerButton, bubble, bg;
    /// The hint-picture content package, set once at start by the content loader.
    static std::shared_ptr<const rt::ContentPackage> tipAb;

    /// Level start: resets this play's steps and loads the level's archive.
    void initSelf();
    /// Reports that step `name` of level `level` (1-based) was reached.
    void levelAddTips(int level, std::string name);

    /// The ordered step names of a level (1-based); each step may accept several names.
    static const std::vector<std::vector<std::string>>& stepsOf(int level);
    /// The step lists as text, one level per line: "<level>: <step 1> <step 2> ...", a step
    /// reached by either of two names written "a|b", "#" starting a comment line. The hint
    /// pictures are painted from the same lines (content/hints/steps.txt).
    static std::string_view stepsText();
    /// Step lists by level (index = level number, 0 unused) read from text in the format of
    /// stepsText(). Answers false with `error` set when a line is malformed.
    using StepTable = std::vector<std::vector<std::vector<std::string>>>;
    static bool parseSteps(std::string_view text, StepTable& out, std::string* error);

private:
    int nowLevelIndex() const;
    int stepCount(int levelIndex) const;
};

}  // namespace game
