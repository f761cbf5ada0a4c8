// Web pages and reachability: which addresses are opened, that the address reaches the browser
// as one argument without a shell, and the reachability answer.
#include "platform/web.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Web, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (auto c :
         {Case{"https://example.com/privacy", true}, Case{"http://example.com", true},
          Case{"HTTPS://Example.com/a?b=c#d", true}, Case{"https://host:8080/p;q=$x", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"ftp://example.com", false}, Case{"https://", false}, Case{"https:///path", false},
          Case{"http:/example.com", false}, Case{"-https://example.com", false},
          Case{"https://exa mple.com", false}, Case{"https://example.com/\n--x", false},
          Case{"https://例子.com", false}, Case{"", false}}) {
        EXPECT_EQ(rt::web::isWebAddress(c.url), c.ok) << c.url;
    }
    EXPECT_FALSE(rt::web::isWebAddress("https://a.com/" + std::string(2100, 'x')));

    testing_support::LogCapture log;
    EXPECT_FALSE(rt::web::openUrl("file:///etc/passwd"));
    EXPECT_FALSE(rt::web::openUrl("javascript:alert(1)\nsecond line"));
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.hasError({"refused to open 'file:///etc/passwd'"}));
    EXPECT_EQ(log.errors()[1].find('\n'), std::string::npos);
}

TEST(Web, TheAddressReachesTheBrowserAsOneArgumentWithoutAShell) {
    testing_support::TempFolder folder("web_test");  // goes however the test ends
    const fs::path& dir = folder.path();
    fs::path opener = dir / "opener.sh", out = dir / "args.txt", marker = dir / "pwned";
    {
        std::ofstream s(opener);
        // Written aside and moved into place, so the file appears whole.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string()
          << ".part'\n"
          << "mv '" << out.string() << ".part' '" << out.string() << "'\n";
    }
    ::chmod(opener.c_str(), 0755);
    std::string url = "https://example.com/a;touch${IFS}" + marker.string() + "&b=`id`";

    testing_support::LogCapture log;
    ASSERT_TRUE(rt::web::openUrl(url, opener.c_str()));
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "[" + url + "]\n");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(log.hasInfo({"opening", "example.com"}));

    EXPECT_FALSE(rt::web::openUrl("https://example.com", (dir / "no-such-browser").c_str()));
    EXPECT_TRUE(log.hasError({"cannot open https://example.com", "no-such-browser"}));
}

// A name under .invalid never resolves: unreachable whether or not there is a route, and
// answered within the lookup's time limit; the answer is then kept for a while.
TEST(Web, ReachabilityAnswersWithinItsLimitAndIsKept) {
    setenv("GAME_NETWORK_PROBE_HOST", "probe.invalid", 1);
    rt::web::setNetworkReachableOverride(std::nullopt);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rt::web::networkReachable());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    unsetenv("GAME_NETWORK_PROBE_HOST");
    // The answer is kept for a while: asking again does not look again.
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rt::web::networkReachable());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    rt::web::setNetworkReachableOverride(std::nullopt);
}

}  // namespace
