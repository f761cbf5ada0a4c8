/*
 * Keeps the advert items loaded and matches each rewarded-video request with at most one answer.
 * Init starts the service; on success the item pools are created and their loads begin. Loaded
 * items wait in a queue, a play request takes one out, and the item's close notification loads it
 * again. Reward results come back through a handler carrying the request's number and are
 * delivered by a timer 0.5 s later, so the caller is not called from inside PlayReword. The
 * per-frame update runs two real-time clocks: the delay before a failed video is reloaded, and the
 * wait for a shown video's first answer.
 */
#include "ads/ADManager.h"

#include <algorithm>

#include "ads/ADConfig.h"
#include "ads/ADItem.h"
#include "ads/ServiceSettings.h"
#include "platform/adverts.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/TimeMgr.h"

namespace game {

int ADManager::poolMax = 1;

ADManager::ADManager()
    : ReWardTypeCode(serviceSettings().rewardSlot), BannerTypeCode(serviceSettings().bannerSlot) {}

void ADManager::Init() {
    if (m_initCalled) return;
    // Set before the service is looked up, so later calls do nothing, even when no service was
    // found.
    m_initCalled = true;
    rt::AdvertService* sdk = rt::AdvertService::of(world());
    if (!sdk) {
        rt::log::error("no advertising service: no advert will be ready in this run");
        return;
    }
    rt::World* w = &world();
    // A weak reference: the service may answer after the manager is gone, and the answer is then
    // ignored.
    rt::Ref<ADManager> self(this);
    // The answer may come on the service's own thread: it crosses to the main thread first.
    sdk->start({ADConfig::ADAPPID, ADConfig::ADAPPNAME, ADConfig::ADDEBUG},
               [w, self](bool success, std::string message) {
                   w->post([self, success, message] {
                       if (ADManager* m = self.get()) m->OnADInitSuccess(success, message);
                   });
               });
}

void ADManager::OnADInitSuccess(bool success, std::string cotent) {
    if (!success) {
        rt::log::error("廣告初始化失敗：" + cotent);
        // No items are created on failure, so the queues stay empty: PlayReword answers false and
        // PlayBanner returns nullptr.
        return;
    }
    if (rt::AdvertService* sdk = rt::AdvertService::of(world())) sdk->requestPermissions();
    rt::log::info("广告初始化成功");
    InitReward();
    InitBanner();
}

void ADManager::InitReward() {
    for (int i = 0; i < poolMax; ++i) {
        rt::Object* o = world().createObject("ReWards");
        MyTools::SetParent(*o, object(), false);
        ADItem* item = MyTools::GetComponent<ADItem>(*o);
        // Handlers are subscribed before the first load is asked for, so its outcome cannot be
        // missed. The created object must carry an ADItem, since the pointer is used unchecked.
        item->LoadedNotify += Action<ADItem*>::bind(this, &ADManager::OnRewardLoaded);
        item->AdCloseNotify += Action<ADItem*>::bind(this, &ADManager::OnRewarodClose);
        item->LoadFailedNotify += Action<ADItem*>::bind(this, &ADManager::OnRewardLoadFailed);
        PreLoadReward(item, RewardADType::Reward1);
    }
}

void ADManager::InitBanner() {
    for (int i = 0; i < poolMax; ++i) {
        rt::Object* o = world().createObject("Banner");
        MyTools::SetParent(*o, object(), false);
        ADItem* item = MyTools::GetComponent<ADItem>(*o);
        item->LoadedNotify += Action<ADItem*>::bind(this, &ADManager::OnBannerLoaded);
        item->AdCloseNotify += Action<ADItem*>::bind(this, &ADManager::OnBannerClose);
        PreLoadBanner(item, BannerType::Banner1);
    }
}

void ADManager::PreLoadReward(ADItem* adItem, RewardADType type) {
    if (!adItem) return;
    // Only Reward1 has slot data; another type logs an error and starts no load.
    if (auto data = GetCodeDataByType(type))
        adItem->LoadExpressRewardAd(*data);
    else
        rt::log::error("no slot data for rewarded video type " + std::to_string(int(type)));
}

void ADManager::PreLoadBanner(ADItem* adItem, BannerType type) {
    if (!adItem) return;
    if (auto data = GetCodeDataByType(type))
        adItem->LoadExpressBannerAd(*data);
    else
        rt::log::error("no slot data for banner type " + std::to_string(int(type)));
}

std::optional<ADManager::CodeDataReward> ADManager::GetCodeDataByType(RewardADType type) const {
    if (type != RewardADType::Reward1) return std::nullopt;
    return CodeDataReward(ReWardTypeCode, "体力", 1, "用户ID", "附加信息");
}

std::optional<ADManager::CodeDataBanner> ADManager::GetCodeDataByType(BannerType type) const {
    if (type != BannerType::Banner1) return std::nullopt;
    return CodeDataBanner(BannerTypeCode, float(rt::Screen::of(world()).width()), 70, 1);
}

namespace {

void enqueue(std::deque<rt::Ref<ADItem>>& queue, ADItem* item) {
    if (!item) return;
    // Keeps an item from being queued twice, which would let two requests take the same advert.
    if (std::find(queue.begin(), queue.end(), rt::Ref<ADItem>(item)) != queue.end()) return;
    queue.emplace_back(item);
}

ADItem* takeFirst(std::deque<rt::Ref<ADItem>>& queue) {
    // References to destroyed items are discarded on the way: from a queue of a destroyed item, A
    // and B, A is returned and B remains. Null means that no live item was queued.
    while (!queue.empty()) {
        ADItem* item = queue.front().get();
        queue.pop_front();
        if (item) return item;
    }
    return nullptr;
}

}  // namespace

void ADManager::OnRewardLoaded(ADItem* adItem) {
    // A successful load ends the run of failures, so the next failure waits the shortest delay
    // again.
    m_loadFailures = 0;
    enqueue(m_ReWardsQueue, adItem);
}

void ADManager::OnRewardLoadFailed(ADItem* adItem) {
    if (!adItem) return;
    ++m_loadFailures;
    float delay = kReloadFirstSeconds;
    // Doubles once for each failure after the first: the third gives 2, 4, then 8 s. The sixth
    // reaches 64 s, where the loop stops, so a long run cannot make the delay grow further.
    for (int i = 1; i < m_loadFailures && delay < kReloadMaxSeconds; ++i) delay *= 2;
    delay = std::min(delay, kReloadMaxSeconds);
    // There is one reload slot, so a new failure replaces the item and delay planned before.
    m_reloadItem = adItem;
    m_reloadIn = delay;
    rt::log::info("rewarded video: load " + std::to_string(m_loadFailures) +
                  " in a row failed; loading again in " + std::to_string(int(delay)) + " s");
}

bool ADManager::rewardReady() const {
    // Checks each reference, because a destroyed item stays in the queue until takeFirst passes
    // it.
    return std::any_of(m_ReWardsQueue.begin(), m_ReWardsQueue.end(),
                       [](const rt::Ref<ADItem>& item) { return bool(item); });
}

void ADManager::OnRewarodClose(ADItem* adItem) {
    // The item has already let go of its video when this is called, so the load is not refused as
    // already loaded.
    PreLoadReward(adItem, RewardADType::Reward1);
}

void ADManager::OnBannerLoaded(ADItem* adItem) {
    enqueue(m_BannerQueue, adItem);
}

void ADManager::OnBannerClose(ADItem* adItem) {
    PreLoadBanner(adItem, BannerType::Banner1);
}

ADItem* ADManager::GetEmptyReward() {
    return takeFirst(m_ReWardsQueue);
}

ADItem* ADManager::GetEmptyBanner() {
    return takeFirst(m_BannerQueue);
}

void ADManager::PlayReword(RewardADType type, Action<bool> callBack) {
    // A callback still pending from an earlier request is dropped without being called, and so
    // is every answer to that request still on its way.
    PlayRewardNotify = std::move(callBack);
    // Raised even when no video is available, so answers to earlier requests become outdated in
    // either case.
    const unsigned request = ++m_request;
    ADItem* item = GetEmptyReward();
    if (!item) {
        // The refusal takes the same 0.5 s route as other answers, so the callback does not run
        // before PlayReword returns.
        ReallyPlayRewardNotify(false);
        rt::log::info("----激励广告对象池返回空------");
        return;
    }
    rt::Ref<ADManager> self(this);
    // Holds the manager weakly and the request's number by value, so a late result still names the
    // request it belongs to.
    Action<AdPlayData> handler([self, request](AdPlayData data) {
        if (ADManager* m = self.get()) m->OnRewardResult(request, std::move(data));
    });
    // Subscribed, and the wait set up, before the video is shown, so that its first event finds
    // both in place.
    item->PlayResoultNotify += handler;
    m_waiting = item;
    m_waitingHandler = handler;
    m_waited = 0;
    item->ShowExpressRewardAd();
}

ADItem* ADManager::PlayBanner(BannerType type, bool intervalPlay, int interValTime) {
    ADItem* item = GetEmptyBanner();
    if (!item) {
        rt::log::info("----Banner广告对象池返回空-----");
        return nullptr;
    }
    item->ShowExpressBannerAd(intervalPlay, interValTime);
    return item;
}

void ADManager::OnRewardResult(unsigned request, AdPlayData data) {
    // Any answer shows that the service is working on the request.
    m_waiting.reset();
    m_waitingHandler = {};
    switch (data.State()) {
        case ADState::StartShow:
            rt::log::info("rewarded video shown");
            break;
        case ADState::Colsed:
            // A close after a granted reward also queues false, but later than the true: a reward
            // at 10.0 s is delivered at 10.5 s and empties the callback, so the false finds nobody
            // waiting.
            answerLater(request, false);
            break;
        case ADState::Completed:
            rt::log::info("rewarded video completed");
            break;
        case ADState::Reward:
            answerLater(request, true);
            break;
        case ADState::Error:
            answerLater(request, false);
            break;
        case ADState::ViedeoBarClick:
            rt::log::info("rewarded video bar clicked");
            break;
        case ADState::RewardFail:
            // Nothing is queued for a refused reward; the caller gets its false when the video
            // closes.
            break;
    }
}

void ADManager::ReallyPlayRewardNotify(bool res) {
    answerLater(m_request, res);
}

bool ADManager::answerTravelling(unsigned request) const {
    // Number 0 means that no request was made yet. Once deliver has taken the callback out, this
    // is false again although the numbers still match.
    return request != 0 && request == m_request && m_answered == request &&
           !PlayRewardNotify.empty();
}

void ADManager::answerLater(unsigned request, bool res) {
    // An answer to a replaced request must not mark the latest one as answered; it is still
    // queued, and deliver drops it.
    if (request == m_request) m_answered = request;
    TimeMgr* timers = TimeMgr::Instance(world());
    if (!timers) return;
    rt::Ref<ADManager> self(this);
    timers->AddTask(0.5f, false, Action<>([self, request, res] {
                        if (ADManager* m = self.get()) m->deliver(request, res);
                    }),
                    false);
}

void ADManager::deliver(unsigned request, bool res) {
    const std::string what = std::string("reward result ") + (res ? "true" : "false");
    if (request != m_request) {
        rt::log::info(what + " for a request that a later one replaced: dropped");
        return;
    }
    // Taken out before the call, so that a caller that asks again from its callback keeps its
    // new request.
    Action<bool> pending = std::exchange(PlayRewardNotify, {});
    if (pending.empty()) {
        rt::log::info(what + " with no request waiting: dropped");
        return;
    }
    MyTools::Notify(pending, res);
}

void ADManager::update() {
    if (m_reloadItem) {
        // Real time is used, so the reload also comes due while game time stands still.
        m_reloadIn -= world().time().unscaledDeltaTime;
        if (m_reloadIn <= 0) {
            ADItem* item = m_reloadItem.get();
            // Cleared before the load is started, so that a new failure can plan the next attempt.
            m_reloadItem.reset();
            PreLoadReward(item, RewardADType::Reward1);
        }
    }
    if (!m_waiting) return;
    m_waited += world().time().unscaledDeltaTime;
    if (m_waited >= kAnswerSeconds) giveUpWaiting();
}

void ADManager::onApplicationPause(bool paused) {
    // The video took the screen: the service has answered.
    if (paused) m_waiting.reset();
}

void ADManager::giveUpWaiting() {
    ADItem* item = m_waiting.get();
    m_waiting.reset();
    if (!item) return;
    rt::log::error("rewarded video: no answer from the advertising service in " +
                   std::to_string(int(kAnswerSeconds)) + " s; the request is given up");
    // With the handler removed, a late event of this video can no longer add an answer to the
    // false queued next.
    item->PlayResoultNotify -= std::exchange(m_waitingHandler, {});
    ReallyPlayRewardNotify(false);
    MyTools::Notify(RewardNoAnswerNotify);
    // The video is given back, so that the item loads a fresh one and later requests can play.
    item->DisposedRewardAD();
}

}  // namespace game
