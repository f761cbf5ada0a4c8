// Walkthrough lines of the title screen and the level select:
//
//   title                   waits for the start-up to end, then taps the title
//   choose <N>              on the level select, pages with the arrows to level N and taps it
//   template <N> <name>     plays the template <name> in level N's place from now on
//   expect text <object> <words...>   the object's text reads those words
//   expect localized <object> <key> <language>   the object shows the text of <key> in <language>
#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/walkthrough.h"
#include "framework/itemControl.h"
#include "platform/content.h"
#include "platform/scene_file.h"
#include "platform/test_player.h"
#include "platform/texts.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/choiceSelect.h"
#include "shell/logo.h"
#include "shell/registerShell.h"

namespace game {
namespace {

// Frames given to a page move of the level select (0.5 s) before the next tap.
constexpr int kPageMoveFrames = 36;

bool parseLevel(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 1 && out <= 30;
}

bool seen(const rt::Object* o) {
    return o && !o->destroyPending() && o->activeInHierarchy();
}

// Whether the start-up's logo is still on its way to the title screen.
bool startingUp(rt::World& world) {
    std::vector<logo*> logos;
    world.root().getComponentsInChildren<logo>(logos, false);
    return std::any_of(logos.begin(), logos.end(), [](logo* l) { return seen(&l->object()); });
}

// The level select's menu, shown or not.
choiceMenu* levelMenu(rt::World& world) {
    std::vector<choiceMenu*> all;
    world.root().getComponentsInChildren<choiceMenu>(all, true);
    return all.empty() ? nullptr : all.front();
}

rt::Object* findBelow(rt::Object& top, std::string_view name) {
    for (const auto& c : top.children()) {
        if (c->name() == name && !c->destroyPending()) return c.get();
        if (rt::Object* o = findBelow(*c, name)) return o;
    }
    return nullptr;
}

// Runs of blanks and line breaks count as one blank, so a text can be written on one line.
std::string squeezed(const std::string& text) {
    std::istringstream in(text);
    std::string out, word;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

bool isFrontExpectation(const WalkLine& l) {
    return l.verb == "expect" && !l.words.empty() &&
           (l.words[0] == "text" || l.words[0] == "localized");
}

}  // namespace

bool isFrontLine(const WalkLine& l) {
    return l.verb == "title" || l.verb == "choose" || l.verb == "template" || isFrontExpectation(l);
}

std::optional<std::string> checkFrontLine(const WalkLine& l) {
    if (!isFrontLine(l)) return std::nullopt;
    const auto& w = l.words;
    int level = 0;
    if (l.verb == "title" && !w.empty()) return "title takes nothing";
    if (l.verb == "choose" && (w.size() != 1 || !parseLevel(w[0], level)))
        return "choose takes a level number 1 .. 30";
    if (l.verb == "template" && (w.size() != 2 || !parseLevel(w[0], level)))
        return "template takes a level number 1 .. 30 and a template name";
    if (l.verb == "expect" && w[0] == "text" && w.size() < 2)
        return "expect text takes an object and its words";
    if (l.verb == "expect" && w[0] == "localized" && w.size() != 4)
        return "expect localized takes an object, a text key and a language code";
    return std::string();
}

bool Walkthrough::beginFront(rt::World& world, const WalkLine& line) {
    const auto& w = line.words;

    if (line.verb == "title") {
        // As a player: the title takes taps once the start-up cover is gone; the item package
        // must have loaded for the level that follows to hand out items. When it fails to load
        // (logged once), the start-up is over once every background load has been handed over,
        // as for the start line: the levels then go without items.
        rt::Object* mount = findForWalk(world, "itemMount");
        rt::Ref<itemControl> bar(mount ? mount->getComponent<itemControl>() : nullptr);
        waitFor(
            [this, bar, &world, line] {
                const bool titleShown = seen(findForWalk(world, "titleLayer"));
                // Only the start-up's logo brings the title up by itself; after it, a hidden
                // title stays hidden until the player goes back there.
                if (!titleShown && !startingUp(world)) {
                    fail(line, "the title screen is not shown");
                    return true;
                }
                rt::Object* cover = findForWalk(world, "Load");
                const bool itemsSettled =
                    !bar || bar->itemAb != nullptr || rt::pendingPackageLoads() == 0;
                return itemsSettled && !seen(cover) && titleShown;
            },
            [this, &world, line] {
                if (m_failed) return;
                if (rt::Object* title = findForWalk(world, "titleLayer"))
                    tapFrontmost(line, *title);
            });
        return true;
    }

    if (line.verb == "template") {
        choiceMenu* menu = levelMenu(world);
        if (!menu) {
            fail(line, "the scene has no choiceMenu");
            return false;
        }
        int level = 0;
        parseLevel(w[0], level);
        if (menu->levelList.size() < size_t(level)) menu->levelList.resize(size_t(level));
        rt::TemplateRef ref{w[1]};
        if (!rt::resolve(world, ref)) {
            fail(line, "no template '" + w[1] + "'");
            return false;
        }
        menu->levelList[size_t(level - 1)] = ref;
        return true;
    }

    if (line.verb == "choose") {
        choiceMenu* menu = levelMenu(world);
        auto* select = menu ? menu->object().getComponent<choiceSelect>() : nullptr;
        if (!select || !seen(&select->object())) {
            fail(line, "the level select is not shown");
            return false;
        }
        // A page turn still running would refuse the arrows: the pages are counted once it ends.
        rt::Ref<choiceSelect> selectRef(select);
        waitFor([selectRef] { return !selectRef || !selectRef->isLock; },
                [this, line, selectRef] {
                    if (!selectRef)
                        fail(line, "the level select went away");
                    else
                        chooseLevel(line, *selectRef);
                });
        return true;
    }

    check(world, line);
    return !m_failed;
}

void Walkthrough::tapFrontmost(const WalkLine& line, rt::Object& target) {
    const rt::Vec2 p = rt::TestPlayer::screenPoint(target);
    rt::Object* hit = m_player->input().raycast(p).object;
    if (!hit || !(hit == &target || hit->isChildOf(&target))) {
        fail(line, "'" + target.path() + "' is covered by " +
                       (hit ? "'" + hit->path() + "'" : std::string("nothing")));
        return;
    }
    m_finger->tap(p);
}

void Walkthrough::chooseLevel(const WalkLine& line, choiceSelect& select) {
    const std::string name = "level" + line.words[0];
    rt::Object* button = findBelow(select.object(), name);
    auto page = std::find_if(
        select.levelPage.begin(), select.levelPage.end(),
        [button](const rt::Ref<rt::Object>& p) { return button && p == button->parent(); });
    if (page == select.levelPage.end()) {
        fail(line, "no level button '" + name + "' on a page");
        return;
    }
    const int wanted = int(page - select.levelPage.begin()) + 1;
    rt::Object* arrow = findBelow(select.object(), wanted > select.roomNow ? "toRight" : "toLeft");
    for (int i = 0; i < std::abs(wanted - select.roomNow); ++i) {
        if (!arrow) {
            fail(line, "the level select has no page arrows");
            return;
        }
        rt::Ref<rt::Object> arrowRef(arrow);
        for (rt::PointerAction action : {rt::PointerAction::Down, rt::PointerAction::Up})
            m_finger->frame([this, arrowRef, action] {
                if (arrowRef) pointer(action, rt::TestPlayer::screenPoint(*arrowRef));
            });
        idle(kPageMoveFrames);
    }
    // The button is tapped where it stands once the pages have moved.
    rt::Ref<rt::Object> buttonRef(button);
    waitFor([] { return true; },
            [this, buttonRef, line] {
                if (!buttonRef)
                    fail(line, "the level button went away");
                else
                    tapFrontmost(line, *buttonRef);
            });
}

bool Walkthrough::checkFront(rt::World& world, const WalkLine& line) {
    if (!isFrontExpectation(line)) return false;
    const auto& w = line.words;
    rt::Object* o = findForWalk(world, w[1]);
    if (!o) {
        fail(line, "no object '" + w[1] + "'");
        return true;
    }
    const std::string shows = squeezed(rt::TestPlayer::textOf(*o));
    std::string want;
    if (w[0] == "text") {
        for (size_t i = 2; i < w.size(); ++i) want += (i > 2 ? " " : "") + w[i];
    } else {
        // The shipped text of that language, whatever it says: the line checks the language
        // and the key, not the wording.
        std::optional<rt::TextTable> texts = rt::TextResources(dataFolder() / "texts").load(w[3]);
        if (!texts || texts->get(w[2]) == w[2]) {
            fail(line, "no text " + w[2] + " in the " + w[3] + " texts");
            return true;
        }
        want = squeezed(texts->get(w[2]));
    }
    if (shows != want) fail(line, "shows \"" + shows + "\", not \"" + want + "\"");
    return true;
}

}  // namespace game
