/*
 * Covers which web addresses may be opened, how a program is started, and what page calls and
 * loader parameters return on the desktop. WebOpener takes its launcher as a callback, so its
 * tests record or fail a start without running anything. The spawnProgram test does start a real
 * process.
 */
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/Web.h"
#include "tests/platform/ServicesTestSupport.h"

using namespace rt;
using rt::testing::LogCapture;

namespace {

TEST(WebOpener, OpensOnlyHttpAndHttpsAddresses) {
    // The scheme matches in any letter case and needs something after "//". A space, a control
    // character or DEL refuses the address wherever it stands.
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://example.org/juegos", true},
        {"https://example.org/share?u=http%3A%2F%2Fx&t=1", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"hTtP://example.org", true},
        {"http://", false},
        {"https:/example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org/", false},
        {"example.org", false},
        {"", false},
        {" http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--flag", false},
        {"http://example.org/\x7f", false},
        {"http://example.org/\t", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Declared before the opener because the callback holds a reference to it, and fresh for
        // each case so the size check counts one call.
        std::vector<std::vector<std::string>> started;
        WebOpener opener([&](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
        LogCapture log;
        EXPECT_EQ(WebOpener::isAllowed(c.url), c.allowed);
        // For an allowed address the result is the callback's true; a refused one gives false
        // without reaching the callback.
        EXPECT_EQ(opener.open(c.url, "_blank"), c.allowed);
        if (c.allowed) {
            // The opener gets the address as one argument; no shell ever sees it.
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_TRUE(log.contains("refused to open"));
        }
    }
}

TEST(WebOpener, ReportsAnOpenerThatCannotStart) {
    WebOpener failing([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(failing.open("https://example.org/", "win"));
}

TEST(SpawnProgram, StartsWithAnArgumentListOnly) {
    // "true" ignores its arguments, so this succeeds whatever the address holds.
    EXPECT_TRUE(spawnProgram({"true", "http://example.org/;rm -rf /"}));
    LogCapture log;
    // A program that cannot be found must come back to the caller as false, not only as a log
    // line.
    EXPECT_FALSE(spawnProgram({"zuvoz-no-such-program"}));
    EXPECT_TRUE(log.contains("cannot start"));
    // An empty list names no program and is a failed start.
    EXPECT_FALSE(spawnProgram({}));
}

TEST(PageBridge, IsAbsentOnTheDesktop) {
    PageBridge page;
    EXPECT_FALSE(page.available());
    EXPECT_TRUE(page.call("GetLanguage").isUnset());
    EXPECT_TRUE(page.call("SaveTimeEn", {Value(12.5)}).isUnset());
}

// The hosts fill the parameters from --param KEY=VALUE (split in HostOptions, tested there).
TEST(LoaderInfo, HoldsParametersFromTheCommandLine) {
    LoaderInfo loader;
    loader.parameters = {{"Language", "English"}, {"Firefox", "1"}, {"Empty", ""}, {"Expr", "a=b"}};
    EXPECT_EQ(loader.parameter("Language"), "English");
    EXPECT_EQ(loader.parameter("Firefox"), "1");
    EXPECT_EQ(loader.parameter("Expr"), "a=b");
    EXPECT_EQ(loader.parameter("Empty"), "");
    // Missing and empty parameters both read as "", so parameter() alone cannot tell them apart.
    EXPECT_EQ(loader.parameter("Missing"), "");
    EXPECT_EQ(loader.bytesLoaded, loader.bytesTotal);  // a local build is loaded whole
}

}  // namespace
