// The interface of the main scene and its templates is drawn, not labelled: every image shows a
// picture of the build's sprites or is a flat colour by design, so that no object name ("tipsBack",
// "watchButton") is ever written over a button; every caption reads against what lies under it
// (WCAG's contrast of at least 4.5 : 1) and sits in the middle of its button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../platform/backends/sdl/sdl_assets.h"
#include "framework/pageNumControl.h"
#include "platform/scene_file.h"
#include "platform/texts.h"
#include "platform/widgets.h"
#include "play_fixture.h"
#include "shell/Localization.h"

namespace fs = std::filesystem;

namespace {

// The interface templates that the game instantiates into the main scene, and where they go.
struct TemplateHome {
    const char* file;    // under content/scenes
    const char* parent;  // the object they are placed under
};
constexpr TemplateHome kTemplates[] = {
    {"ui/achievementEntry.json", "Canvas/achievementLayer/pages/page1"},
    {"ui/itemBg.json", "Canvas/uiLayer/itemLayer/uiItemList"},
    {"ui/itemTipBg.json", "Canvas/uiLayer/itemLayer/uiItemList"},
};

class InterfacePictures : public play_testing::GamePlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(newGame());
        for (const TemplateHome& home : kTemplates) {
            std::string error;
            auto tmpl = world->templates().loadFile(
                fs::path(GAME_SOURCE_DIR) / "content" / "scenes" / home.file, &error);
            ASSERT_TRUE(tmpl) << error;
            rt::Object* parent = find(home.parent);
            ASSERT_TRUE(parent) << home.parent;
            ASSERT_TRUE(world->instantiate(*tmpl, parent)) << home.file;
        }
    }

    /// Every object below `top`, hidden ones too, itself included.
    static void everyObject(rt::Object& top, std::vector<rt::Object*>& out) {
        out.push_back(&top);
        for (const auto& child : top.children()) everyObject(*child, out);
    }

    std::vector<rt::Object*> interfaceObjects() const {
        std::vector<rt::Object*> all;
        everyObject(world->root(), all);
        return all;
    }
};

// What the window would write on the image: its placeholder label when it has no picture. A clear
// image counts too: masks and backdrops fade in at run time.
std::string drawnName(const rt::Image& image) {
    const std::string& sprite = image.sprite();
    if (!sprite.empty() &&
        fs::is_regular_file(testing_support::kBuildData / "sprites" / (sprite + ".png")))
        return {};
    // The book's ending pictures are drawn from the levels' walkthroughs into the pictures folder;
    // the DrawnPictures tests check that each ending of a built level has one (an ending of a
    // level not built yet can never be shown).
    if (sprite.starts_with("ending")) return {};
    return image.placeholderLabel();
}

TEST_F(InterfacePictures, NoImageOfTheInterfaceDrawsAName) {
    int images = 0;
    for (rt::Object* o : interfaceObjects()) {
        const auto* image = o->getComponent<rt::Image>();
        if (!image) continue;
        ++images;
        if (std::string name = drawnName(*image); !name.empty())
            ADD_FAILURE() << o->path() << " would be drawn as a box labelled \"" << name << "\"";
    }
    EXPECT_GT(images, 100);
}

// The interface's pictures are vector pictures in the repository, drawn at twice their size by the
// build so that they stay sharp on large screens: each sprite the main scene and its templates
// show (the room dots that the room pager sets included) has its SVG source, none is a committed
// PNG. The book's ending pictures are drawn from the levels instead.
TEST_F(InterfacePictures, EveryInterfacePictureIsDrawnFromItsVectorSource) {
    std::set<std::string> sprites;
    for (rt::Object* o : interfaceObjects()) {
        if (const auto* image = o->getComponent<rt::Image>(); image && !image->sprite().empty())
            sprites.insert(image->sprite());
        if (const auto* pager = o->getComponent<game::pageNumControl>())
            sprites.insert({pager->pot0, pager->pot1, pager->pot2, pager->pot3});
    }
    EXPECT_GT(sprites.size(), 40u);
    const fs::path source = fs::path(GAME_SOURCE_DIR) / "content" / "sprites";
    for (const std::string& sprite : sprites) {
        if (sprite.starts_with("ending")) continue;
        EXPECT_TRUE(fs::is_regular_file(source / (sprite + ".svg"))) << sprite << " has no SVG source";
        EXPECT_FALSE(fs::exists(source / (sprite + ".png"))) << sprite << " is a committed PNG";
    }
}

