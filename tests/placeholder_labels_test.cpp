// The built levels and the item templates: until real pictures exist, an image without one is drawn
// as a flat rectangle with a short name on it. Each such name must fit its rectangle at the size
// the window draws it, or the player reads half a word ("itemWalnu") or nothing at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/backends/sdl/scene_renderer.h"
#include "../platform/backends/sdl/sdl_assets.h"
#include "platform/scene_file.h"
#include "play_fixture.h"

namespace fs = std::filesystem;

namespace {

class PlaceholderLabels : public play_testing::GamePlay {
protected:
    /// Every image below `top` (itself included, hidden ones too) that is drawn as a rectangle
    /// with a label: it is not fully transparent and names no sprite, or one without a picture.
    static void placeholders(rt::Object& top, std::vector<rt::Image*>& out) {
        if (auto* image = top.getComponent<rt::Image>(); image && image->color().a > 0) {
            const std::string& sprite = image->sprite();
            if (sprite.empty() ||
                !fs::is_regular_file(testing_support::kBuildData / "sprites" / (sprite + ".png")))
                out.push_back(image);
        }
        for (const auto& child : top.children()) placeholders(*child, out);
    }

    /// What is wrong with the label of `image`, or "" when it fits: laid out in the object's own
    /// units as the window lays it out, wrapped at the rectangle's width less the margins, at the
    /// normal or else the small size.
    std::string misfit(rt::Image& image) {
        const std::string label = image.placeholderLabel();
        const rt::Vec2 size = image.object().rectSize();
        const float room = 2 * rt::sdl::kPlaceholderLabelMargin;
        const int wrap = static_cast<int>(size.x - room);
        // A thin edge or mark, lower than one line of the small size, is drawn without a label.
        if (label.empty() || size.y - room < smallLine()) return {};
        if (wrap <= 0) return "no room for \"" + label + "\"";
        std::string seen;
        for (float fontSize :
             {rt::sdl::kPlaceholderLabelSize, rt::sdl::kPlaceholderLabelSmallSize}) {
            rt::sdl::SurfacePtr text =
                fonts.render(label, static_cast<int>(fontSize), wrap, rt::TextAlignment::UpperLeft);
            if (!text) return "\"" + label + "\" cannot be laid out";
            if (text->w <= wrap && text->h <= size.y - room) return {};
            seen = std::to_string(text->w) + " x " + std::to_string(text->h);
        }
        return "\"" + label + "\" takes " + seen + " of " + std::to_string(int(size.x)) + " x " +
               std::to_string(int(size.y)) + " even small";
    }

    /// The height of one line at the small size.
    int smallLine() {
        rt::sdl::SurfacePtr line =
            fonts.render("Ag", static_cast<int>(rt::sdl::kPlaceholderLabelSmallSize), 0,
                         rt::TextAlignment::UpperLeft);
        return line ? line->h : 0;
    }

    rt::sdl::Libraries libraries;
    rt::sdl::Fonts fonts;
};

TEST_F(PlaceholderLabels, EveryLabelFitsItsRectangle) {
    ASSERT_TRUE(libraries.fontsReady());
    std::vector<std::pair<std::string, std::vector<rt::Image*>>> checked;
    for (int level : {1, 2, 3, 4, 5, 6, 8, 9, 10, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(play(level));
        rt::Object* top = find("level" + std::to_string(level));
        ASSERT_TRUE(top);
        std::vector<rt::Image*> images;
        placeholders(*top, images);
        EXPECT_FALSE(images.empty());
        for (rt::Image* image : images)
            if (std::string wrong = misfit(*image); !wrong.empty())
                ADD_FAILURE() << image->object().path() << ": " << wrong;
    }

    const fs::path items = fs::path(GAME_SOURCE_DIR) / "content" / "items";
    int itemCount = 0;
    for (const auto& file : fs::directory_iterator(items)) {
        if (file.path().extension() != ".json") continue;
        std::string error;
        auto tmpl = world->templates().loadFile(file.path(), &error);
        ASSERT_TRUE(tmpl) << error;
        rt::Object* item = world->instantiate(*tmpl);
        ASSERT_TRUE(item) << file.path();
        std::vector<rt::Image*> images;
        placeholders(*item, images);
        for (rt::Image* image : images)
            if (std::string wrong = misfit(*image); !wrong.empty())
                ADD_FAILURE() << file.path().filename().string() << ": " << wrong;
        item->destroy();
        ++itemCount;
    }
    EXPECT_GT(itemCount, 0);
}

TEST(PlaceholderLabel, IsTheSceneLabelOrTheNameWithoutItsPrefix) {
    rt::registerPlatformComponents();
    rt::World world;
    struct Case {
        const char* name;
        const char* image;  // the scene's Image fields
        const char* drawn;
    };
    const Case cases[] = {
        {"itemKnife", "{}", "Knife"},
        {"snTomato", "{}", "Tomato"},
        {"item", "{}", "item"},
        {"items", "{}", "items"},
        {"snow", "{}", "snow"},
        {"sofa", "{}", "sofa"},
        {"itemBowlRiceCook", R"({"label": "cooked rice"})", "cooked rice"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"name": ")") + c.name +
                                 R"(", "components": {"Image": )" + c.image + "}}";
        std::string error;
        auto tmpl = world.templates().compile(text, "label.json", c.name, &error);
        ASSERT_TRUE(tmpl) << error;
        rt::Object* o = world.instantiate(*tmpl);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->getComponent<rt::Image>()->placeholderLabel(), c.drawn) << c.name;
    }
}

}  // namespace
