// The taxi situation played end to end by the zuvoz program, headless, with scripted taps: a new game, the
// presenter's introduction and the title card, the first question answered wrong (robbery, lesson, replay) and
// right, the second question answered wrong (smashed window, lesson, question again) and right, and the change
// to the phone-call street. Checked through the program's log and its display-tree dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <vector>

#include "fixtures/HeadlessRun.h"
#include "fixtures/Taps.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The answer buttons of both question clips, in stage coordinates.
constexpr const char* kFirstAnswer = "400 324";
constexpr const char* kSecondAnswer = "400 384";
// The lady at the corner while she hails the taxi.
constexpr const char* kLady = "270 330";

// Program frames of the run. The story's own timing fixes them: each tap comes well after the flow that shows
// its question has ended, each dump in the middle of what it checks.
struct Frames {
    static constexpr int TapDuringSituation = 1560;  // the question is not up yet: dropped
    static constexpr int TapOnTheLady = 1565;        // the world's items take no taps in this game
    static constexpr int AnswerNada = 1760;
    static constexpr int AnswerAsegura = 2560;
    static constexpr int AnswerBolsoFalda = 3260;
    static constexpr int AnswerBolsoPiso = 4160;
    static constexpr int Last = 5100;
};

struct Dump {
    int frame;
    const char* what;
};

const Dump kDumps[] = {
    {100, "intro"},         {1510, "title"},          {1740, "question1"}, {1790, "answered1"},
    {2010, "commentA"},     {2480, "question1again"}, {2860, "commentB"},  {3180, "question2"},
    {3560, "commentD"},     {4060, "question2again"}, {4560, "commentC"},  {Frames::Last, "street"},
};

using fixtures::ReadAll;

// One display-tree dump, looked at as the player sees it.
class Tree {
public:
    explicit Tree(const json& dump) {
        for (const json& o : dump.at("objects")) objects_[o.at("path").get<std::string>()] = o;
    }
    bool Has(const std::string& path) const { return objects_.count(path) > 0; }
    // Shown: the object and every ancestor visible.
    bool Shown(const std::string& path) const {
        if (!Has(path)) return false;
        for (std::string p = path;; p = p.substr(0, p.rfind('/'))) {
            auto it = objects_.find(p);
            if (it != objects_.end() && !it->second.value("visible", true)) return false;
            if (p.find('/') == std::string::npos) return true;
        }
    }
    std::string Text(const std::string& path) const {
        auto it = objects_.find(path);
        return it == objects_.end() ? "" : it->second.value("text", "");
    }
    std::string Label(const std::string& path) const {
        auto it = objects_.find(path);
        return it == objects_.end() ? "" : it->second.value("label", "");
    }
    // The text of the main pop-up while it shows, else "".
    std::string Balloon() const { return Shown("root/mcPopUp") ? Text("root/mcPopUp/txtPopUp") : ""; }

private:
    std::map<std::string, json> objects_;
};

class TaxiStoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = std::make_unique<fixtures::TempDir>("zuvoz-taxi");
        ASSERT_FALSE(tmp_->path.empty());
        dir_ = tmp_->path;
        std::ofstream(dir_ / "input.txt") << Frames::TapDuringSituation << " tap " << kFirstAnswer << "\n"
                                          << Frames::TapOnTheLady << " tap " << kLady << "\n"
                                          << Frames::AnswerNada << " tap " << kFirstAnswer << "\n"
                                          << Frames::AnswerAsegura << " tap " << kSecondAnswer << "\n"
                                          << Frames::AnswerBolsoFalda << " tap " << kSecondAnswer << "\n"
                                          << Frames::AnswerBolsoPiso << " tap " << kFirstAnswer << "\n";
        std::string args = "--headless --frames " + std::to_string(Frames::Last) + " --input input.txt --log log.txt" +
                           " --storage storage";
        for (const Dump& d : kDumps) args += " --dump-tree " + std::to_string(d.frame) + ":" + d.what + ".json";
        const std::string cmd = "cd '" + dir_.string() + "' && timeout 300 '" + std::string(ZUVOZ_BIN) + "' " + args +
                                " >stdout.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log_ = ReadAll(dir_ / "log.txt");
    }
    static void TearDownTestSuite() { tmp_.reset(); }

    static Tree At(const std::string& what) {
        std::ifstream in(dir_ / (what + ".json"));
        json dump = json::parse(in, nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << "no dump " << what;
        return Tree(dump.is_discarded() ? json{{"objects", json::array()}} : dump);
    }
    // The flows the log reports as started, in order.
    static std::vector<std::string> StartedFlows() {
        std::vector<std::string> flows;
        static const std::regex started("Se inicia el flujo: ([A-Z0-9_]+)");
        for (auto it = std::sregex_iterator(log_.begin(), log_.end(), started); it != std::sregex_iterator(); ++it)
            flows.push_back((*it)[1]);
        return flows;
    }

    static inline std::unique_ptr<fixtures::TempDir> tmp_;
    static inline fs::path dir_;
    static inline int exitCode_ = -1;
    static inline std::string log_;
};

