// One playback event of a rewarded video, as the pooled advert item reports it.
#pragma once

#include <string>

namespace game {

enum class ADState {
    StartShow = 0,
    Colsed = 1,
    Completed = 2,
    Reward = 3,
    Error = 4,
    ViedeoBarClick = 5,
    RewardFail = 6,
};

class AdPlayData {
public:
    explicit AdPlayData(ADState state) : m_State(state) {}
    AdPlayData(ADState state, int rewardAmount, std::string rewardName)
        : m_State(state), m_RewardAmount(rewardAmount), m_RewardName(std::move(rewardName)) {}

    ADState State() const { return m_State; }
    int RewardAmount() const { return m_RewardAmount; }
    const std::string& RewardName() const { return m_RewardName; }

private:
    ADState m_State;
    int m_RewardAmount = 0;
    std::string m_RewardName;
};

}  // namespace game
