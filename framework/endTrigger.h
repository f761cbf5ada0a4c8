// An ending spot: accepts the items of its item-to-score table and hands the score to the level
// script's endAni.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/overlap.h"

namespace game {

class endTrigger : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(endTrigger)
    static void describe(rt::TypeBuilder<endTrigger>& t);

    bool isIn = false;
    rt::Ref<rt::Object> inItem;
    /// The level's binding object, as for complexTrigger.
    rt::Ref<rt::Object> plot;
    /// Item names this spot accepts, and the score of each, position by position.
    std::vector<std::string> strList;
    std::vector<int> intList;
    /// Built from the two lists on the first frame.
    std::map<std::string, int, std::less<>> endDic;
    /// The last item served here.
    std::string itemName;

    void onTriggerEnter(rt::BoxArea& other) override;
    void onTriggerExit(rt::BoxArea& other) override;
    /// Calls the level script's endAni(score, this spot's name, itemName).
    void doEnd(int score);

protected:
    void start() override;
    void update() override;
};

}  // namespace game