const std::string kTaxi = "root/mcCuartoTaxi";

TEST_F(TaxiStoryTest, TheStoryRunsFromFlowToFlowAsTheAnswersChoose) {
    ASSERT_EQ(exitCode_, 0) << ReadAll(dir_ / "stderr.txt");
    const std::vector<std::string> expected = {
        "SCENE_START",
        "DELAY_TUQ_INTRO",
        "DELAY_CUARTO_TAXI_INTRO",
        "DELAY_CUARTO_TAXI_NADA",  // first answer: the robbery and the lesson
        "DELAY_CUARTO_TAXI_INTRO",  // the situation again, without the introduction
        "DELAY_CUARTO_TAXI_ASEGURA",
        "DELAY_CUARTO_TAXI_BOLSO_FALDA",  // the window is smashed; the second question again
        "DELAY_CUARTO_TAXI_BOLSO_PISO",
        "DELAY_CUARTO_CELULAR_TITULO",  // on to the phone-call street
    };
    std::vector<std::string> flows = StartedFlows();
    ASSERT_GE(flows.size(), expected.size()) << log_;
    flows.resize(expected.size());
    EXPECT_EQ(flows, expected);
    EXPECT_NE(log_.find("DetectStartScene ...StartSceneName=CUARTO_TAXI"), std::string::npos);
    EXPECT_EQ(log_.find("FATAL ERROR"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("Goto on '"), std::string::npos) << log_.substr(log_.find("Goto on '"), 300);
}

TEST_F(TaxiStoryTest, ThePresenterIntroducesTheGameInFrontOfTheCurtain) {
    const Tree intro = At("intro");
    EXPECT_TRUE(intro.Shown(kTaxi));
    EXPECT_TRUE(intro.Shown(kTaxi + "/mcCortina"));
    EXPECT_TRUE(intro.Shown(kTaxi + "/mcFenwo"));
    EXPECT_FALSE(intro.Shown(kTaxi + "/mcPregunta"));
    EXPECT_NE(intro.Balloon().find("Soy Fenwo"), std::string::npos) << intro.Balloon();

    const Tree title = At("title");
    EXPECT_TRUE(title.Shown(kTaxi + "/mcTitulo"));
    EXPECT_FALSE(title.Shown(kTaxi + "/mcFenwo"));
    EXPECT_EQ(title.Balloon(), "");
}

TEST_F(TaxiStoryTest, TheFirstQuestionWaitsAndItsAnswersPlayTheirOutcomes) {
    const Tree asked = At("question1");
    EXPECT_TRUE(asked.Shown(kTaxi + "/mcPregunta"));
    EXPECT_TRUE(asked.Shown(kTaxi + "/mcCortina"));
    EXPECT_NE(asked.Text(kTaxi + "/mcPregunta/txtPregunta").find("¿Qué debe hacer ahora?"), std::string::npos);
    EXPECT_EQ(asked.Label(kTaxi + "/mcTaxi/mcGraph"), "Sube");  // she got in: the taxi rests on its last frame

    // The tap during the situation started nothing: the first outcome began with the later tap.
    const Tree answered = At("answered1");
    EXPECT_FALSE(answered.Shown(kTaxi + "/mcPregunta"));
    EXPECT_FALSE(answered.Shown(kTaxi + "/mcCortina"));
    EXPECT_TRUE(answered.Shown(kTaxi + "/mcChorosTaxi"));

    const Tree lesson = At("commentA");
    EXPECT_TRUE(lesson.Shown(kTaxi + "/mcFenwo"));
    EXPECT_NE(lesson.Balloon().find("no aseguraste las puertas"), std::string::npos) << lesson.Balloon();

    const Tree again = At("question1again");
    EXPECT_TRUE(again.Shown(kTaxi + "/mcPregunta"));
    EXPECT_TRUE(again.Shown(kTaxi + "/mcChorosTaxi"));  // a replay resets the thieves but does not hide them
    EXPECT_EQ(again.Label(kTaxi + "/mcChorosTaxi/mcGraph"), "Normal");

    const Tree praise = At("commentB");
    EXPECT_NE(praise.Balloon().find("Muy bien:"), std::string::npos) << praise.Balloon();
}

TEST_F(TaxiStoryTest, TheSecondQuestionComesBackAfterTheWrongAnswerAndTheRightOneLeadsOn) {
    const Tree asked = At("question2");
    EXPECT_TRUE(asked.Shown(kTaxi + "/mcPregunta2"));
    EXPECT_FALSE(asked.Shown(kTaxi + "/mcPregunta"));
    EXPECT_FALSE(asked.Shown(kTaxi + "/mcFenwo"));

    const Tree lesson = At("commentD");
    EXPECT_NE(lesson.Balloon().find("una víctima más"), std::string::npos) << lesson.Balloon();
    EXPECT_EQ(lesson.Label(kTaxi + "/mcTaxi/mcGraph"), "LunaRota");

    const Tree again = At("question2again");
    EXPECT_TRUE(again.Shown(kTaxi + "/mcPregunta2"));
    EXPECT_FALSE(again.Shown(kTaxi + "/mcPregunta"));
    EXPECT_EQ(again.Label(kTaxi + "/mcTaxi/mcGraph"), "ApagaPuerta");  // the street put back
    EXPECT_EQ(again.Label(kTaxi + "/mcSemaforo/mcGraph"), "Normal");

    const Tree praise = At("commentC");
    EXPECT_NE(praise.Balloon().find("¡Bien hecho!"), std::string::npos) << praise.Balloon();

    const Tree street = At("street");
    EXPECT_FALSE(street.Shown(kTaxi));
    EXPECT_TRUE(street.Shown("root/mcCuartoCelular"));
}

// From the loading screen to the introduction the taxi room shows only behind its curtain, both when the game
// starts at once and on the title road (here with English chosen, whose introduction reads in Spanish).
TEST(TaxiOpeningTest, NothingOfTheStreetShowsBeforeTheCurtain) {
    struct Road {
        const char* args;
        std::vector<std::string> taps;
        int from, to;  // the frames looked at, from the loading screen into the introduction
    };
    using namespace fixtures::taps;
    const Road roads[] = {
        {"", {}, 1, 40},
        {"--param DirectStart=0",
         {Tap(60, kTitleLanguage), Tap(70, kEnglish), Tap(80, kTitlePlay), Tap(100, kInstructionsContinue)},
         101, 140},
    };
    for (const Road& road : roads) {
        const fixtures::TempDir dir("zuvoz-opening");
        ASSERT_FALSE(dir.path.empty());
        std::vector<int> frames;
        for (int f = road.from; f <= road.to; ++f) frames.push_back(f);
        const fixtures::HeadlessRun run = fixtures::RunHeadless(
            dir.path, "--headless --storage storage --frames " + std::to_string(road.to) + " " + road.args, road.taps,
            frames, 300);
        for (int f : frames) {
            const Tree tree(run.dumps.at(f));
            EXPECT_TRUE(!tree.Shown(kTaxi) || tree.Shown(kTaxi + "/mcCortina")) << road.args << " frame " << f;
        }
        const Tree last(run.dumps.at(road.to));
        EXPECT_TRUE(last.Shown(kTaxi + "/mcFenwo")) << road.args;
        EXPECT_NE(last.Balloon().find("¡Hola! Soy Fenwo"), std::string::npos) << road.args << " " << last.Balloon();
    }
}

}  // namespace
