// The game's single entry to adverts: a pool of one rewarded-video item and one banner item,
// created once the advertising service has started, and the two requests on them.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "ads/AdPlayData.h"
#include "platform/handle.h"
#include "shell/MyTools.h"
#include "shell/Singleton.h"

namespace game {

class ADItem;

class ADManager : public Singleton<ADManager> {
public:
    RT_COMPONENT(ADManager)

    enum class RewardADType { Reward1 = 0, Reward2 = 1 };
    enum class BannerType { Banner1 = 0, Banner2 = 1, Banner3 = 2 };

    /// Slot data of a rewarded video.
    class CodeDataReward {
    public:
        CodeDataReward(std::string id, std::string name, int amount, std::string user,
                       std::string extra)
            : m_RewardADID(std::move(id)),
              m_Name(std::move(name)),
              m_Amount(amount),
              m_UserID(std::move(user)),
              m_extraStr(std::move(extra)) {}
        const std::string& RewardADID() const { return m_RewardADID; }
        const std::string& Name() const { return m_Name; }
        int Amount() const { return m_Amount; }
        const std::string& UserID() const { return m_UserID; }
        const std::string& ExtraStr() const { return m_extraStr; }

    private:
        std::string m_RewardADID, m_Name;
        int m_Amount;
        std::string m_UserID, m_extraStr;
    };

    /// Slot data of a banner: its slot id, express size and type (1: banner).
    class CodeDataBanner {
    public:
        CodeDataBanner(std::string code, float w, float h, int type)
            : m_codeAD(std::move(code)), m_W(w), m_H(h), m_Type(type) {}
        const std::string& CodeAD() const { return m_codeAD; }
        float W() const { return m_W; }
        float H() const { return m_H; }
        int Type() const { return m_Type; }

    private:
        std::string m_codeAD;
        float m_W, m_H;
        int m_Type;
    };

    /// Items of each kind in the pool.
    static int poolMax;
    /// A rewarded video whose load failed (an error, or no fill, which a real network answers
    /// routinely) is loaded again after this many seconds of real time, the delay doubling with
    /// each failure in a row up to the cap; a load that works starts the count again.
    static constexpr float kReloadFirstSeconds = 2;
    static constexpr float kReloadMaxSeconds = 64;
    /// How long a shown video may stay without any answer before the request is given up, in
    /// seconds of real time (game time may stand still while the hint panel is open).
    static constexpr float kAnswerSeconds = 10;

    ADManager();

    /// Rewarded-video items whose video is loaded and not in use.
    std::deque<rt::Ref<ADItem>> m_ReWardsQueue;
    /// Banner items whose banner is loaded and not showing.
    std::deque<rt::Ref<ADItem>> m_BannerQueue;
    /// The network's slot ids (settings).
    std::string ReWardTypeCode;
    std::string BannerTypeCode;
    /// The single pending reward callback; empty when none.
    Action<bool> PlayRewardNotify;
    /// Hears, on the main thread, that a shown video gave no answer in time (the request's
    /// callback then receives false like any failed video).
    Action<> RewardNoAnswerNotify;

    /// Starts the advertising service; its answer comes to OnADInitSuccess.
    void Init();
    /// Makes `callBack` the pending reward callback and shows a rewarded video; 0.5 s of game
    /// time after the outcome the callback receives true for a verified reward, else false.
    void PlayReword(RewardADType type, Action<bool> callBack);
    /// Shows the loaded banner (its content rotating every `interValTime` s with `intervalPlay`);
    /// answers the shown item, or nullptr when no banner is loaded and free.
    ADItem* PlayBanner(BannerType type, bool intervalPlay, int interValTime);

    // --- the pool's side ---------------------------------------------------------------------
    void OnADInitSuccess(bool success, std::string cotent);
    void InitReward();
    void InitBanner();
    void PreLoadReward(ADItem* adItem, RewardADType type);
    void PreLoadBanner(ADItem* adItem, BannerType type);
    std::optional<CodeDataReward> GetCodeDataByType(RewardADType type) const;
    std::optional<CodeDataBanner> GetCodeDataByType(BannerType type) const;
    void OnRewardLoaded(ADItem* adItem);
    void OnRewarodClose(ADItem* adItem);
    /// Plans the next load of `adItem`'s video after a failed one.
    void OnRewardLoadFailed(ADItem* adItem);
    void OnBannerLoaded(ADItem* adItem);
    void OnBannerClose(ADItem* adItem);
    ADItem* GetEmptyReward();
    ADItem* GetEmptyBanner();
    /// Delivers `res` to the pending callback 0.5 s of game time from now, at most once, if that
    /// callback still belongs to the latest request then.
    void ReallyPlayRewardNotify(bool res);

    /// Whether a video asked for is on its way to the screen: shown, but not yet answered. A
    /// caller asks for no other meanwhile, since a new request would take over its reward.
    bool waitingForAnswer() const { return bool(m_waiting); }
    /// Whether a rewarded video is loaded and free, so that a request now can show one.
    bool rewardReady() const;
    /// The number of the latest PlayReword request (numbers start at 1).
    unsigned latestRequest() const { return m_request; }
    /// Whether `request` is still the latest request and its answer is already on its way to
    /// its callback, which it reaches once 0.5 s of game time has run.
    bool answerTravelling(unsigned request) const;
    /// Seconds of real time until the failed video is loaded again; negative when none waits.
    float reloadIn() const { return m_reloadItem ? m_reloadIn : -1; }

protected:
    void update() override;
    void onApplicationPause(bool paused) override;

private:
    void OnRewardResult(unsigned request, AdPlayData data);
    /// Queues `res` as the answer to request number `request`.
    void answerLater(unsigned request, bool res);
    void deliver(unsigned request, bool res);
    void giveUpWaiting();

    bool m_initCalled = false;
    /// Numbers the PlayReword requests; the pending callback belongs to the latest. An answer
    /// carries the number of the request it answers, so that a late answer to a replaced request
    /// (a "no video" held back while the game stood still) never reaches a newer caller.
    unsigned m_request = 0;
    /// The latest request whose answer has been queued for delivery.
    unsigned m_answered = 0;
    /// The result handler subscribed to the item whose video is waiting for its first answer.
    Action<AdPlayData> m_waitingHandler;
    rt::Ref<ADItem> m_waiting;  // the item whose shown video has not answered yet
    float m_waited = 0;         // real seconds it has waited
    rt::Ref<ADItem> m_reloadItem;  // the item whose failed video is loaded again later
    float m_reloadIn = 0;          // real seconds until then
    int m_loadFailures = 0;        // failed video loads in a row
};

}  // namespace game
