/*
 * Runs two independent routines from the first frame, one for each package, so a failure of one
 * leaves the other going. Each polls its load until done and then hands the shared package to its
 * user: the item bar's itemControl, or the static that tipsControl keeps for hint pictures.
 */
#include "shell/loadab.h"

#include <string>

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/world.h"
#include "shell/registerShell.h"

namespace game {

void loadab::describe(rt::TypeBuilder<loadab>& t) {
    t.field("itemLayer", &loadab::itemLayer);
}

void loadab::start() {
    startRoutine(loadItems());
    startRoutine(loadTips());
}

rt::Routine loadab::loadItems() {
    // A failure is logged by the load, as one line that says what the game goes without.
    std::unique_ptr<rt::PackageLoad> load = rt::openPackageAsync(
        packageFile("item"), "the item package could not be loaded: the game has no items");
    // The load is a local of the coroutine, so the captured reference stays valid while the
    // routine is suspended.
    co_await rt::WaitUntil{[&load] { return load->done(); }};
    std::shared_ptr<const rt::ContentPackage> package = load->package();
    if (!package) co_return;
    // Templates are registered before the item bar is looked up, so a scene without the bar still
    // gets them.
    registerItems(*package);
    if (auto* bar = itemLayer ? itemLayer->getComponent<itemControl>() : nullptr)
        bar->itemAb = package;
    else
        rt::log::contentError("loadab", object().path(), "loadab.itemLayer",
                              "no itemControl to receive the item package");
}

rt::Routine loadab::loadTips() {
    std::unique_ptr<rt::PackageLoad> load = rt::openPackageAsync(
        packageFile("tip"), "the tip package could not be loaded: the game has no hint pictures");
    co_await rt::WaitUntil{[&load] { return load->done(); }};
    std::shared_ptr<const rt::ContentPackage> package = load->package();
    // After a failed load tipAb keeps whatever it held before.
    if (!package) co_return;
    tipsControl::tipAb = package;
}

void loadab::registerItems(const rt::ContentPackage& package) {
    rt::TemplateLibrary& library = world().templates();
    for (const std::string& name : package.names()) {
        // A bad template is logged by compile and left out; the other items still work.
        auto tmpl = library.compile(package.readText(name), package.file() + ":" + name, name);
        if (tmpl) library.add(name, std::move(tmpl));
    }
}

}  // namespace game
