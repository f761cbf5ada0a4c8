/*
 * Links a level's drop and click targets to the script component written for that level. On the
 * first frame choicePlot turns the parent's name into a number and looks up the script by type
 * name. Targets then go through callScript, which reads the binding from the plotManager they
 * pass, not from the shared levelNow.
 */
#include "shell/plotManager.h"

#include <charconv>

#include "platform/log.h"
#include "platform/registry.h"

namespace game {

int plotManager::levelNow = 0;
std::string plotManager::content1;

void plotManager::describe(rt::TypeBuilder<plotManager>& t) {
    t.field("plot", &plotManager::plot).action("choicePlot", &plotManager::choicePlot);
}

void plotManager::resetStatics() {
    levelNow = 0;
    content1.clear();
}

int plotManager::levelNumberOf(std::string_view name) {
    constexpr std::string_view prefix = "level";
    if (name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view digits = name.substr(prefix.size());
    // Two digits are enough for 30, and the limit also keeps the parse far from overflow.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The parse must use up all the digits: "level12" gives 12, but "level3a" stops at the "a" and
    // gives 0. "level31" parses and then fails the range check below.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return n >= 1 && n <= 30 ? n : 0;
}

void plotManager::start() {
    choicePlot();
    rt::log::info("plotManager: script " +
                  std::string(pubType ? std::string_view(pubType->name) : "none") + " on '" +
                  (plot ? plot->path() : std::string("no plot object")) + "'");
}

void plotManager::choicePlot() {
    rt::Object* parent = object().parent();
    const int n = parent ? levelNumberOf(parent->name()) : 0;
    if (n == 0) return;  // an unbound level: its drops and clicks find no script
    const std::string typeName = "plot" + std::to_string(n);
    pubType = rt::Registry::global().find(typeName);
    // For a parent named "level7" this looks for a component of type "plot7" on the plot object.
    pubPlot = plot ? plot->getComponent(typeName) : nullptr;
    if (!pubPlot)
        rt::log::contentError(parent->name(), object().path(), "plotManager.plot",
                              "no " + typeName + " on the plot object");
    // Set even when the script was not found, since the level itself is running.
    levelNow = n;
}

bool plotManager::callScript(const rt::Ref<rt::Object>& plot, const rt::Object& caller,
                             const std::string& action, const rt::ActionArgs& args) {
    auto* binding = plot ? plot->getComponent<plotManager>() : nullptr;
    rt::Component* script = binding ? binding->pubPlot.get() : nullptr;
    if (!binding || !script) {
        rt::log::contentError("level", caller.path(), "plot",
                              "no bound level script for action \"" + action + "\"");
        return false;
    }
    return rt::callAction(*script, action, args, caller.path() + " " + action);
}

bool plotManager::callScript(const rt::Ref<rt::Object>& plot, const rt::Object& caller,
                             const std::string& action, const std::string& who) {
    // An empty string therefore cannot be sent as an argument through this overload.
    return callScript(plot, caller, action,
                      who.empty() ? rt::ActionArgs::none() : rt::ActionArgs::string(who));
}

}  // namespace game
