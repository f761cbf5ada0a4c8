// The one reader of whole data files, and the game's readers that go through it: a named pipe,
// a device, a folder, a loop of links or an oversized file in place of a data file is one error
// line naming the file, at once, and the game goes on.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ads/ServiceSettings.h"
#include "app/walkthrough.h"
#include "platform/scene_file.h"
#include "platform/texts.h"
#include "shell/links.h"
#include "shell/registerShell.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it.
class DataFileTest : public ::testing::Test {
protected:
    DataFileTest()
        : dir(fs::temp_directory_path() /
              ("data_file_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir);
    }
    ~DataFileTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // What can stand where a data file should be.
    enum class Kind { Pipe, Folder, Loop, Device, Missing };
    void place(const fs::path& file, Kind kind) const {
        fs::create_directories(file.parent_path());
        switch (kind) {
            case Kind::Pipe:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Kind::Folder:
                fs::create_directories(file);
                break;
            case Kind::Loop:
                fs::create_symlink(file.filename(), file);
                break;
            case Kind::Device:
                fs::create_symlink("/dev/zero", file);
                break;
            case Kind::Missing:
                break;
        }
    }

    const fs::path dir;
};

TEST_F(DataFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    {
        std::ofstream(dir / "plain.txt", std::ios::binary) << "hello";
        std::ofstream(dir / "big.txt", std::ios::binary) << std::string(101, 'x');
    }
    fs::create_symlink("plain.txt", dir / "link.txt");
    fs::create_symlink("nowhere.txt", dir / "dangling.txt");
    place(dir / "pipe", Kind::Pipe);
    place(dir / "folder", Kind::Folder);
    place(dir / "loop", Kind::Loop);
    place(dir / "zero", Kind::Device);
    const struct Case {
        const char* file;
        rt::DataRead result;
        const char* contents;  // when read
        const char* error;     // a part of the error, when refused
    } cases[] = {
        {"plain.txt", rt::DataRead::Ok, "hello", nullptr},
        {"link.txt", rt::DataRead::Ok, "hello", nullptr},
        {"missing.txt", rt::DataRead::Missing, "", nullptr},
        {"dangling.txt", rt::DataRead::Missing, "", nullptr},
        {"big.txt", rt::DataRead::Failed, "", "101 bytes, more than the 100"},
        {"pipe", rt::DataRead::Failed, "", "not a regular file"},
        {"folder", rt::DataRead::Failed, "", "a folder"},
        {"loop", rt::DataRead::Failed, "", "a loop of symbolic links"},
        {"zero", rt::DataRead::Failed, "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string contents = "left over", error;
        EXPECT_EQ(rt::readDataFile(dir / c.file, contents, error, 100), c.result);
        EXPECT_EQ(contents, c.contents);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Each of the game's data files with something else in its place: before, a pipe hung the game
// for ever and a link to /dev/zero read until memory ran out.
TEST_F(DataFileTest, EveryDataFileReaderRefusesWhatIsNoFileWithOneLineNamingIt) {
    const struct Reader {
        const char* name;
        fs::path file;                                   // below dir
        std::function<bool(const fs::path& root)> read;  // true when it read something
    } readers[] = {
        {"text resource", "texts/en.txt",
         [](const fs::path& root) {
             return rt::TextResources(root / "texts").read("en").has_value();
         }},
        {"level template", "scenes/levels/level1.json",
         [](const fs::path& root) {
             rt::TemplateLibrary library(root / "scenes");
             return library.get("levels/level1") != nullptr;
         }},
        {"ui template", "scenes/ui/itemBg.json",
         [](const fs::path& root) {
             rt::TemplateLibrary library(root / "scenes");
             return library.get("ui/itemBg") != nullptr;
         }},
        {"service settings", "settings/services.json",
         [](const fs::path& root) {
             return !game::ServiceSettings::read(root / "settings" / "services.json")
                         .advertAppId.empty();
         }},
        {"links", "settings/links.json",
         [](const fs::path& root) {
             const fs::path before = game::dataFolder();
             game::setDataFolder(root);
             const bool read = game::linkAddress("privacy").has_value();
             game::setDataFolder(before);
             return read;
         }},
        {"walkthrough", "walkthroughs/a.walk",
         [](const fs::path& root) {
             return game::Walkthrough::load(root / "walkthroughs" / "a.walk", nullptr) != nullptr;
         }},
    };
    const struct Stand {
        Kind kind;
        const char* why;  // a part of the error line
    } stands[] = {
        {Kind::Pipe, "not a regular file"},
        {Kind::Folder, "a folder"},
        {Kind::Loop, "a loop of symbolic links"},
        {Kind::Device, "not a regular file"},
    };
    int n = 0;
    for (const Reader& reader : readers) {
        for (const Stand& stand : stands) {
            SCOPED_TRACE(std::string(reader.name) + " / " + stand.why);
            const fs::path root = dir / std::to_string(n++);
            place(root / reader.file, stand.kind);
            testing_support::LogCapture log;
            EXPECT_FALSE(reader.read(root));
            if (std::string(reader.name) == "walkthrough") {
                // The walkthrough reader answers its error to the caller instead of logging.
                std::string error;
                EXPECT_FALSE(game::Walkthrough::load(root / reader.file, &error));
                EXPECT_NE(error.find(stand.why), std::string::npos) << error;
                EXPECT_NE(error.find((root / reader.file).string()), std::string::npos) << error;
                continue;
            }
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_TRUE(log.hasError({(root / reader.file).string(), stand.why}))
                << log.errors()[0];
        }
    }
}

}  // namespace
