// The pause in the real game, played by the zuvoz program headless: during the taxi situation, paused by
// each source (the Back key, Ctrl, the pause button, the application losing the foreground) and resumed with
// Continue (or the pause button again), the rooms stand still while paused and the story goes on exactly as without the pause, only
// later by the length of the pause. A tap beside the menu starts nothing, a second request while the menu
// opens is dropped, and a pause while loading holds the loading bar.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/HeadlessRun.h"
#include "fixtures/Taps.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The stretch of the taxi situation looked at in a run without a pause: the taxi's "Sube" animation and the
// first question come up in it. The pause begins while the animation plays and lasts kLength frames.
constexpr int kScanFrom = 1560, kScanTo = 1800, kScanStep = 4;
constexpr int kLength = 75;
const char* const kContinue = fixtures::taps::kPauseContinue;
const char* const kBeside = "270 330";  // the lady at the corner, behind the menu's backdrop
const std::string kRoom = "root/mcCuartoTaxi";
const std::string kTaxi = kRoom + "/mcTaxi/mcGraph";

using fixtures::ReadAll;

// One run of the program with its input lines, its log and its tree dumps by frame.
struct GameRun : fixtures::HeadlessRun {
    // The objects under a path, keyed by path with generated instance names made equal.
    std::map<std::string, json> Under(int frame, const std::string& prefix) const {
        std::map<std::string, json> out;
        static const std::regex generated("instance[0-9]+");
        for (const json& o : dumps.at(frame).at("objects")) {
            const std::string path = o.at("path").get<std::string>();
            if (path.rfind(prefix, 0) != 0) continue;
            json copy = o;
            copy.erase("path");
            out[std::regex_replace(path, generated, "instance#")] = copy;
        }
        return out;
    }
    json Object(int frame, const std::string& path) const {
        for (const json& o : dumps.at(frame).at("objects"))
            if (o.at("path") == path) return o;
        return json::object();
    }
    // The task lines of the log, from the taxi situation on (without their play-frame stamps: the frame that
    // takes the request and the one that resumes count no play frame, while the clips moved in the first).
    std::vector<std::string> StoryLines() const {
        std::vector<std::string> lines;
        static const std::regex task("---(Empieza|Finaliza)[^\n(]*");
        bool taxi = false;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), task); it != std::sregex_iterator(); ++it) {
            const std::string line = it->str();
            if (line.find("OCULTA_CORTINA") != std::string::npos) taxi = true;
            if (taxi) lines.push_back(line);
        }
        return lines;
    }
};

