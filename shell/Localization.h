// Localization: the texts of the current language by key, the localized text widget that shows
// the text of its key, the font holder, and the title screen's language switcher.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/texts.h"
#include "platform/widgets.h"
#include "shell/MyTools.h"

namespace rt {
class Store;
}  // namespace rt

namespace game {

/// The text store of the whole run: the current language's table, looked up by key.
class Localization {
public:
    /// Answers the bytes of the text resource of a language code, or nothing when there is none.
    using Loader = std::function<std::optional<std::string>(std::string_view name)>;

    /// The current language code; empty until the first lookup or switch.
    static std::string mLanguage;
    /// The texts of the current language.
    static rt::TextTable mOldDictionary;
    /// False until the first lookup has chosen a language.
    static bool localizationHasBeenSet;
    /// Reads a text resource by language code; at start, the resources in the data folder's
    /// "texts" folder.
    static Loader loadFunction;

    /// The text of `key` in the current language: that of key + " Mobile" when there is one, else
    /// that of the key, else the key itself. The first lookup of the run loads the stored
    /// "Language" (default "en") when no language has been loaded.
    static std::string Get(std::string_view key);
    /// Makes `lan` current, loads its texts, stores "Language" = `lan` (also when it has no
    /// resource) and tells every enabled localized widget.
    static void SwitchLanguage(const std::string& lan);
    /// Loads the texts of language `code`. A code without a resource changes nothing; an empty
    /// code deletes the stored "Language" while no texts are loaded.
    static void LoadLanguage(const std::string& code);

    /// Whether `code` is one of the four interface languages ("zh-Hans", "en", "jap", "tw-Hans").
    static bool isLanguageCode(std::string_view code);

    /// Uses the store of `owner`'s world for "Language" while that world lives.
    static void attach(rt::Component& owner);
    /// Back to the state at program start.
    static void resetStatics();

private:
    static rt::Store* store();
};

/// The refresh callbacks of every enabled localized text widget.
class LocalizationManager {
public:
    static Action<> OnLocalize;
};

/// A font that localized texts can be told to use.
class UIFont : public rt::Component {
public:
    RT_COMPONENT(UIFont)
    static void describe(rt::TypeBuilder<UIFont>& t);

    /// The font's name.
    std::string UseFont;
};

/// A text widget whose text is the text of `KeyString` in the current language, looked up each
/// time it is read; while enabled it is refreshed at every language switch.
class LocalizationText : public rt::Text {
public:
    RT_COMPONENT(LocalizationText)
    using Base = rt::Text;
    static void describe(rt::TypeBuilder<LocalizationText>& t);

    /// The text key.
    std::string KeyString;
    /// A font to use instead of the widget's own; may be empty.
    rt::Ref<UIFont> CustomFont;
    /// When false the widget behaves as a plain text widget.
    bool IsOpenLocalize = true;

    /// With IsOpenLocalize: the text of KeyString, looked up now; else the stored text.
    const std::string& text() const override;
    /// Sets the stored text to the text of KeyString (the switch callback).
    void refresh();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    mutable std::string m_shown;  // the text answered by the last read
    bool m_subscribed = false;
};

/// The title screen's language switcher: the language buttons call ChangeCN, ChangeEN,
/// ChangeJap and ChangeTws; each shows its language's logo picture and markers.
class UiLanguage : public rt::Component {
public:
    RT_COMPONENT(UiLanguage)
    static void describe(rt::TypeBuilder<UiLanguage>& t);

    /// Children 0 .. 3: the title logo in zh-Hans, en, jap and tw-Hans.
    rt::Ref<rt::Object> logo;
    /// The three markers of each language that show it is current.
    rt::Ref<rt::Object> language0, language00, language000;
    rt::Ref<rt::Object> language1, language11, language111;
    rt::Ref<rt::Object> language2, language22, language222;
    rt::Ref<rt::Object> language3, language33, language333;
    /// True until the end of the first frame: the first change makes no click.
    bool isFirst = true;

    void ChangeCN();
    void ChangeEN();
    void ChangeJap();
    void ChangeTws();
    /// Hides the markers language0, language1 and language2.
    void setButtonFalse();

protected:
    void awake() override;
    /// Applies the language chosen at start, without the click sound.
    void start() override;

private:
    /// Switches to language `k` (0 .. 3 in the order zh-Hans, en, jap, tw-Hans).
    void change(int k);
    /// The three markers of language `k`.
    void showMarkers(int k, bool shown);
};

}  // namespace game
