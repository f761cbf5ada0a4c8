/*
 * Ties the shell together for the rest of the program: it registers the component types, resets
 * their statics and resolves where content files lie. The data folder is one shared value behind
 * dataFolderSlot, so a change through setDataFolder reaches each later path lookup, including
 * packageFile.
 */
#include "shell/registerShell.h"

#include <string>

#include "platform/content.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "shell/Load.h"
#include "shell/Localization.h"
#include "shell/ScreenFiter.h"
#include "shell/TextTest.h"
#include "shell/TimeMgr.h"
#include "shell/choiceMenu.h"
#include "shell/choiceSelect.h"
#include "shell/init.h"
#include "shell/loadab.h"
#include "shell/logo.h"
#include "shell/plotManager.h"
#include "shell/setting.h"
#include "shell/soundManager.h"
#include "shell/test.h"
#include "shell/titleMenu.h"

namespace game {

namespace {

std::filesystem::path& dataFolderSlot() {
    // Set on first use rather than at program start, so rt::dataDir() is not called during static
    // initialisation.
    static std::filesystem::path folder = rt::dataDir();
    return folder;
}

}  // namespace

// The reference is to the shared slot itself: a caller that keeps it sees later changes, and one
// that needs the old folder must copy it.
const std::filesystem::path& dataFolder() {
    return dataFolderSlot();
}

void setDataFolder(const std::filesystem::path& folder) {
    dataFolderSlot() = folder.empty() ? rt::dataDir() : folder;
}

std::filesystem::path packageFile(std::string_view name) {
    return dataFolder() / (std::string(name) + std::string(rt::kPackageExtension));
}

// A new shell component type needs its own line here.
void registerShellComponents() {
    auto& registry = rt::Registry::global();
    registry.ensure<init>();
    registry.ensure<Load>();
    registry.ensure<logo>();
    registry.ensure<TimeMgr>();
    registry.ensure<choiceMenu>();
    registry.ensure<plotManager>();
    registry.ensure<soundManager>();
    registry.ensure<setting>();
    registry.ensure<loadab>();
    registry.ensure<UIFont>();
    registry.ensure<LocalizationText>();
    registry.ensure<UiLanguage>();
    registry.ensure<titleMenu>();
    registry.ensure<menuAction>();
    registry.ensure<Policy>();
    registry.ensure<choiceSelect>();
    registry.ensure<ScreenFiter>();
    registry.ensure<UIFiter>();
    registry.ensure<test>();
    registry.ensure<TextTest>();
}

// A shell class that gains statics needs a resetStatics called from here. The data folder is not
// touched and stays as last set.
void resetShellStatics() {
    init::resetStatics();
    TimeMgr::resetStatics();
    plotManager::resetStatics();
    soundManager::resetStatics();
    setting::resetStatics();
    Localization::resetStatics();
    Policy::resetStatics();
}

}  // namespace game
