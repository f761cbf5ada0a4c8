#include "framework/choiceSelect2.h"

#include <nlohmann/json.hpp>

#include "ads/ADManager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/Localization.h"
#include "shell/init.h"
#include "shell/soundManager.h"

namespace game {

bool choiceSelect2::isNew = false;
int choiceSelect2::noNow = 0;

namespace {

/// The world of the endings book, for when no level or sound manager runs; cleared with the book.
rt::World* g_world = nullptr;

/// The world whose store the static operations write: that of the sound manager of the main
/// scene, else that of the endings book.
rt::World* storeWorld() {
    if (soundManager::Instance) return &soundManager::Instance->world();
    return g_world;
}

/// Sets character `w` of `flags` to '1' and answers whether it was set before. The string grows
/// with '0' when it is too short, so nothing is ever written past its end.
bool setFlag(std::string& flags, int w) {
    if (flags.size() <= size_t(w)) flags.resize(size_t(w) + 1, '0');
    const bool was = flags[size_t(w)] == '1';
    flags[size_t(w)] = '1';
    return was;
}

bool isFlagSet(const std::string& flags, int w) {
    return w >= 0 && size_t(w) < flags.size() && flags[size_t(w)] == '1';
}

bool validEnding(int w, const char* operation) {
    if (w >= 0 && w < choiceSelect2::kEndings) return true;
    rt::log::error(std::string(operation) + ": no ending " + std::to_string(w));
    return false;
}

void playClick() {
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
}

void show(rt::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

rt::Object* childAt(rt::Object* o, size_t i) {
    return o && i < o->childCount() ? o->child(i) : nullptr;
}

void setText(rt::Object* o, const std::string& text) {
    if (auto* t = o ? o->getComponent<rt::Text>() : nullptr) t->setText(text);
}

/// Gives a localized text widget the text key `key`; a plain text shows the key itself.
void setTextKey(rt::Object* o, int key) {
    if (!o) return;
    const std::string keyText = std::to_string(key);
    if (auto* loc = o->getComponent<LocalizationText>())
        loc->KeyString = keyText;
    else
        setText(o, keyText);
}

std::string entryLabel(int i) {
    return std::string(i < 9 ? "NO.00" : "NO.0") + std::to_string(i + 1);
}

}  // namespace

void choiceSelect2::describe(rt::TypeBuilder<choiceSelect2>& t) {
    t.field("aimg", &choiceSelect2::aimg)
        .field("imgList", &choiceSelect2::imgList)
        .field("levelPage", &choiceSelect2::levelPage)
        .field("hmpage", &choiceSelect2::hmpage)
        .field("startPostion", &choiceSelect2::startPostion)
        .field("increasex", &choiceSelect2::increasex)
        .field("increasey", &choiceSelect2::increasey)
        .field("numMount", &choiceSelect2::numMount)
        .field("member", &choiceSelect2::member)
        .field("allM", &choiceSelect2::allM)
        .field("yesMount", &choiceSelect2::yesMount)
        .field("yesBottom", &choiceSelect2::yesBottom)
        .field("yesBottomPosition", &choiceSelect2::yesBottomPosition)
        .field("yesText", &choiceSelect2::yesText)
        .field("examples", &choiceSelect2::examples)
        .field("noMount", &choiceSelect2::noMount)
        .action("achievementInit", &choiceSelect2::achievementInit)
        .action("toRight", &choiceSelect2::toRight)
        .action("toLeft", &choiceSelect2::toLeft)
        .action("showYes", &choiceSelect2::showYes)
        .action("showNo", &choiceSelect2::showNo)
        .action("closeYes", &choiceSelect2::closeYes)
        .action("closeNo", &choiceSelect2::closeNo)
        .action("noTip", &choiceSelect2::noTip);
}

void choiceSelect2::resetStatics() {
    isNew = false;
    noNow = 0;
    g_world = nullptr;
}

void choiceSelect2::onDestroy() {
    // The book's world is about to go; the statics must not keep pointing into it.
    if (g_world == &world()) g_world = nullptr;
}

void choiceSelect2::start() {
    g_world = &world();
    pageNow = 1;
    // The settings panel shows the book without building it; a book first opened from there
    // would otherwise stay empty.
    if (first) achievementInit();
}

void choiceSelect2::update() {
    const rt::Input* input = world().findSystem<rt::Input>();
    if (input && input->keyDown(rt::Key::W))
        rt::log::info(std::to_string(world().store().getString("achievementString", "").size()));
}

void choiceSelect2::achievementChange(int w) {
    rt::World* world = storeWorld();
    if (!validEnding(w, "achievementChange") || !world) return;
    rt::Store& store = world->store();
    const std::string stored = store.getString("achievementString", "");
    rt::log::info(std::to_string(stored.size()));
    if (isFlagSet(stored, w)) return;
    isNew = true;
    // Before start-up has read the stored string, the stored one is the base: writing the empty
    // static would lose every ending reached before.
    if (init::achievementString.empty()) init::achievementString = stored;
    setFlag(init::achievementString, w);
    rt::log::info(std::to_string(init::achievementString.size()) +
                  rt::log::excerpt(init::achievementString));
    store.setString("achievementString", init::achievementString);
}

void choiceSelect2::achievementRedChange(int w) {
    rt::World* world = storeWorld();
    if (!validEnding(w, "achievementRedChange") || !world) return;
    // Every opening of an entry lands here: only its first one changes the string.
    if (init::achievementRedString.empty())
        init::achievementRedString = world->store().getString("achievementRedString", "");
    if (setFlag(init::achievementRedString, w)) return;
    rt::log::info(rt::log::excerpt(init::achievementRedString));
    world->store().setString("achievementRedString", init::achievementRedString);
}

void choiceSelect2::achievementAdChange(int w) {
    rt::World* world = storeWorld();
    if (!validEnding(w, "achievementAdChange") || !world) return;
    if (init::achievementAdString.empty())
        init::achievementAdString = world->store().getString("achievementAdString", "");
    if (setFlag(init::achievementAdString, w)) return;
    world->store().setString("achievementAdString", init::achievementAdString);
}

void choiceSelect2::achievementInit() {
    g_world = &world();
    if (first) {
        first = false;
        auto entryTemplate = rt::resolve(world(), aimg);
        const int perPage = hmpage > 0 ? hmpage : 12;
        for (int i = 0; entryTemplate && i < int(imgList.size()); ++i) {
            const size_t page = size_t(i / perPage);
            rt::Object* parent = page < levelPage.size() ? levelPage[page].get() : nullptr;
            if (!parent) {
                rt::log::contentError("main scene", object().path(), "levelPage",
                                      "no page for entry " + std::to_string(i));
                break;
            }
            rt::Object* entry = world().instantiate(*entryTemplate, parent);
            if (!entry) break;
            entry->setName(std::to_string(i));
            setText(entry->find("Text"), entryLabel(i));
            if (rt::Object* content = entry->find("content"))
                if (auto* image = content->getComponent<rt::Image>())
                    image->setSprite(imgList[size_t(i)]);
            entry->setLocalScale({1, 1, 1});
            entry->setLocalPosition({startPostion.x + float(increasex * tempx),
                                     startPostion.y + float(increasey * tempy), 0});
            if (++tempx > 2) {
                tempx = 0;
                if (++tempy >= 4) tempy = 0;
            }
            rt::Ref<rt::Object> ref(entry);
            if (rt::Object* content = entry->find("content"))
                if (auto* b = content->getComponent<rt::Button>())
                    b->addListener(*this, [this, ref] { showYes(ref.get()); });
            if (rt::Object* question = entry->find("question"))
                if (auto* b = question->getComponent<rt::Button>())
                    b->addListener(*this, [this, ref] { showNo(ref.get()); });
        }
    }
    rt::log::info("part1 is ok");
    rt::Store& store = world().store();
    aString = store.getString("achievementString", "");
    rt::log::info("aString:" + rt::log::excerpt(aString) +
                  ",num:" + std::to_string(aString.size()));
    setText(allM.get(), std::to_string(aString.size()));
    const int perPage = hmpage > 0 ? hmpage : 12;
    int count = 0;
    for (size_t i = 0; i < aString.size(); ++i) {
        if (aString[i] != '1') continue;
        rt::log::info("this i is" + std::to_string(i));
        ++count;
        const size_t page = i / size_t(perPage);
        rt::Object* entry =
            page < levelPage.size() ? childAt(levelPage[page].get(), i % size_t(perPage)) : nullptr;
        if (!entry) continue;  // a reached ending without an entry in the book
        rt::Object* reached = childAt(entry, 0);
        show(reached, true);
        aRedString = store.getString("achievementRedString", "");
        rt::log::info("aRedString" + rt::log::excerpt(aRedString) +
                      ",num:" + std::to_string(aRedString.size()));
        if (!isFlagSet(aRedString, int(i))) show(childAt(reached, 0), true);
        show(childAt(entry, 1), false);
    }
    setText(member.get(), std::to_string(count));
}

void choiceSelect2::showYes(rt::Object* entry) {
    if (!entry) return;
    rt::log::info(entry->name());
    show(childAt(childAt(entry, 0), 0), false);
    aid = std::atoi(entry->name().c_str());
    achievementRedChange(aid);
    playClick();
    show(yesMount.get(), true);
    yesNow = aid;
    if (rt::Object* bottom = yesBottom.get()) {
        bottom->setLocalPosition(
            {yesBottomPosition.x, yesBottomPosition.y, bottom->localPosition().z});
        rt::tween::moveLocalY(*bottom, -310, 0.5f)->unscaledTime();
        setTextKey(bottom->find("30"), 300 + aid);
    }
    setText(yesText.get(), std::string(aid < 9 ? "NO.00" : "NO.0") + std::to_string(aid + 1));
    show(childAt(examples.get(), size_t(aid)), true);
}

void choiceSelect2::closeYes() {
    playClick();
    show(childAt(examples.get(), size_t(yesNow)), false);
    show(yesMount.get(), false);
}

void choiceSelect2::showNo(rt::Object* entry) {
    show(noMount.get(), true);
    if (entry) {
        aid = std::atoi(entry->name().c_str());
        noNow = aid;
    } else {
        aid = noNow;
    }
    rt::Object* ui = noMount ? noMount->find("ui") : nullptr;
    if (!ui) return;
    setTextKey(ui->find("30"), 300 + aid);
    rt::Object* offer = ui->find("Button");
    rt::Object* howTo = ui->find("show");
    show(offer, false);
    show(howTo, false);
    if (!isFlagSet(world().store().getString("achievementAdString", ""), aid)) {
        show(offer, true);
    } else {
        show(howTo, true);
        if (howTo) {
            setTextKey(howTo->find("40"), 400 + aid);
            setTextKey(howTo->find("50"), 500 + aid);
        }
    }
}

void choiceSelect2::closeNo() {
    playClick();
    show(noMount.get(), false);
}

void choiceSelect2::noTip() {
    rt::log::error("noTip");
    ADManager* ads = ADManager::Instance(world());
    if (!ads) return;
    if (ads->waitingForAnswer()) {
        // A second tap before the video is on the screen would replace the request whose video
        // is coming, and its "no video" answer would take that video's reward.
        rt::log::info("endings book: a video is already on its way; the tap asks for no other");
        return;
    }
    rt::Ref<choiceSelect2> self(this);
    ads->PlayReword(ADManager::RewardADType::Reward1, Action<bool>([self](bool ok) {
                        if (!ok) return;
                        achievementAdChange(noNow);
                        if (choiceSelect2* book = self.get()) book->showNo(nullptr);
                    }));
}

void choiceSelect2::movePage(bool right) {
    playClick();
    const int pages = int(levelPage.size());
    if (right ? pageNow >= pages : pageNow <= 1) return;
    // The book also opens from a level's settings panel, which pauses the game: its moves run in
    // real time.
    rt::Object* dots = numMount.get();
    // A tap during the previous move starts this one at once: the dot tweens of that move end
    // here, or their completion would switch a dot back after this move has set it.
    rt::TweenService* tweens = world().findSystem<rt::TweenService>();
    auto stopDot = [tweens](rt::Object& on) {
        if (tweens) tweens->killTweensOf(on);
    };
    if (rt::Object* oldDot = childAt(dots, size_t(pageNow - 1))) {
        if (rt::Object* on = childAt(oldDot, 0)) {
            stopDot(*on);
            rt::Ref<rt::Object> onRef(on), offRef(childAt(oldDot, 1));
            rt::tween::scale(*on, 0.55f, 0.3f)->unscaledTime()->onComplete([onRef, offRef] {
                if (onRef) {
                    onRef->setActive(false);
                    onRef->setLocalScale({1, 1, 1});
                }
                if (offRef) offRef->setActive(true);
            });
        }
    }
    if (rt::Object* newDot = childAt(dots, size_t(right ? pageNow : pageNow - 2))) {
        show(childAt(newDot, 1), false);
        if (rt::Object* on = childAt(newDot, 0)) {
            stopDot(*on);
            on->setActive(true);
            on->setLocalScale({0.55f, 0.55f, 1});
            rt::tween::scale(*on, 1.0f, 0.3f)->unscaledTime();
        }
    }
    pageNow += right ? 1 : -1;
    for (int i = 0; i < pages; ++i)
        if (rt::Object* page = levelPage[size_t(i)].get())
            rt::tween::moveLocalX(*page, 640.0f * float(i + 1 - pageNow), 0.5f)->unscaledTime();
}

void choiceSelect2::toRight() {
    movePage(true);
}
void choiceSelect2::toLeft() {
    movePage(false);
}

}  // namespace game