// WCAG's relative luminance of a colour (alpha ignored) and the contrast ratio of two.
double luminance(const rt::Color& c) {
    auto channel = [](float v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const rt::Color& a, const rt::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether the world point lies inside the object's rectangle.
bool covers(const rt::Object& o, rt::Vec3 point) {
    if (!o.hasRect()) return false;
    rt::Vec3 c[4];
    o.worldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return point.x >= x0 && point.x <= x1 && point.y >= y0 && point.y <= y1;
}

// The colour under a text: the images drawn before it at its centre (its own, its ancestors' and
// those of the shown siblings before it and before each ancestor), laid over the camera's clear
// colour from the farthest back, each at its own opacity. A plate picture is white and takes the
// image's colour as its tint, so the image's colour is what the player sees under the text.
rt::Color backdropOf(const rt::Object& text) {
    rt::Vec3 c[4];
    text.worldCorners(c);
    const rt::Vec3 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0};
    std::vector<rt::Color> layers;  // nearest first
    auto take = [&](const rt::Object& o) {
        if (const auto* image = o.getComponent<rt::Image>(); image && image->color().a > 0)
            layers.push_back(image->color());
    };
    for (const rt::Object* o = &text; o; o = o->parent()) {
        take(*o);
        if (!o->parent()) break;
        for (int i = o->siblingIndex() - 1; i >= 0; --i) {
            const rt::Object& before = *o->parent()->child(size_t(i));
            if (before.activeSelf() && covers(before, centre)) take(before);
        }
    }
    rt::Color under{0.118f, 0.118f, 0.118f, 1};  // the game camera's clear colour
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const float a = it->a;
        under = {it->r * a + under.r * (1 - a), it->g * a + under.g * (1 - a),
                 it->b * a + under.b * (1 - a), 1};
    }
    return under;
}

TEST_F(InterfacePictures, EveryCaptionReadsAgainstWhatLiesUnderIt) {
    int texts = 0;
    for (rt::Object* o : interfaceObjects()) {
        const auto* text = o->getComponent<rt::Text>();
        if (!text || text->color().a <= 0) continue;
        ++texts;
        const double ratio = contrast(text->color(), backdropOf(*o));
        EXPECT_GE(ratio, 4.5) << o->path() << ": contrast " << ratio << " : 1";
    }
    EXPECT_GT(texts, 50);
}

TEST_F(InterfacePictures, CaptionsOfButtonsSitInTheirMiddle) {
    for (rt::Object* o : interfaceObjects()) {
        const auto* text = o->getComponent<rt::Text>();
        if (!text) continue;
        const bool onButton = o->getComponent<rt::Button>() ||
                              (o->parent() && o->parent()->getComponent<rt::Button>());
        if (onButton) {
            EXPECT_EQ(text->alignment(), rt::TextAlignment::MiddleCenter) << o->path();
        }
    }
}

// The plates that carry an icon at their left, with the right edge of the icon as a share of the
// plate's width (as drawn in content/sprites/ui/<sprite>.svg).
struct IconPlate {
    const char* sprite;
    float iconRight;
};
constexpr IconPlate kIconPlates[] = {
    {"ui/buttonPrivacy", 68.0f / 180}, {"ui/buttonBook", 68.0f / 180},
    {"ui/buttonGift", 68.0f / 180},    {"ui/buttonBack", 80.0f / 200},
    {"ui/buttonRetry", 82.0f / 200},   {"ui/buttonVideo", 75.0f / 300},
    {"ui/buttonLanguage", 62.0f / 200},
};

// The x extent of an object's rectangle in world units.
std::pair<float, float> worldSpan(const rt::Object& o) {
    rt::Vec3 c[4];
    o.worldCorners(c);
    return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x})};
}

// Whether `o` is `top` or lies below it.
bool under(const rt::Object& o, const rt::Object& top) {
    for (const rt::Object* p = &o; p; p = p->parent())
        if (p == &top) return true;
    return false;
}

