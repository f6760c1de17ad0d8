/*
 * Writes lines with WriteLog under different switches and compares the exact text that collects in
 * LogText. Each stored line ends in CR LF and may carry a suffix with the time, frame counter,
 * passed frames, date or caller. The suffix cases need a root standing on the game frame, a manual
 * clock or a current flow, which they set up before writing. The rest cover trimming, the
 * on-screen field, the file hook and the loader's own log.
 */
#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"

namespace {

class LogTest : public fixtures::EngineTest {
protected:
    // A root whose timeline reaches the game frame 7.
    void UseGameRoot(int frame) {
        // Eight frames, so that the clip can really stand on frame 7.
        auto root = fixtures::MakeClip("root1", 8);
        doc.stage->addChild(root);
        root->gotoAndStop(frame);
        document().Root = root;
        gameRoot = root;
    }
    const std::string& Text() { return logState().LogText; }
    std::shared_ptr<rt::Clip> gameRoot;
};

TEST_F(LogTest, SilentWhileTheLogSwitchIsOff) {
    document().LogEnabled = false;
    // Caller and date are both asked for, to show that not even a suffix gets through.
    logState().WithCaller = true;
    WriteLog("hola", true);
    EXPECT_EQ(Text(), "");
}

// The second "a" is dropped. The third is kept because it does not ask for skipping, and the last
// because "b" came in between.
TEST_F(LogTest, SkipRepeatDropsOnlyAnImmediateRepeat) {
    WriteLog("a", false, true);
    WriteLog("a", false, true);
    WriteLog("a");
    WriteLog("b", false, true);
    WriteLog("a", false, true);
    EXPECT_EQ(Text(), "a\r\na\r\nb\r\na\r\n");
}

TEST_F(LogTest, FrameSuffixOnlyOnTheGameFrame) {
    UseGameRoot(3);
    engine().NewVersion = 41;
    WriteLog("fuera");
    gameRoot->gotoAndStop(7);
    WriteLog("juego");
    EXPECT_EQ(Text(), "fuera\r\njuego( ENTERFRAME=41)\r\n");
}

TEST_F(LogTest, TimeSuffixAlwaysClosesItsBracket) {
    UseGameRoot(7);
    auto clock = std::make_shared<rt::ManualClock>();
    // The clock must be in place before monitoring starts, so that the 250 ms advanced below are
    // exactly the time shown.
    rt::services().clock = clock;
    SetTimeMonitoring(true);
    // Drops whatever switching monitoring on may have written, so only the tested line is
    // compared.
    logState().LogText.clear();
    clock->advance(250);
    engine().NewVersion = 3;
    WriteLog("t");
    EXPECT_EQ(Text(), "t(250 ENTERFRAME=3)\r\n");
}

TEST_F(LogTest, PassedFramesOfTheMainFlowWhenFrameCountIsOff) {
    UseGameRoot(7);
    objFriend flow("CAMINAR");
    flow.PassedFrames = 5;
    logState().WithFrameCount = false;
    engine().curFlowFriend = &flow;
    WriteLog("x");
    // Without a main flow there are no passed frames to show, so the suffix falls back to the
    // frame counter.
    engine().curFlowFriend = nullptr;
    WriteLog("y");
    EXPECT_EQ(Text(), "x( PF=5)\r\ny( ENTERFRAME=0)\r\n");
}

TEST_F(LogTest, DateAndCallerSuffixes) {
    auto clock = std::make_shared<rt::ManualClock>();
    clock->setEpoch(1767225600000);  // 2026-01-01 00:00:00 UTC
    rt::services().clock = clock;
    WriteLog("fecha", true);
    logState().WithCaller = true;
    WriteLog("quien");
    // 30 characters are the 5 of "fecha", 23 for the date with milliseconds and 2 for CR LF.
    EXPECT_EQ(Text().substr(0, 30), "fecha2026-01-01 00:00:00.000\r\n");
    // The caller suffix contains a line number that changes with every edit, so only its start and
    // its closing bracket are checked.
    EXPECT_NE(Text().find("quien ....[LogTest.cpp:"), std::string::npos);
    EXPECT_EQ(Text().substr(Text().size() - 3), "]\r\n");
}

TEST_F(LogTest, KeepsTheLast10000CharactersOnceItPasses10001) {
    WriteLog(std::string(9999, 'x'));  // 9999 + CR LF = 10001: kept whole
    EXPECT_EQ(Text().size(), 10001u);
    WriteLog("ab");
    // 10001 plus 4 makes 10005, and the cut takes 5 from the front, down to 10000 and not to
    // 10001.
    EXPECT_EQ(Text().size(), 10000u);
    EXPECT_EQ(Text().substr(Text().size() - 4), "ab\r\n");
    EXPECT_EQ(Text().substr(0, 3), "xxx");
}

TEST_F(LogTest, TrimmingCountsCharactersNotBytes) {
    WriteLog(std::string(9998, 'x') + "\xC3\xB1");  // ends with an n-tilde: 10001 characters
    // These are 10002 bytes, so a limit counted in bytes would already have trimmed here.
    EXPECT_EQ(Text().size(), 10002u);
    WriteLog("\xC3\xB3");
    // 10004 characters -> the last 10000: 9994 x, n-tilde, CR LF, o-acute, CR LF.
    EXPECT_EQ(Text().substr(0, 1), "x");
    EXPECT_EQ(Text().size(), 9994u + 2 + 2 + 2 + 2);
}

TEST_F(LogTest, OutsideTestBuildsOnlyTheVisibleFieldIsRefreshed) {
    auto field = rt::makeTextField();
    field->setName("txtLog");
    doc.root->addChild(field);
    document().TestVersion = false;
    logState().LogText = "anterior\r\n";
    WriteLog("nuevo");
    // The new line is not stored, yet the field is filled again from the existing text.
    EXPECT_EQ(Text(), "anterior\r\n");
    EXPECT_EQ(field->text(), "anterior\r\n");
}

TEST_F(LogTest, HookReceivesEveryStoredLine) {
    std::string got;
    logState().LogFileHook = [&](const std::string& line) { got += line; };
    WriteLog("uno");
    WriteLog("dos");
    EXPECT_EQ(got, "uno\r\ndos\r\n");
}

TEST_F(LogTest, LoaderLogGoesInFrontOnce) {
    auto field = rt::makeTextField();
    field->setName("txtLog");
    field->setVisible(false);
    doc.root->addChild(field);
    logState().LogText = "motor\r\n";
    // Escaped text: %20 becomes a space and %u00F1 a single letter, two bytes in UTF-8.
    doc.root->props().set("LoaderLog", "carga%20lista%u00F1");
    ShowLogWithLoaderLog();
    EXPECT_EQ(Text(), "carga lista\xC3\xB1\n" + std::string(37, '-') + "\nmotor\r\n");
    EXPECT_TRUE(field->visible());
    // The first call used up the loader's text, so calling again cannot put it in front twice.
    ShowLogWithLoaderLog();  // LoaderLog is empty now: only toggles
    EXPECT_FALSE(field->visible());
    EXPECT_EQ(Text().substr(0, 5), "carga");
}

TEST_F(LogTest, ShowHelpersHidesBackdropAndCurtain) {
    fixtures::AddClip(doc.root.get(), "mcFondoNegro");
    SetShowHelpers(true);
    EXPECT_FALSE(doc.Child("mcFondoNegro")->visible());
    SetShowHelpers(false);
    EXPECT_TRUE(doc.Child("mcFondoNegro")->visible());
    EXPECT_FALSE(monitor().ShowHelpers);
}

}  // namespace
