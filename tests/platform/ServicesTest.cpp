/*
 * Pins down the deterministic defaults the tests rest on: a seeded generator, a clock moved by
 * hand, and the set of services that a reset puts in place. The service set is shared by the whole
 * process, so the test of it resets first and asks for it again after the second reset. Deferred
 * work is checked on both sides of a tick, with a stage that nothing is handed: constructing one
 * is enough for it to be found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Ads.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Web.h"
#include "tests/platform/ServicesTestSupport.h"

using namespace rt;
using rt::testing::LogCapture;

namespace {

TEST(SeededRandom, GivesTheSameSequenceForTheSameSeedEverywhere) {
    SeededRandom a(1), b(1), c(2);
    // Fixed values: a change of generator would change every recorded run.
    EXPECT_DOUBLE_EQ(a.next(), 0.5665615751722809);
    EXPECT_DOUBLE_EQ(a.next(), 0.7457817572627011);
    EXPECT_DOUBLE_EQ(a.next(), 0.9710027535867962);
    // Brings b level with a, which has already given three values; without this the comparison of
    // the two in the loop would be three places off.
    for (int i = 0; i < 3; ++i) b.next();
    SeededRandom again(1);
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        double x = b.next(), y = c.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        differs |= x != y;
        EXPECT_EQ(a.next(), x);
    }
    EXPECT_TRUE(differs);
    EXPECT_DOUBLE_EQ(again.next(), 0.5665615751722809);
}

TEST(Clocks, ManualMovesOnlyWhenToldAndSystemRuns) {
    ManualClock manual;
    EXPECT_EQ(manual.elapsedMs(), 0);
    manual.advance(50);
    manual.advance(50);
    EXPECT_EQ(manual.elapsedMs(), 100);
    manual.setEpoch(1000);
    // The epoch set is a base to which the elapsed time is added: 1000 + 100 = 1100.
    EXPECT_EQ(manual.epochMs(), 1100);

    SystemClock system;
    double first = system.elapsedMs();
    EXPECT_GE(first, 0);
    EXPECT_GE(system.elapsedMs(), first);
    // The LL keeps the product, 315360000000 ms, in 64 bits; 86400000 * 365 alone would overflow
    // an int.
    EXPECT_GT(system.epochMs(), 1767225600000 - 86400000LL * 365 * 10);  // a plausible date
}

TEST(Services, StartFromDeterministicDefaults) {
    resetServices();
    Services& s = services();
    ASSERT_TRUE(s.clock && s.random && s.sound && s.storage && s.web && s.page && s.loader && s.http && s.ads);
    EXPECT_EQ(s.clock->elapsedMs(), 0);
    EXPECT_DOUBLE_EQ(s.random->next(), 0.5665615751722809);
    EXPECT_NE(dynamic_cast<VirtualMixer*>(s.sound.get()), nullptr);
    EXPECT_NE(dynamic_cast<NullAdService*>(s.ads.get()), nullptr);
    EXPECT_FALSE(s.page->available());
    {
        LogCapture log;  // addresses are only logged, never opened, in tests and headless runs
        EXPECT_TRUE(s.web->open("https://example.org/"));
        EXPECT_TRUE(log.contains("not opened"));
    }

    // Each reset brings an empty storage root and removes the last one.
    std::string firstRoot = s.storage->root();
    ASSERT_TRUE(s.storage->writeText(Storage::Area::Desktop, "a.txt", "x"));
    // Moves the clock off zero, so that the zero read after the reset can't be just the old clock
    // left untouched. The cast is unchecked and needs the default clock to be a ManualClock.
    static_cast<ManualClock&>(*s.clock).advance(10);
    resetServices();
    EXPECT_FALSE(std::filesystem::exists(firstRoot));
    EXPECT_NE(services().storage->root(), firstRoot);
    EXPECT_FALSE(services().storage->exists(Storage::Area::Desktop, "a.txt"));
    EXPECT_EQ(services().clock->elapsedMs(), 0);
}

TEST(Services, RunBetweenFramesWaitsForTheStageWhenThereIsOne) {
    int runs = 0;
    runBetweenFrames([&] { ++runs; });
    EXPECT_EQ(runs, 1);  // no stage: at once
    Stage stage;
    runBetweenFrames([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    stage.tick();
    EXPECT_EQ(runs, 2);
}

TEST(NullAdService, AnswersEveryRequestAsNoAdOnTheNextFrame) {
    NullAdService ads;
    std::vector<std::string> errors;
    int managers = 0;
    {
        LogCapture log;
        ads.requestAds({"https://ads.example/tag?client=x"});  // before load: nobody would hear it
        EXPECT_TRUE(log.contains("dropped"));
    }
    EXPECT_FALSE(ads.isLoaded());
    ads.load([&](std::shared_ptr<AdsManager>) { ++managers; },
             [&](const std::string& message) { errors.push_back(message); });
    EXPECT_TRUE(ads.isLoaded());
    Stage stage;
    ads.requestAds({"https://ads.example/tag?client=x", 800, 600, 800, 600});
    ads.requestAds({"https://ads.example/tag?client=y", 800, 600, 800, 600});
    EXPECT_TRUE(errors.empty());
    stage.tick();
    // Two answers for three requests: the one dropped before load is not answered later.
    EXPECT_EQ(errors, (std::vector<std::string>{"no ad", "no ad"}));
    EXPECT_EQ(managers, 0);
}

}  // namespace
