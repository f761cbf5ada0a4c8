// A component that records its lifecycle handlers into a shared journal, for ordering tests.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace testing_support {

// Writes lifecycle calls as lines such as "awake door" to one list shared by the whole program,
// which shows their order across components. The list outlives the components, so entries stay
// until a caller clears it through the returned reference. Step counts and the pause flag stay on
// each component.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public rt::Component {
public:
    RT_COMPONENT(Recorder)
    std::string tag;  // defaults to the object's name
    int updates = 0, fixedSteps = 0;
    bool paused = false;

    static void describe(rt::TypeBuilder<Recorder>& t) { t.field("tag", &Recorder::tag); }

    std::string id() const { return tag.empty() ? object().name() : tag; }

protected:
    void awake() override { journal().push_back("awake " + id()); }
    void onEnable() override { journal().push_back("enable " + id()); }
    void start() override { journal().push_back("start " + id()); }
    void update() override {
        // Only the first update, when the count is still 0, adds a line; later ones just count.
        if (updates++ == 0) journal().push_back("update " + id());
    }
    void fixedUpdate() override { ++fixedSteps; }
    void onDisable() override { journal().push_back("disable " + id()); }
    void onDestroy() override { journal().push_back("destroy " + id()); }
    void onApplicationPause(bool p) override { paused = p; }
};

}  // namespace testing_support
