/*
 * Looks up the game's texts by key in one table shared by the whole run, and lets a set of buttons
 * change the language that fills it. A button press ends in SwitchLanguage, which loads the new
 * table, stores the code and then notifies OnLocalize, where enabled widgets have subscribed their
 * refresh. The table and its flags are static and outlive any single widget. The store is reached
 * through a world, so attach has to run before the first lookup for a saved language to be found.
 */
#include "shell/Localization.h"

#include <array>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"
#include "shell/init.h"
#include "shell/registerShell.h"
#include "shell/soundManager.h"

namespace game {

namespace {

/// The language codes in the order of the language buttons and the logo pictures.
constexpr std::array<const char*, 4> kCodes = {"zh-Hans", "en", "jap", "tw-Hans"};

/// Reads the resource `name` from the texts folder of the current data folder.
std::optional<std::string> readFromDataFolder(std::string_view name) {
    return rt::TextResources(dataFolder() / "texts").read(name);
}

/// The root of the world whose store keeps "Language".
rt::Ref<rt::Object>& storeOwner() {
    // Built on first use, so it does not depend on the order in which other statics are
    // initialised.
    static rt::Ref<rt::Object> root;
    return root;
}

// An empty reference is skipped, so a scene may leave markers unset.
void show(const rt::Ref<rt::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

std::string Localization::mLanguage;
rt::TextTable Localization::mOldDictionary;
bool Localization::localizationHasBeenSet = false;
Localization::Loader Localization::loadFunction = readFromDataFolder;
Action<> LocalizationManager::OnLocalize;

void Localization::resetStatics() {
    mLanguage.clear();
    mOldDictionary = rt::TextTable();
    localizationHasBeenSet = false;
    loadFunction = readFromDataFolder;
    storeOwner().reset();
    rt::setTextLanguage("");
    // Drops all subscriptions, but a widget that is still enabled keeps m_subscribed true and
    // hears no switch until it is disabled and enabled again.
    LocalizationManager::OnLocalize = Action<>();
}

bool Localization::isLanguageCode(std::string_view code) {
    // The match is exact and case-sensitive: "en" is found, "EN" is not.
    for (const char* c : kCodes)
        if (code == c) return true;
    return false;
}

void Localization::attach(rt::Component& owner) {
    // Held by the scene's root, which lives as long as the world: a text of a level, gone with
    // its level, must not take the store away.
    storeOwner() = &owner.world().root();
}

rt::Store* Localization::store() {
    rt::Object* root = storeOwner().get();
    // Null until attach has run or when the root reference is empty; callers then go on without
    // reading or saving the language.
    return root ? &root->world().store() : nullptr;
}

void Localization::LoadLanguage(const std::string& code) {
    if (code.empty()) {
        // With texts already loaded an empty code is ignored; otherwise the saved key is removed,
        // so that the next read of it falls back to its default.
        if (!mOldDictionary.empty()) return;
        if (rt::Store* s = store()) s->deleteKey("Language");
        return;
    }
    // The loader can be replaced, and an empty one counts as "no resource" because calling an
    // empty std::function would throw.
    std::optional<std::string> bytes = loadFunction ? loadFunction(code) : std::nullopt;
    if (!bytes) return;  // no such resource (logged by the loader): the old texts stay
    const std::string resource = "texts/" + code + std::string(rt::TextResources::kExtension);
    if (bytes->empty())
        rt::log::contentError(resource, "line 1", "file",
                              "the text resource is empty: every text shows its key");
    // Nothing has been changed before this point, so a missing resource leaves table, code, flag
    // and saved key as they were.
    mOldDictionary = rt::TextTable::parse(*bytes, resource);
    mLanguage = code;
    rt::setTextLanguage(code);
    localizationHasBeenSet = true;
    if (rt::Store* s = store()) s->setString("Language", code);
}

std::string Localization::Get(std::string_view key) {
    if (!localizationHasBeenSet) {
        // Set before loading, so a language whose resource is missing is tried once and not again
        // at every lookup.
        localizationHasBeenSet = true;
        rt::Store* s = store();
        LoadLanguage(s ? s->getString("Language", "en") : std::string("en"));
    }
    return mOldDictionary.get(key);
}

void Localization::SwitchLanguage(const std::string& lan) {
    mLanguage = lan;
    LoadLanguage(lan);
    // Set even when the load found nothing, so that a later Get does not load the saved language
    // in place of this choice.
    localizationHasBeenSet = true;
    // LoadLanguage returns before its own write when the resource is missing; this one saves the
    // code in that case too.
    if (rt::Store* s = store()) s->setString("Language", lan);
    // Comes last because the listeners call Get and must find the new table.
    MyTools::Notify(LocalizationManager::OnLocalize);
}

// --- UIFont and LocalizationText
// ------------------------------------------------------------------

void UIFont::describe(rt::TypeBuilder<UIFont>& t) {
    t.field("UseFont", &UIFont::UseFont);
}

void LocalizationText::describe(rt::TypeBuilder<LocalizationText>& t) {
    t.field("KeyString", &LocalizationText::KeyString)
        .field("CustomFont", &LocalizationText::CustomFont)
        .field("IsOpenLocalize", &LocalizationText::IsOpenLocalize);
}

void LocalizationText::awake() {
    rt::Text::awake();
    Localization::attach(*this);
    if (UIFont* f = CustomFont.get(); f && f->UseFont != font()) setFont(f->UseFont);
}

void LocalizationText::onEnable() {
    rt::Text::onEnable();
    // The flag keeps the widget from being added twice, since the list accepts duplicates and
    // would call refresh once for each.
    if (!IsOpenLocalize || m_subscribed) return;
    LocalizationManager::OnLocalize += Action<>::bind(this, &LocalizationText::refresh);
    m_subscribed = true;
}

void LocalizationText::onDisable() {
    // Tests the flag and not IsOpenLocalize, which may have changed since the widget was enabled.
    // The freshly bound Action equals the one added because owner and method are the same.
    if (m_subscribed) {
        LocalizationManager::OnLocalize -= Action<>::bind(this, &LocalizationText::refresh);
        m_subscribed = false;
    }
    rt::Text::onDisable();
}

void LocalizationText::refresh() {
    if (IsOpenLocalize) setText(Localization::Get(KeyString));
}

const std::string& LocalizationText::text() const {
    if (!IsOpenLocalize) return rt::Text::text();
    // Kept in a member because a reference is returned; the next read overwrites it, so callers
    // should copy what they want to keep.
    m_shown = Localization::Get(KeyString);
    return m_shown;
}

// --- UiLanguage
// -----------------------------------------------------------------------------------

void UiLanguage::describe(rt::TypeBuilder<UiLanguage>& t) {
    t.field("logo", &UiLanguage::logo)
        .field("language0", &UiLanguage::language0)
        .field("language00", &UiLanguage::language00)
        .field("language000", &UiLanguage::language000)
        .field("language1", &UiLanguage::language1)
        .field("language11", &UiLanguage::language11)
        .field("language111", &UiLanguage::language111)
        .field("language2", &UiLanguage::language2)
        .field("language22", &UiLanguage::language22)
        .field("language222", &UiLanguage::language222)
        .field("language3", &UiLanguage::language3)
        .field("language33", &UiLanguage::language33)
        .field("language333", &UiLanguage::language333)
        .action("ChangeCN", &UiLanguage::ChangeCN)
        .action("ChangeEN", &UiLanguage::ChangeEN)
        .action("ChangeJap", &UiLanguage::ChangeJap)
        .action("ChangeTws", &UiLanguage::ChangeTws)
        .action("setButtonFalse", &UiLanguage::setButtonFalse);
}

void UiLanguage::awake() {
    Localization::attach(*this);
}

void UiLanguage::start() {
    for (int k = 0; k < int(kCodes.size()); ++k)
        if (init::defaultIanguage == kCodes[size_t(k)]) change(k);
    // Cleared only after the loop, because change reads it to stay silent and to hide the other
    // languages' markers.
    isFirst = false;
}

void UiLanguage::ChangeCN() {
    change(0);
}
void UiLanguage::ChangeEN() {
    change(1);
}
void UiLanguage::ChangeJap() {
    change(2);
}
void UiLanguage::ChangeTws() {
    change(3);
}

void UiLanguage::change(int k) {
    if (!isFirst && soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
    const std::string code = kCodes[size_t(k)];
    Localization::SwitchLanguage(code);
    init::language = code;
    if (rt::Object* pictures = logo.get()) {
        // All pictures go off first, so at most one is left on. With three pictures and k = 3 none
        // is shown and the gap is logged.
        for (size_t i = 0; i < pictures->childCount(); ++i) pictures->child(i)->setActive(false);
        if (size_t(k) < pictures->childCount())
            pictures->child(size_t(k))->setActive(true);
        else
            rt::log::contentError("main scene", object().path(), "UiLanguage.logo",
                                  "no logo picture for " + code);
    }
    showMarkers(k, true);
    // At start the scene may show any language's markers: only the chosen language's stay.
    if (isFirst)
        for (int other = 0; other < int(kCodes.size()); ++other)
            if (other != k) showMarkers(other, false);
    // The language before it in the cycle zh-Hans, en, jap, tw-Hans: the buttons take the player
    // round that cycle, so its markers are the ones on show.
    showMarkers((k + 3) % 4, false);
}

void UiLanguage::showMarkers(int k, bool shown) {
    // Holds pointers to the members, so it follows whatever the scene has assigned. The index is
    // not checked: k must be 0 to 3.
    const std::array<rt::Ref<rt::Object>*, 3> markers[4] = {
        {&language0, &language00, &language000},
        {&language1, &language11, &language111},
        {&language2, &language22, &language222},
        {&language3, &language33, &language333}};
    for (auto* m : markers[k]) show(*m, shown);
}

void UiLanguage::setButtonFalse() {
    show(language0, false);
    show(language1, false);
    show(language2, false);
}

}  // namespace game