GameRun RunGame(const std::vector<std::string>& input, int frames, const std::vector<int>& dumps) {
    const fixtures::TempDir dir("zuvoz-pause");
    EXPECT_FALSE(dir.path.empty());
    return GameRun{fixtures::RunHeadless(dir.path, "--headless --frames " + std::to_string(frames) + " --storage storage",
                                         input, dumps, 300)};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The sources of a pause, each with its resume: one test a source, side by side.
struct Source {
    const char* name;
    std::string line, resume;
};
const std::string kContinueTap = std::string("tap ") + kContinue;
const Source kSources[] = {{"BackKey", "back", kContinueTap},
                           {"Ctrl", "key CONTROL", kContinueTap},
                           {"PauseButtonPressedAgain", "tap 770 30", "tap 770 30"},  // over the menu's backdrop
                           {"FocusLost", "deactivate", kContinueTap}};

void PrintTo(const Source& s, std::ostream* out) { *out << s.name; }

class PauseSourceTest : public ::testing::TestWithParam<Source> {};

TEST_P(PauseSourceTest, EverySourcePausesTheTaxiWhereItStandsAndTheStoryGoesOnFromThere) {
    // The first frame of the scan (every kScanStep frames) on which the taxi plays, and the first one from
    // there with the question up: looked for every 5 steps, then step by step in the 5 steps before each.
    auto scanFor = [](const GameRun& run, const std::vector<int>& frames, int& pauseAt, int& questionAt) {
        for (int f : frames) {
            if (!pauseAt && run.Object(f, kTaxi).value("playing", false)) pauseAt = f + kScanStep;
            if (pauseAt && !questionAt && run.Object(f, kRoom + "/mcPregunta").value("visible", false)) questionAt = f;
        }
    };
    constexpr int kCoarse = 5 * kScanStep;
    std::vector<int> coarse;
    for (int f = kScanFrom; f <= kScanTo; f += kCoarse) coarse.push_back(f);
    int coarsePause = 0, coarseQuestion = 0;
    scanFor(RunGame({}, coarse.back(), coarse), coarse, coarsePause, coarseQuestion);
    ASSERT_TRUE(coarsePause && coarseQuestion) << "the taxi situation has changed its timing";
    std::vector<int> scan;
    // (With the two frames after the pause's that the comparisons below look at.)
    for (int f = kScanFrom; f <= kScanTo; f += kScanStep)
        if ((f > coarsePause - kScanStep - kCoarse && f <= coarsePause + 2 * kScanStep) ||
            (f > coarseQuestion - kCoarse && f <= coarseQuestion))
            scan.push_back(f);
    const GameRun plain = RunGame({}, kScanTo, scan);
    int pauseAt = 0, questionAt = 0;
    scanFor(plain, scan, pauseAt, questionAt);
    ASSERT_TRUE(pauseAt && questionAt) << "the taxi situation has changed its timing";
    for (int f : {pauseAt, pauseAt + 2 * kScanStep, questionAt})
        ASSERT_TRUE(plain.dumps.count(f) && !plain.Object(f, kTaxi).empty()) << "frame " << f << " not looked at";
    ASSERT_TRUE(plain.Object(pauseAt, kTaxi).value("playing", false));
    const int resumeAt = pauseAt + kLength;
    const int frameAtPause = plain.Object(pauseAt, kTaxi).value("frame", 0);

    const Source& s = GetParam();
    const GameRun paused = RunGame(
        {std::to_string(pauseAt) + " " + s.line, std::to_string(pauseAt + 1) + " back",  // a second request
         std::to_string(pauseAt + 30) + " tap " + kBeside, std::to_string(resumeAt) + " " + s.resume},
        questionAt + kLength, {pauseAt + 20, pauseAt + 50, resumeAt, resumeAt + 2 * kScanStep, questionAt + kLength});
    EXPECT_EQ(Count(paused.log, "ZUVOZ PAUSADO"), 1);
    EXPECT_EQ(Count(paused.log, "EMPIEZA RESTARTGAME"), 1);
    // Standing still while paused, on the frame it showed when the pause began.
    for (int f : {pauseAt + 20, pauseAt + 50}) {
        EXPECT_EQ(paused.Object(f, kTaxi).value("frame", 0), frameAtPause) << f;
        EXPECT_EQ(paused.Object(f, kTaxi).value("playing", true), false) << f;
    }
    EXPECT_EQ(paused.Under(pauseAt + 20, kRoom), paused.Under(pauseAt + 50, kRoom));
    // Resumed, everything under the room is as it was, and plays on as if there had been no pause.
    EXPECT_EQ(paused.Under(resumeAt, kRoom), plain.Under(pauseAt, kRoom));
    EXPECT_EQ(paused.Under(resumeAt + 2 * kScanStep, kRoom), plain.Under(pauseAt + 2 * kScanStep, kRoom));
    EXPECT_EQ(paused.Under(questionAt + kLength, kRoom), plain.Under(questionAt, kRoom));
    EXPECT_TRUE(paused.Object(questionAt + kLength, kRoom + "/mcPregunta").value("visible", false));
    // The same tasks in the same order: the tap beside the menu started nothing.
    EXPECT_EQ(paused.StoryLines(), plain.StoryLines());
}

INSTANTIATE_TEST_SUITE_P(Sources, PauseSourceTest, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

TEST(PauseStoryTest, APauseWhileLoadingHoldsTheLoadingBar) {
    const std::string bar = "root/mcStageLoader/mcBar";
    const GameRun run = RunGame({"10 back", "40 tap 400 113"}, 60, {15, 35, 45});
    const double held = run.Object(15, bar).at("bounds").value("width", 0.0);
    EXPECT_GT(held, 0);
    EXPECT_EQ(run.Object(35, bar).at("bounds").value("width", 0.0), held);
    EXPECT_TRUE(run.Object(35, "root/mcExit").value("visible", false));
    EXPECT_FALSE(run.Object(45, "root/mcExit").value("visible", true));
    EXPECT_GT(run.Object(45, bar).at("bounds").value("width", 0.0), held);
}

}  // namespace
