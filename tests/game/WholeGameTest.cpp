// The whole game played through the program's command line, headless: from the first frame to the finish
// label, once with every question answered right and once visiting every wrong answer's outcome and its retry.
// The player only ever answers questions, so the driver looks for the question on screen (display-tree dumps
// every few frames), taps the chosen button at its drawn place, where it shows on top, and replays the run with
// that tap added: the headless runs are deterministic, so each replay reaches the same point and goes one
// question further. Each road is played one situation a test, side by side: the situations before it are
// answered by the road's fixed script (scripts/right-answers.txt, scripts/wrong-answers.txt), which the tests of
// those situations hold true; the last situation's test plays on to the finish.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/HeadlessRun.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The question clips by their place in the room clips, and which button is the right one.
struct Answer {
    std::string Question;  // "mcCuartoCelular/mcPregunta2"
    int Button;            // 1 or 2
    std::string Outcome;   // the flow the answer starts
};

const Answer kTaxiNada{"mcCuartoTaxi/mcPregunta", 1, "DELAY_CUARTO_TAXI_NADA"};
const Answer kTaxiAsegura{"mcCuartoTaxi/mcPregunta", 2, "DELAY_CUARTO_TAXI_ASEGURA"};
const Answer kTaxiBolsoPiso{"mcCuartoTaxi/mcPregunta2", 1, "DELAY_CUARTO_TAXI_BOLSO_PISO"};
const Answer kTaxiBolsoFalda{"mcCuartoTaxi/mcPregunta2", 2, "DELAY_CUARTO_TAXI_BOLSO_FALDA"};
const Answer kCelularPierde1{"mcCuartoCelular/mcPregunta", 1, "DELAY_CUARTO_CELULAR_PIERDE1"};
const Answer kCelularGana1{"mcCuartoCelular/mcPregunta", 2, "DELAY_CUARTO_CELULAR_GANA1"};
const Answer kCelularGana2{"mcCuartoCelular/mcPregunta2", 1, "DELAY_CUARTO_CELULAR_GANA2"};
const Answer kCelularPierde2{"mcCuartoCelular/mcPregunta2", 2, "DELAY_CUARTO_CELULAR_PIERDE1"};
const Answer kAbuelitaPierde{"mcCuartoAbuelita/mcPregunta", 1, "DELAY_CUARTO_ABUELITA_PIERDE"};
const Answer kAbuelitaCuelga{"mcCuartoAbuelita/mcPregunta", 2, "DELAY_CUARTO_ABUELITA_CUELGA"};
const Answer kUniversidadPierde{"mcCuartoUniversidad/mcPregunta", 1, "DELAY_CUARTO_UNIVERSIDAD_PIERDE"};
const Answer kUniversidadGana{"mcCuartoUniversidad/mcPregunta", 2, "DELAY_CUARTO_UNIVERSIDAD_GANA"};

// The roads' situations in the order they are played, with the answers each gives there.
struct Situation {
    const char* Name;
    std::vector<const Answer*> Right, Wrong;  // the right road's answers; the wrong road's (wrong, retry right)
};
const Situation kSituations[] = {
    {"Taxi", {&kTaxiAsegura, &kTaxiBolsoPiso}, {&kTaxiNada, &kTaxiAsegura, &kTaxiBolsoFalda, &kTaxiBolsoPiso}},
    {"Celular", {&kCelularGana1, &kCelularGana2}, {&kCelularPierde1, &kCelularGana1, &kCelularPierde2, &kCelularGana2}},
    {"Abuelita", {&kAbuelitaCuelga}, {&kAbuelitaPierde, &kAbuelitaCuelga}},
    {"Universidad", {&kUniversidadGana}, {&kUniversidadPierde, &kUniversidadGana}},
};
constexpr size_t kLast = std::size(kSituations) - 1;

constexpr int kDumpStep = 150;       // frames between two looks at the screen (a question waits for its answer)
constexpr int kSearchWindow = 1500;  // frames looked at per replay: most questions come within it
constexpr int kLongestWait = 9000;   // no question comes later than this after the last answer

using fixtures::ReadAll;

