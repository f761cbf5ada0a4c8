#include "shell/init.h"

#include "platform/log.h"
#include "platform/store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "shell/Localization.h"
#include "shell/soundManager.h"

namespace game {

bool init::isDebug = false;
std::string init::defaultIanguage;
std::string init::language;
std::string init::voice;
std::string init::shake;
std::string init::tip1;
std::string init::tip2;
std::string init::achievementString;
std::string init::achievementAdString;
std::string init::achievementRedString;

namespace {

/// The number of endings; the endings strings must hold at least this many characters.
constexpr int kEndings = 59;

void showSwitch(const rt::Ref<rt::Object>& sw, bool on) {
    if (!sw || sw->childCount() < 2) return;
    sw->child(0)->setActive(on);
    sw->child(1)->setActive(!on);
}

}  // namespace

void init::describe(rt::TypeBuilder<init>& t) {
    t.field("isDebug_", &init::isDebug_)
        .field("defaultIanguage_", &init::defaultIanguage_)
        .field("aNum", &init::aNum)
        .field("voiceSwitch", &init::voiceSwitch)
        .field("voiceSwitch2", &init::voiceSwitch2);
}

void init::resetStatics() {
    isDebug = false;
    for (std::string* s : {&defaultIanguage, &language, &voice, &shake, &tip1, &tip2,
                           &achievementString, &achievementAdString, &achievementRedString})
        s->clear();
}

void init::awake() {
    // One touch at a time is all the input layer tracks, and the tween service always runs
    // without recycling and in safe mode, logging errors only: nothing to switch here.
    isDebug = isDebug_;
    defaultIanguage = defaultIanguage_;
    Localization::attach(*this);
    rt::Store& store = world().store();
    if (!store.hasKey("Language")) return;
    // A stored code that is none of the game's languages (an older or edited store) would show
    // raw text keys everywhere: the scene's default language is used instead, and the store is
    // put right by the first frame.
    const std::string stored = store.getString("Language");
    if (Localization::isLanguageCode(stored))
        defaultIanguage = stored;
    else
        rt::log::error("stored \"Language\" \"" + rt::log::excerpt(stored) +
                       "\" is none of the game's languages: using \"" + defaultIanguage + "\"");
}

void init::start() {
    rt::Store& store = world().store();
    store.setString("iscomment", "false");
    store.setString("Language", defaultIanguage);
    language = defaultIanguage;

    voice = store.getString("Voice", "true");
    shake = store.getString("Shake", "true");
    tip1 = store.getString("tip1", "true");
    tip2 = store.getString("tip2", "true");
    if (voice == "false") {
        showSwitch(voiceSwitch, false);
        showSwitch(voiceSwitch2, false);
        if (soundManager::Instance) soundManager::Instance->SetVolume(0);
    }

    if (aNum < kEndings) {
        // A shorter string would lose the endings past its end.
        rt::log::contentError("init", object().path(), "init.aNum",
                              "must be at least " + std::to_string(kEndings) + ", got " +
                                  std::to_string(aNum) + "; using " + std::to_string(kEndings));
        aNum = kEndings;
    }
    fillEndings("achievementString", achievementString, true);
    fillEndings("achievementAdString", achievementAdString, false);
    fillEndings("achievementRedString", achievementRedString, false);
}

void init::fillEndings(const char* key, std::string& value, bool logGrowth) {
    rt::Store& store = world().store();
    value = store.getString(key, "0");
    const int length = int(value.size());
    if (value == "0") {
        value.assign(size_t(aNum), '0');
        store.setString(key, value);
    } else if (length != aNum) {
        if (length < aNum) value.append(size_t(aNum - length), '0');
        store.setString(key, value);
        if (logGrowth)
            rt::log::info(rt::format("old:{0},new:{1},add{2}", length, aNum, aNum - length));
    }
}

}  // namespace game