// A caption beside an icon is laid out as the window lays it out, in each of the four languages:
// it stays on one line and between the icon and the plate's right edge, so that a longer word
// ("エンディング", "プライバシー") neither runs into the icon nor wraps out of the plate.
TEST_F(InterfacePictures, CaptionsBesideAnIconKeepClearOfItInEveryLanguage) {
    struct Caption {
        rt::Object* text;
        const rt::Object* plate;
        float iconRight;
    };
    std::vector<Caption> captions;
    // Each language's name on the language button shows only while that language is chosen.
    const std::map<std::string, std::string_view> nameShownIn = {
        {"cnName", "zh-Hans"}, {"enName", "en"}, {"japName", "jap"}, {"twName", "tw-Hans"}};
    const std::vector<rt::Object*> all = interfaceObjects();
    for (rt::Object* plate : all) {
        const auto* image = plate->getComponent<rt::Image>();
        if (!image || !plate->hasRect()) continue;
        for (const IconPlate& kind : kIconPlates) {
            if (image->sprite() != kind.sprite) continue;
            const auto [x0, x1] = worldSpan(*plate);
            // A plate's caption lies below it; the language button's names lie in a group
            // beside the group of its buttons ("language/buttons", "language/names").
            const rt::Object* home = plate;
            if (plate->parent() && plate->parent()->name() == "buttons" &&
                plate->parent()->parent())
                home = plate->parent()->parent();
            for (rt::Object* o : all) {
                if (!under(*o, *home)) continue;
                const auto* text = o->getComponent<rt::Text>();
                // A badge on the plate's corner ("new") is a picture of its own, not a caption.
                if (!text || o->getComponent<rt::Image>() || !o->hasRect() ||
                    !covers(*plate, o->position()))
                    continue;
                captions.push_back({o, plate, x0 + (x1 - x0) * kind.iconRight});
            }
        }
    }
    ASSERT_GE(captions.size(), 10u);

    rt::sdl::Libraries libraries;
    rt::sdl::Fonts fonts;
    const rt::TextResources shipped(testing_support::kBuildData / "texts");
    for (std::string_view code : rt::TextResources::kLanguages) {
        auto texts = shipped.load(code);
        ASSERT_TRUE(texts) << code;
        for (const Caption& c : captions) {
            const auto* text = c.text->getComponent<rt::Text>();
            const auto* localized = c.text->getComponent<game::LocalizationText>();
            const std::string words = localized ? texts->get(localized->KeyString) : text->text();
            const auto only = nameShownIn.find(c.text->name());
            if (words.empty() || (only != nameShownIn.end() && only->second != code)) continue;
            SCOPED_TRACE(std::string(code) + " " + c.text->path() + " \"" + words + "\"");
            const auto [t0, t1] = worldSpan(*c.text);
            const float perPixel = (t1 - t0) / c.text->rectSize().x;
            const int size = int(std::lround(text->fontSize()));
            const auto lines = fonts.layout(words, size, int(c.text->rectSize().x), code);
            EXPECT_EQ(lines.size(), 1u) << "wraps in its caption's box";
            rt::sdl::SurfacePtr drawn = fonts.render(words, size, 0, text->alignment(), code);
            ASSERT_TRUE(drawn) << "no font to lay the text out with";
            const float centre = (t0 + t1) / 2, half = float(drawn->w) * perPixel / 2;
            const float plateRight = worldSpan(*c.plate).second;
            EXPECT_GE(centre - half, c.iconRight) << "runs into the icon";
            EXPECT_LE(centre + half, plateRight - 4 * perPixel) << "runs out of the plate";
        }
    }
}

// The hands show what they ask for: level 3's swipe hand slides from right to left across the
// room, the tutorial's book hand presses down on the book, and its drag hand carries the doughnut
// up from the bar towards sis. Positions are read as the player sees them, on screen.
class InterfaceHands : public play_testing::GamePlay {
protected:
    /// Where the hand `name` is on screen, every 0.05 s over `seconds` of play, once the screen
    /// has settled from its first frames.
    std::vector<rt::Vec2> track(const char* name, double seconds) {
        player->seconds(0.2);
        std::vector<rt::Vec2> points;
        for (double t = 0; t < seconds; t += 0.05) {
            rt::Object* o = find(name);
            EXPECT_TRUE(o && rt::TestPlayer::isVisible(*o)) << name << " is not shown";
            if (!o) break;
            points.push_back(rt::TestPlayer::screenPoint(*o));
            player->seconds(0.05);
        }
        return points;
    }
    static float range(const std::vector<rt::Vec2>& points, float rt::Vec2::*axis) {
        float lo = 1e9f, hi = -1e9f;
        for (const rt::Vec2& p : points) {
            lo = std::min(lo, p.*axis);
            hi = std::max(hi, p.*axis);
        }
        return points.empty() ? 0 : hi - lo;
    }
};

TEST_F(InterfaceHands, TheSwipeHandSlidesSideways) {
    ASSERT_NO_FATAL_FAILURE(play(3));
    const std::vector<rt::Vec2> path = track("tipHand", 2.1);
    EXPECT_GT(range(path, &rt::Vec2::x), 200);
    EXPECT_LT(range(path, &rt::Vec2::y), 1);
}

TEST_F(InterfaceHands, TheTutorialHandsPressAndDrag) {
    ASSERT_NO_FATAL_FAILURE(play(1));
    const std::vector<rt::Vec2> press = track("tipBookHand", 1.2);
    EXPECT_GT(range(press, &rt::Vec2::y), 8);
    EXPECT_LT(range(press, &rt::Vec2::x), 1);

    tap("tipButton");  // under the tutorial's mask, which hands the tap on to it
    confirm();
    tap("Button3");
    confirm();
    const std::vector<rt::Vec2> drag = track("tipDragHand", 2.5);
    ASSERT_FALSE(drag.empty());
    // From the bar at the bottom up to sis: its highest point lies near her, its lowest far.
    const auto [low, high] = std::minmax_element(
        drag.begin(), drag.end(), [](rt::Vec2 a, rt::Vec2 b) { return a.y < b.y; });
    const rt::Vec2 sis = rt::TestPlayer::screenPoint(*find("sisMount"));
    EXPECT_GT(high->y - low->y, 300);
    EXPECT_LT(std::hypot(high->x - sis.x, high->y - sis.y), 150);
}

}  // namespace
