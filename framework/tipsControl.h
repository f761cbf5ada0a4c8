// Hint steps of the running level (the steps reached in this play and those unlocked for good) and
// the hint panel that shows their pictures and unlocks them by a rewarded video or a free hint.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/store.h"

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
    /// Opens an address in the system browser; tests replace it.
    static std::function<bool(std::string_view url)> opener;

    // --- the hint panel ----------------------------------------------------------------------
    /// The panel's root, the step picture, the unlock offer and the step counter (text child 0:
    /// the step shown, text child 2: the number of steps).
    rt::Ref<rt::Object> tipsMount, tipImage, WhetherAd, numberMount;
    /// The free-hint button (text child 0: hints left), the advert offer, the no-network notice.
    rt::Ref<rt::Object> usetip, normal, nonet;
    /// Hidden on every refresh; failText also tells that the advert did not answer.
    rt::Ref<rt::Object> withtip, adLoadImage, failText;
    /// The header's hint button: child 0 the one-free-hint badge, child 1 the two-hint badge.
    rt::Ref<rt::Object> tipsButton;
    /// 0-based index of the step the panel shows; kept between openings and levels.
    int tipNow = 0;
    /// The stored "giftTipNums" as last read (free hints left plus one), never below 0.
    int leftTimes = 0;

    /// Opens the panel on the first step not reached in this play; the level pauses.
    void showTipsMount();
    void tipsLeft();
    void tipsRight();
    /// Unlocks the shown step after a rewarded video (at once in debug mode).
    void ok();
    /// Spends one free hint on the shown step.
    void UseTips();
    /// Unlocks the shown step at no cost.
    void baipiao();
    /// Close the panel; the level goes on.
    void cancle();
    void close();
    /// Opens the store review page: the address "storeReview" of the data folder's
    /// settings/links.json.
    void comment();
    /// Refreshes the free-hint display.
    void checkTips();
    /// Starts loading the hint-picture package in the background.
    void Load();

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

protected:
    void start() override;
    void onApplicationPause(bool paused) override;

private:
    int nowLevelIndex() const;
    int stepCount(int levelIndex) const;
    int stepCountNow() const;
    void showStep(int i);
    void setCounter(size_t child, int value);
    void showBadges(int count);
    /// Unlocks the shown step for good, storing `alsoStore` in the same save (the free hint it
    /// costs); answers false, storing nothing, when no step is shown.
    bool unlockShown(rt::StoreValues alsoStore = {});
    void onReward(bool ok, int play, int level);
    void onNoAnswer();
    /// Shows `failText` with the localized text of `key`.
    void showFailText(const char* key);
    /// Whether a video asked for from the open panel has not answered yet.
    bool rewardOnItsWay() const;
    /// Whether the answer to the video asked for from the panel is already on its way (it
    /// travels in game time, so the level must run for it to land).
    bool answerTravelling() const;
    rt::Routine loadTips();

    /// Changes whenever the panel opens or closes or a level starts: the "no answer" message is
    /// shown only on the panel session it was asked from.
    int m_session = 0;
    /// Changes at every level start: a reward asked for in an earlier play of a level unlocks
    /// nothing.
    int m_play = 0;
    /// The session that waits for a rewarded video; 0 when none does.
    int m_waitingSession = 0;
    /// The advert manager's number of the request that m_waitingSession waits for.
    unsigned m_waitingRequest = 0;
    bool m_noAnswerHeard = false;  // listening to the advert manager's time-out
};

}  // namespace game
