// The hint panel: one step's picture at a time, paging, and unlocking a step by a rewarded video
// or a free hint.
#include <algorithm>
#include <optional>

#include "ads/ADManager.h"
#include "framework/tipsControl.h"
#include "platform/adverts.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/text_format.h"
#include "platform/web.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/Localization.h"
#include "shell/init.h"
#include "shell/links.h"
#include "shell/plotManager.h"
#include "shell/registerShell.h"
#include "shell/setting.h"
#include "shell/soundManager.h"

namespace game {

namespace {

constexpr const char* kClick = "0AnNiuUi";

void setShown(const rt::Ref<rt::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

rt::Object* childOf(const rt::Ref<rt::Object>& o, size_t index) {
    return o && index < o->childCount() ? o->child(index) : nullptr;
}

void setTextOf(rt::Object* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->getComponent<rt::Text>()) t->setText(text);
}

void playClick() {
    if (soundManager* s = soundManager::Instance.get()) s->PlaySTaudio(kClick);
}

/// Whether the adverts' network can be reached: the advertising service knows (a local
/// stand-in is always reachable), else the platform's query.
bool networkReachable(const rt::World& world) {
    if (rt::AdvertService* ads = rt::AdvertService::of(world)) return ads->networkReachable();
    return rt::web::networkReachable();
}

}  // namespace

int tipsControl::stepCountNow() const {
    return std::min(int(stepsList.size()), int(stepsArchive.size()));
}

void tipsControl::start() {
    int stored = world().store().getInt("giftTipNums", 0);
    leftTimes = std::max(0, stored);
    showBadges(leftTimes);
}

void tipsControl::onApplicationPause(bool paused) {
    if (paused) return;
    // Back from the background (a full-screen advert, or the player switched apps): the game
    // runs again only where no open panel holds it. The settings panel keeps it still, also
    // under the endings book opened from there; the hint panel lets it run only while the
    // reward of a video asked for from it travels to it (that answer comes in game time), and
    // stops it again once the answer has landed.
    const setting* settings = world().findComponent<setting>();
    const bool settingsOpen =
        settings && ((settings->settingLayer && settings->settingLayer->activeInHierarchy()) ||
                     (settings->suspendLayer && settings->suspendLayer->activeInHierarchy()));
    const bool panelOpen = tipsMount && tipsMount->activeInHierarchy();
    if (settingsOpen)
        world().setTimeScale(0);
    else if (panelOpen)
        world().setTimeScale(rewardOnItsWay() ? 1 : 0);
    else
        world().setTimeScale(1);
}

bool tipsControl::rewardOnItsWay() const {
    return m_waitingSession != 0 && m_waitingSession == m_session;
}

bool tipsControl::answerTravelling() const {
    const ADManager* ads = ADManager::Instance(world());
    return rewardOnItsWay() && ads && ads->answerTravelling(m_waitingRequest);
}

void tipsControl::showBadges(int count) {
    if (rt::Object* one = childOf(tipsButton, 0)) one->setActive(count == 2);
    if (rt::Object* two = childOf(tipsButton, 1)) two->setActive(count == 3);
}

void tipsControl::setCounter(size_t child, int value) {
    setTextOf(childOf(numberMount, child), std::to_string(value));
}

void tipsControl::showStep(int i) {
    if (i < 0 || size_t(i) >= stepsArchive.size()) return;
    if (stepsArchive[size_t(i)] == '0') {
        setShown(WhetherAd, true);
        return;
    }
    setShown(WhetherAd, false);
    setShown(tipImage, true);
    auto* image = tipImage ? tipImage->getComponent<rt::Image>() : nullptr;
    if (!image) return;
    const std::string sprite = std::to_string(plotManager::levelNow) + "-" + std::to_string(i + 1);
    if (tipAb && !tipAb->has(sprite)) {
        rt::log::contentError(tipAb->file(), sprite, "", "no hint picture");
        image->setSprite("");
        return;
    }
    image->setSprite(sprite);
}

void tipsControl::showTipsMount() {
    world().setTimeScale(0);
    playClick();
    if (failText) {
        failText->setActive(false);
        failText->setLocalScale({0, 0, 0});
    }
    setShown(tipsMount, true);
    ++m_session;
    // A video asked for from an earlier opening in this play that has not answered yet (the
    // panel closed and opened again while its reward travelled) belongs to this opening: its
    // answer lands here, and a reward already on its way lets the level run until it has landed,
    // or it would wait under the stopped panel and a new request would take its place.
    if (m_waitingSession != 0) m_waitingSession = m_session;
    if (answerTravelling()) world().setTimeScale(1);
    const int count = stepCountNow();
    auto open = std::find(stepsList.begin(), stepsList.begin() + count, 0);
    if (open != stepsList.begin() + count) {
        tipNow = int(open - stepsList.begin());
    } else if (count > 0 && tipNow >= count) {
        // Every step was reached and the previous opening was in a level with more steps: the
        // panel stays within this level's steps.
        tipNow = count - 1;
    }
    if (count > 0) {
        showStep(tipNow);
        setCounter(0, tipNow + 1);
        setCounter(2, count);
    }
    checkTips();
}

void tipsControl::checkTips() {
    int stored = world().store().getInt("giftTipNums", 0);
    leftTimes = std::max(0, stored);
    showBadges(leftTimes);
    for (auto* o : {&adLoadImage, &failText, &usetip, &normal, &nonet, &withtip})
        setShown(*o, false);
    if (stored < 2) {
        setShown(networkReachable(world()) ? normal : nonet, true);
        return;
    }
    setShown(usetip, true);
    setTextOf(childOf(usetip, 0),
              rt::formatText(Localization::Get("606"), {std::to_string(leftTimes - 1)}));
}

void tipsControl::tipsLeft() {
    playClick();
    if (tipNow <= 0) return;
    setCounter(0, tipNow);
    --tipNow;
    checkTips();
    showStep(tipNow);
}

void tipsControl::tipsRight() {
    playClick();
    if (tipNow + 1 >= stepCountNow()) return;
    setCounter(0, tipNow + 2);
    ++tipNow;
    checkTips();
    showStep(tipNow);
}

bool tipsControl::unlockShown(rt::StoreValues alsoStore) {
    if (tipNow < 0 || size_t(tipNow) >= stepsArchive.size()) return false;
    if (failText) {
        failText->setActive(false);
        failText->setLocalScale({0, 0, 0});
    }
    stepsArchive[size_t(tipNow)] = '1';
    alsoStore.insert_or_assign("stepsArchive_" + std::to_string(plotManager::levelNow),
                               stepsArchive);
    world().store().setValues(alsoStore);
    setShown(WhetherAd, false);
    setShown(tipImage, true);
    showStep(tipNow);
    return true;
}

void tipsControl::ok() {
    rt::log::error("OnAd.adType");
    playClick();
    const std::string step =
        "tips/" + std::to_string(plotManager::levelNow) + "_" + std::to_string(tipNow + 1);
    if (init::isDebug) {
        rt::log::info(step);
        unlockShown();
        return;
    }
    ADManager* ads = ADManager::Instance(world());
    if (!ads) return;
    if (ads->waitingForAnswer() || answerTravelling()) {
        // A second tap before the video is on the screen, or while the answer of the watched one
        // travels: a new request would replace the one it answers, and drop that reward or take
        // it with a "no video".
        rt::log::info("hint panel: a video is already on its way; the tap asks for no other");
        return;
    }
    if (!ads->rewardReady()) {
        // No video is loaded (the next one still loading, or loading again later after a failed
        // load): a request would only answer "no" half a second of game time later, which never
        // comes under the stopped panel. The player is told instead.
        rt::log::info("hint panel: no video is ready; the tap asks for none");
        showFailText("608");
        return;
    }
    if (!m_noAnswerHeard) {
        m_noAnswerHeard = true;
        ads->RewardNoAnswerNotify += Action<>::bind(this, &tipsControl::onNoAnswer);
    }
    // A message of an earlier tap goes: this request gets its own answer.
    setShown(failText, false);
    rt::log::error("hint panel: rewarded video asked for " + step);
    m_waitingSession = m_session;
    rt::Ref<tipsControl> self(this);
    const int play = m_play;
    const int level = plotManager::levelNow;
    ads->PlayReword(ADManager::RewardADType::Reward1,
                    Action<bool>([self, play, level](bool res) {
                        if (tipsControl* t = self.get()) t->onReward(res, play, level);
                    }));
    m_waitingRequest = ads->latestRequest();
}

void tipsControl::onReward(bool res, int play, int level) {
    // Only the latest request's callback is ever called, so this answers the request that
    // m_waitingSession waits for, whichever opening of the panel it now belongs to.
    const bool panelOpen = tipsMount && tipsMount->activeSelf();
    if (m_waitingSession != 0) {
        m_waitingSession = 0;
        // The answer has landed: the open panel holds the level still again.
        if (panelOpen) world().setTimeScale(0);
    }
    if (!res) return;
    // The player paid with a whole video: the reward unlocks its step also when the panel was
    // closed meanwhile, but not once the player left that play of the level or started it again.
    if (play != m_play || level != plotManager::levelNow) {
        rt::log::info("hint panel: a reward for a play of the level that has ended is dropped");
        return;
    }
    rt::log::info("tips/" + std::to_string(plotManager::levelNow) + "_" +
                  std::to_string(tipNow + 1));
    unlockShown();
}

void tipsControl::onNoAnswer() {
    if (m_waitingSession == 0 || m_waitingSession != m_session) return;
    m_waitingSession = 0;
    if (!tipsMount || !tipsMount->activeSelf()) return;
    showFailText("607");
}

void tipsControl::showFailText(const char* key) {
    if (!failText) return;
    failText->setLocalScale({1, 1, 1});
    failText->setActive(true);
    setTextOf(failText.get(), Localization::Get(key));
}

void tipsControl::UseTips() {
    // The hint is paid and the step unlocked in one save: a crash between two saves would spend
    // the hint for nothing.
    if (!unlockShown({{"giftTipNums", leftTimes - 1}})) return;
    --leftTimes;
    setTextOf(childOf(usetip, 0),
              rt::formatText(Localization::Get("606"), {std::to_string(leftTimes - 1)}));
    showBadges(leftTimes);
}

void tipsControl::baipiao() {
    setShown(adLoadImage, false);
    unlockShown();
}

void tipsControl::cancle() {
    world().setTimeScale(1);
    playClick();
    setShown(tipsMount, false);
    ++m_session;
}

void tipsControl::close() {
    cancle();
    setShown(adLoadImage, false);
    setShown(failText, false);
}

void tipsControl::comment() {
    std::optional<std::string> address = linkAddress("storeReview");
    if (!address) return;
    if (opener)
        opener(*address);
    else
        rt::web::openUrl(*address);
}

void tipsControl::Load() {
    startRoutine(loadTips());
}

rt::Routine tipsControl::loadTips() {
    std::unique_ptr<rt::PackageLoad> load = rt::openPackageAsync(packageFile("tip"));
    co_await rt::WaitUntil{[&load] { return load->done(); }};
    if (std::shared_ptr<const rt::ContentPackage> package = load->package())
        tipAb = package;
    else
        rt::log::error("the tip package could not be loaded: the game has no hint pictures");
}

}  // namespace game
