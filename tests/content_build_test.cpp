// The content build tool, run as the build runs it: output folders mirror their sources exactly,
// and a package's dependency file names everything the package is made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/content.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kTool = fs::path(GAME_BINARY_DIR) / "bin" / "make_content";
const fs::path kContent = fs::path(GAME_SOURCE_DIR) / "content";

class ContentBuild : public ::testing::Test {
protected:
    ContentBuild()
        : m_dir(fs::temp_directory_path() /
                ("content_build_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~ContentBuild() override { fs::remove_all(m_dir); }
    testing_support::ProgramRun tool(const std::vector<std::string>& args) {
        return testing_support::runProgram(kTool, args, m_dir / "run");
    }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A removed source vanishes from the data folder: a language's text file, a scene file and a
// folder of scenes.
TEST_F(ContentBuild, OutputFoldersMirrorTheirSourcesExactly) {
    const fs::path texts = dir() / "texts", scenes = dir() / "scenes";
    fs::copy(kContent / "texts", texts);
    fs::create_directories(scenes / "levels");
    std::ofstream(scenes / "main.json") << "{}";
    std::ofstream(scenes / "levels" / "level1.json") << "{}";
    std::ofstream(texts / "fr.txt") << "k=v\n";
    const fs::path out = dir() / "data";
    ASSERT_EQ(tool({"texts", texts.string(), (out / "texts").string()}).exitCode, 0);
    ASSERT_EQ(tool({"scenes", scenes.string(), (out / "scenes").string()}).exitCode, 0);
    ASSERT_TRUE(fs::exists(out / "texts" / "fr.txt"));
    ASSERT_TRUE(fs::exists(out / "scenes" / "levels" / "level1.json"));

    fs::remove(texts / "fr.txt");
    fs::remove_all(scenes / "levels");
    auto run = tool({"texts", texts.string(), (out / "texts").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(tool({"scenes", scenes.string(), (out / "scenes").string()}).exitCode, 0);
    EXPECT_FALSE(fs::exists(out / "texts" / "fr.txt"));
    EXPECT_TRUE(fs::exists(out / "texts" / "en.txt"));
    EXPECT_FALSE(fs::exists(out / "scenes" / "levels"));
    EXPECT_TRUE(fs::exists(out / "scenes" / "main.json"));
}

// The item package depends on every template.
TEST_F(ContentBuild, PackagesNameEverythingTheyAreMadeFrom) {
    auto items = tool({"--depfile", (dir() / "item.d").string(), "items",
                       (kContent / "items").string(), (dir() / "item.pak").string()});
    ASSERT_EQ(items.exitCode, 0) << items.err;
    const std::string itemDeps = readText(dir() / "item.d");
    for (const auto& e : fs::directory_iterator(kContent / "items"))
        EXPECT_THAT(itemDeps, HasSubstr(e.path().string()));
    // The package is a zip archive that the game reads back.
    auto pkg = rt::ContentPackage::open(dir() / "item.pak");
    ASSERT_NE(pkg, nullptr);
    EXPECT_TRUE(pkg->has("itemKnife"));
}

}  // namespace

namespace {

// The PNG picture's size from its header, or 0 x 0 when the bytes are no PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
               int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
    };
    return {word(16), word(20)};
}

// Sprites: a PNG is copied as it is, an SVG picture becomes the PNG of its name drawn at twice
// its size (the same bytes at every build), and one whose source goes is removed. A broken SVG
// fails the build with its file's name.
TEST_F(ContentBuild, SvgSpritesAreDrawnIntoPngAtTwiceTheirSize) {
    const fs::path sprites = dir() / "sprites", out = dir() / "data" / "sprites";
    fs::create_directories(sprites / "ui");
    // A small committed PNG picture (the picture fuzzer's seed) stands for a drawn sprite.
    fs::copy_file(fs::path(GAME_SOURCE_DIR) / "fuzz" / "corpus" / "picture" / "dot0.png",
                  sprites / "dot0.png");
    std::ofstream(sprites / "ui" / "mark.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
           "<rect width=\"30\" height=\"20\" fill=\"#FF0000\"/></svg>";
    ASSERT_EQ(tool({"sprites", sprites.string(), out.string()}).exitCode, 0);
    EXPECT_EQ(readText(out / "dot0.png"), readText(sprites / "dot0.png"));
    const std::string first = readText(out / "ui" / "mark.png");
    EXPECT_EQ(pngSize(first), std::make_pair(60, 40));
    EXPECT_FALSE(fs::exists(out / "ui" / "mark.svg"));
    fs::remove(out / "ui" / "mark.png");
    ASSERT_EQ(tool({"sprites", sprites.string(), out.string()}).exitCode, 0);
    EXPECT_EQ(readText(out / "ui" / "mark.png"), first);

    fs::remove(sprites / "ui" / "mark.svg");
    ASSERT_EQ(tool({"sprites", sprites.string(), out.string()}).exitCode, 0);
    EXPECT_FALSE(fs::exists(out / "ui" / "mark.png"));

    std::ofstream(sprites / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const auto run = tool({"sprites", sprites.string(), out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("broken.svg"));
}

}  // namespace