const json* Object(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    std::string File(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    // Replays the game from its first frame with the taps so far; true when the program ended normally. The
    // first tap on each answer chosen so far is looked at once: it must meet its button on top of the screen.
    bool Run(int frames, std::vector<int> dumps) {
        for (const auto& [frame, button] : tapChecks_)
            if (frame <= frames && std::find(dumps.begin(), dumps.end(), frame) == dumps.end()) dumps.push_back(frame);
        const bool ok = RunProgram(frames, dumps);
        for (auto it = tapChecks_.begin(); ok && it != tapChecks_.end();) {
            if (it->first > frames) {
                ++it;
                continue;
            }
            fixtures::TapMet(Dump(it->first), it->second);
            it = tapChecks_.erase(it);
        }
        return ok;
    }
    bool RunProgram(int frames, const std::vector<int>& dumps) {
        std::ofstream input(File("input.txt"));
        for (const std::string& line : taps_) input << line << "\n";
        input.close();
        std::string cmd = "timeout 600 '" + std::string(ZUVOZ_BIN) + "' --headless --storage '" + File("storage") +
                          "' --frames " + std::to_string(frames) + " --input '" + File("input.txt") + "' --log '" +
                          File("log.txt") + "'";
        for (int frame : dumps) cmd += " --dump-tree " + std::to_string(frame) + ":'" + DumpFile(frame) + "'";
        cmd += " >'" + File("stdout") + "' 2>'" + File("stderr") + "'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string DumpFile(int frame) const { return File("dump" + std::to_string(frame) + ".json"); }
    json Dump(int frame) const {
        const std::string text = ReadAll(DumpFile(frame));
        return text.empty() ? json::object({{"objects", json::array()}}) : json::parse(text);
    }

    // The first frame after `from_` with the answer's question waiting on screen in the room being played,
    // with the drawn centre of the answer's button; frame 0 when it never comes.
    struct Sighting {
        int Frame = 0;
        int X = 0, Y = 0;
    };
    Sighting WaitForQuestion(const Answer& answer) {
        const std::string room = "root/" + answer.Question.substr(0, answer.Question.find('/'));
        const std::string question = "root/" + answer.Question;
        const std::string button = question + "/btnRespuesta" + std::to_string(answer.Button);
        for (int start = from_; start < from_ + kLongestWait; start += kSearchWindow) {
            std::vector<int> dumps;
            for (int f = start + kDumpStep; f <= start + kSearchWindow; f += kDumpStep) dumps.push_back(f);
            if (!Run(dumps.back(), dumps)) {
                ADD_FAILURE() << "the program failed: " << ReadAll(File("stderr"));
                return {};
            }
            Sighting seen;
            for (int frame : dumps) {
                if (seen.Frame == 0) {
                    const json dump = Dump(frame);
                    const json* r = Object(dump, room);
                    const json* q = Object(dump, question);
                    const json* b = Object(dump, button);
                    // Rooms that are not being played are moved out of the stage.
                    if (r && q && b && (*r)["visible"] && (*r)["bounds"]["y"].get<double>() > -1000 &&
                        (*q)["visible"]) {
                        const json& box = (*b)["bounds"];
                        seen = {frame, static_cast<int>(box["x"].get<double>() + box["width"].get<double>() / 2),
                                static_cast<int>(box["y"].get<double>() + box["height"].get<double>() / 2)};
                    }
                }
                fs::remove(DumpFile(frame));
            }
            if (seen.Frame) return seen;
        }
        return {};
    }

    // Waits for the question, taps the answer and checks that its outcome flow started.
    void Choose(const Answer& answer) {
        SCOPED_TRACE(answer.Question + " answer " + std::to_string(answer.Button));
        const Sighting seen = WaitForQuestion(answer);
        ASSERT_NE(seen.Frame, 0) << "the question never came; log tail:\n" << LogTail();
        // A tap while the flow that showed the question is still ending is dropped, so a second one follows.
        for (int later : {5, 25})
            taps_.push_back(std::to_string(seen.Frame + later) + " tap " + std::to_string(seen.X) + " " +
                            std::to_string(seen.Y));
        tapChecks_[seen.Frame + 5] = "root/" + answer.Question + "/btnRespuesta" + std::to_string(answer.Button);
        from_ = seen.Frame + 30;
        ++expected_[answer.Outcome];
    }

    // The road's fixed taps for the answers before the situation `situation` (two lines an answer), whose
    // outcomes must start as the chosen ones do.
    void PlayScriptBefore(const char* script, size_t situation, bool right) {
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(std::string(ZUVOZ_SCRIPTS_DIR) + "/" + script));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        size_t answers = 0;
        for (size_t k = 0; k < situation; ++k) {
            for (const Answer* answer : right ? kSituations[k].Right : kSituations[k].Wrong) {
                ++answers;
                ++expected_[answer->Outcome];
            }
        }
        ASSERT_GE(lines.size(), 2 * answers) << script;
        for (size_t i = 0; i < 2 * answers; ++i) {
            taps_.push_back(lines[i]);
            from_ = std::max(from_, std::stoi(lines[i]) + 5);
        }
    }

    // One situation of a road: the answers before it from the road's script, its own chosen on screen; then
    // the next situation's first question must come, or the last plays on to the finish.
    void PlaySituation(size_t situation, bool right) {
        const char* script = right ? "right-answers.txt" : "wrong-answers.txt";
        PlayScriptBefore(script, situation, right);
        if (HasFatalFailure()) return;
        // A question that never comes after the script's taps may be the script's fault: its taps must still
        // start the outcomes counted below.
        SCOPED_TRACE(std::string("the situations before tapped by scripts/") + script);
        const Situation& s = kSituations[situation];
        for (const Answer* answer : right ? s.Right : s.Wrong) {
            Choose(*answer);
            if (HasFatalFailure() || HasFailure()) return;
        }
        if (situation == kLast) {
            ExpectFinished();
            return;
        }
        const Answer& next = *(right ? kSituations[situation + 1].Right : kSituations[situation + 1].Wrong).front();
        SCOPED_TRACE(std::string("on to ") + kSituations[situation + 1].Name);
        ASSERT_NE(WaitForQuestion(next).Frame, 0) << "the next situation's question never came; log tail:\n"
                                                  << LogTail();
        for (const auto& [flow, times] : expected_) EXPECT_EQ(Started(flow), times) << flow;
    }

    // Plays on until the game has ended and checks its last picture.
    void ExpectFinished() {
        const int end = from_ + kLongestWait;
        ASSERT_TRUE(Run(end, {end}));
        const json dump = Dump(end);
        const json* root = Object(dump, "root");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ((*root)["label"], "Demo");
        const json* finish = Object(dump, "root/mcFinish");
        ASSERT_NE(finish, nullptr);
        EXPECT_TRUE((*finish)["visible"]);
        const std::string log = ReadAll(File("log.txt"));
        EXPECT_NE(log.find("Mandamos a :Demo"), std::string::npos);
        EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << log.substr(log.find("FATAL ERROR"), 300);
        // A goto the art cannot follow (a missing label, a runaway chain) is a fault of the art or the rooms.
        EXPECT_EQ(log.find("Goto on '"), std::string::npos) << log.substr(log.find("Goto on '"), 300);
        // Every tap started its outcome flow (each question showed again only after its outcome ended).
        for (const auto& [flow, times] : expected_) EXPECT_EQ(Started(flow), times) << flow;
    }

    static int CountOf(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }
    std::string LogTail() const {
        const std::string log = ReadAll(File("log.txt"));
        return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
    }
    int Started(const std::string& flow) const { return CountOf(ReadAll(File("log.txt")), "Se inicia el flujo: " + flow); }

    fixtures::TempDir tmp_{"zuvoz-game"};
    const std::string dir_ = tmp_.path;
    std::vector<std::string> taps_;
    int from_ = 1;
    std::map<std::string, int> expected_;  // outcome flow -> times it must have started
    std::map<int, std::string> tapChecks_;  // frame of a first tap on an answer -> its button
};

class RoadTest : public WholeGameTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(RoadTest, RightAnswersReachTheFinishLabel) {
    PlaySituation(GetParam(), true);
    if (GetParam() != kLast || HasFailure()) return;
    // The right road passes the chicken shop and the street's return, and each room's title once.
    EXPECT_EQ(Started("DELAY_CUARTO_CELULAR_REGRESA"), 1);
    EXPECT_EQ(Started("DELAY_CUARTO_ABUELITA_TITULO"), 1);
    EXPECT_EQ(Started("DELAY_CUARTO_UNIVERSIDAD_TITULO"), 1);
    EXPECT_EQ(Started("DELAY_CUARTO_ABUELITA_INTRO"), 1);
    EXPECT_EQ(Started("DELAY_CUARTO_UNIVERSIDAD_INTRO"), 1);
}

// The fixed taps that the frame benchmark and the window script play: they must still be the right answers
// at the right frames, so a change to the story's timing or answers shows here.
TEST_F(WholeGameTest, TheRightAnswersScriptPlaysToTheFinish) {
    std::istringstream script(ReadAll(std::string(ZUVOZ_SCRIPTS_DIR) + "/right-answers.txt"));
    for (std::string line; std::getline(script, line);) {
        if (line.empty()) continue;
        taps_.push_back(line);
        from_ = std::max(from_, std::stoi(line));
    }
    ASSERT_FALSE(taps_.empty());
    for (const Answer* answer : {&kTaxiAsegura, &kTaxiBolsoPiso, &kCelularGana1, &kCelularGana2, &kAbuelitaCuelga,
                                 &kUniversidadGana})
        ++expected_[answer->Outcome];
    ExpectFinished();
}

TEST_P(RoadTest, EveryWrongAnswerPlaysItsOutcomeAndItsRetry) {
    // Each wrong answer is followed by the same question again (the retry), which is then answered right.
    PlaySituation(GetParam(), false);
    if (GetParam() != kLast || HasFailure()) return;
    // The retries replay the situations without their titles; the grandmother's loss passes the interstitial
    // room; the street's losing flow serves both of its questions.
    EXPECT_EQ(Started("DELAY_CUARTO_CELULAR_PIERDE1"), 2);
    EXPECT_EQ(Started("DELAY_CUARTO_CELULAR_INTRO1"), 4);
    EXPECT_EQ(Started("DELAY_CUARTO_ABUELITA_INTRO"), 2);
    EXPECT_EQ(Started("DELAY_CUARTO_ABUELITA_TITULO"), 1);
    EXPECT_EQ(Started("DELAY_CUARTO_UNIVERSIDAD_INTRO"), 2);
    EXPECT_EQ(Started("DELAY_CUARTO_UNIVERSIDAD_TITULO"), 1);
    const std::string log = ReadAll(File("log.txt"));
    EXPECT_NE(log.find("Finaliza la Tarea : A_CUARTO_LEYENDA"), std::string::npos);
}

// One test a situation, named after it.
INSTANTIATE_TEST_SUITE_P(Situations, RoadTest, ::testing::Range<size_t>(0, std::size(kSituations)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return kSituations[info.param].Name; });

}  // namespace
