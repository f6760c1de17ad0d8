// The whole game played headless by seeded random input: taps anywhere on the stage (but on the pause menu's
// buttons that leave the game), keys and Back presses (which pause and resume it), then a calm stretch whose
// only input is a tap on the pause menu's Continue. Every run must end normally, with no sanitizer report and no
// ERROR or FATAL line, in a state from which the game goes on: during the calm stretch a question comes to
// wait for its answer or the pause menu (or, for a run from the title, the title screen after a restart)
// waits for the player's choice, or the game reaches its finish screen, or the player left it through a
// menu's exit (a tap the random stretch may make).
//
// Each seed plays twice: started at once as shipped, and from the title screen with storage on
// (DirectStart=0, LocalStorage=1), where the run first walks the language page (opens it and picks
// English), then plays and passes the instructions before its random stretch.
//
// A few seeds run in the suite; scripts/random-play.sh runs many (ZUVOZ_RANDOM_PLAY_SEEDS="1-500", and
// ZUVOZ_RANDOM_PLAY_FRAMES for the length of the random stretch, ZUVOZ_RANDOM_PLAY_KEEP=1 to keep every
// run's files; a failed run's are always kept).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/Taps.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kCalmFrames = 9000;  // no question comes later than this after the last answer
constexpr int kLookEvery = 300;    // frames between two looks at the screen in the calm stretch

int EnvNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// "1-3", "7", "1,5,9" or a mix; 1-3 by default.
std::vector<int> Seeds() {
    const char* v = std::getenv("ZUVOZ_RANDOM_PLAY_SEEDS");
    std::string text = v && *v ? v : "1-3";
    std::vector<int> seeds;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        size_t dash = part.find('-');
        int first = std::atoi(part.substr(0, dash).c_str());
        int last = dash == std::string::npos ? first : std::atoi(part.substr(dash + 1).c_str());
        for (int s = first; s <= last; ++s) seeds.push_back(s);
    }
    return seeds;
}

using fixtures::ReadAll;

// The random stretch: on about one frame in eight an event, mostly taps. With storage on the pause menu's
// buttons that leave the game reach lower (save and exit).
std::string RandomInput(int seed, int frames, bool storage) {
    const int menuBottom = storage ? 290 : 240;
    std::mt19937 random(static_cast<uint32_t>(seed));
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const char* const keys[] = {"SPACE", "ENTER", "ESCAPE", "CONTROL", "LEFT", "RIGHT", "UP", "DOWN", "A", "S", "1"};
    std::ostringstream input;
    for (int frame = 1; frame <= frames; ++frame) {
        if (below(8) != 0) continue;
        int kind = below(100);
        if (kind < 80) {
            // Not on the pause menu's buttons that leave the game (a player who leaves ends the run early).
            int x = below(800), y = below(600);
            while (x >= 280 && x <= 520 && y >= 135 && y <= menuBottom) x = below(800), y = below(600);
            input << frame << " tap " << x << " " << y << "\n";
        }
        else if (kind < 92)
            input << frame << " key " << keys[below(std::size(keys))] << "\n";
        else
            input << frame << " back\n";
    }
    return input.str();
}

// Objects of a display-tree dump by path, with whether they and all their ancestors are visible.
struct Screen {
    std::map<std::string, const json*> objects;
    bool Shown(std::string path) const {
        while (true) {
            auto it = objects.find(path);
            if (it == objects.end() || !(*it->second)["visible"].get<bool>()) return false;
            size_t slash = path.find_last_of('/');
            if (slash == std::string::npos) return true;
            path.resize(slash);
        }
    }
    // The pause menu, which waits for the player's choice.
    bool PauseMenuShown() const { return Shown("root/mcExit"); }
    // The title screen, which waits for the player's choice too (a restart from the title leads back to it).
    bool TitleShown() const { return Shown("root/mcPresentation/btnMainJugar"); }
    // A question shown in a room on the stage (rooms not being played are moved far above it).
    bool QuestionWaiting() const {
        for (const auto& [path, o] : objects) {
            size_t slash = path.find('/', 5);
            if (path.rfind("root/mcCuarto", 0) != 0 || slash == std::string::npos ||
                path.compare(slash, 11, "/mcPregunta") != 0 || path.find('/', slash + 1) != std::string::npos)
                continue;
            auto room = objects.find(path.substr(0, slash));
            if (room != objects.end() && Shown(path) && Shown(path + "/btnRespuesta1") &&
                (*room->second)["bounds"]["y"].get<double>() > -1000)
                return true;
        }
        return false;
    }
};

// From the title: its language button, English on the language page, play, the instructions' continue.
std::string LanguageWalk() {
    using namespace fixtures::taps;
    return Tap(300, kTitleLanguage) + "\n" + Tap(340, kEnglish) + "\n" + Tap(380, kTitlePlay) + "\n" +
           Tap(420, kInstructionsContinue) + "\n";
}
constexpr int kLanguageWalkFrames = 460;

struct Run {
    int seed;
    bool fromTitle;
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.seed << (run.fromTitle ? " from the title" : ""); }

std::vector<Run> Runs(bool fromTitle) {
    std::vector<Run> runs;
    for (int seed : Seeds()) runs.push_back({seed, fromTitle});
    return runs;
}

class RandomPlayTest : public ::testing::TestWithParam<Run> {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    void TearDown() override {
        tmp_.keep = HasFailure() || EnvNumber("ZUVOZ_RANDOM_PLAY_KEEP", 0);
        if (tmp_.keep) std::cerr << "kept for a look: " << dir_ << "\n";
    }
    std::string File(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    fixtures::TempDir tmp_{"zuvoz-random"};
    const std::string dir_ = tmp_.path;
};

TEST_P(RandomPlayTest, EndsWhereTheGameGoesOn) {
    const int seed = GetParam().seed;
    const bool fromTitle = GetParam().fromTitle;
    const int random = EnvNumber("ZUVOZ_RANDOM_PLAY_FRAMES", 2000) + (fromTitle ? kLanguageWalkFrames : 0);
    const int frames = random + kCalmFrames;
    // From the title the language page comes first, and the random stretch starts after it.
    std::string input = RandomInput(seed, random, fromTitle);
    if (fromTitle) {
        std::istringstream lines(input);
        input = LanguageWalk();
        for (std::string line; std::getline(lines, line);)
            if (std::stoi(line) > kLanguageWalkFrames) input += line + "\n";
    }
    // The calm stretch begins with a tap on the pause menu's Continue, in case the random input left it open.
    std::ofstream(File("input.txt")) << input << fixtures::taps::Tap(random + 10, fixtures::taps::kPauseContinue) << "\n";
    std::string cmd = "timeout 900 '" + std::string(ZUVOZ_BIN) + "' --headless --seed " + std::to_string(seed) +
                      " --storage '" + File("storage") + "' --frames " + std::to_string(frames) + " --input '" +
                      File("input.txt") + "' --log '" + File("log.txt") + "'" +
                      (fromTitle ? " --param DirectStart=0 --param LocalStorage=1" : "");
    std::vector<int> looks;
    for (int f = random + kLookEvery; f <= frames; f += kLookEvery) {
        looks.push_back(f);
        cmd += " --dump-tree " + std::to_string(f) + ":'" + File("dump" + std::to_string(f) + ".json") + "'";
    }
    cmd += " >'" + File("stdout") + "' 2>'" + File("stderr") + "'";
    const int status = std::system(cmd.c_str());
    const std::string err = ReadAll(File("stderr")), log = ReadAll(File("log.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "seed " << seed << ", status " << status << "\n" << err;
    for (const char* bad : {"runtime error:", "Sanitizer", "ERROR", "FATAL"}) {
        EXPECT_EQ(err.find(bad), std::string::npos) << "seed " << seed << ": " << err.substr(err.find(bad), 400);
        EXPECT_EQ(log.find(bad), std::string::npos) << "seed " << seed << ": " << log.substr(log.find(bad), 400);
    }

    // The finish screen's exit button ends the run early, with the end reached; so does the pause menu's
    // exit, which the player chose (with storage on it saves first, and Back on the paused game does it too).
    const bool left = log.find("onExitClick") != std::string::npos || log.find("ExitAfterSave") != std::string::npos;
    bool goesOn = log.find("Mandamos a :Demo") != std::string::npos || left;
    for (size_t i = 0; i < looks.size() && !goesOn; ++i) {
        const std::string text = ReadAll(File("dump" + std::to_string(looks[i]) + ".json"));
        if (text.empty()) continue;
        const json dump = json::parse(text);
        Screen screen;
        for (const auto& o : dump["objects"]) screen.objects[o["path"].get<std::string>()] = &o;
        goesOn = screen.QuestionWaiting() || screen.PauseMenuShown() || (fromTitle && screen.TitleShown());
    }
    EXPECT_TRUE(goesOn) << "seed " << seed
                        << ": no question or pause menu came and the game did not finish; log tail:\n"
                        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest, ::testing::ValuesIn(Runs(false)));
INSTANTIATE_TEST_SUITE_P(TitleSeeds, RandomPlayTest, ::testing::ValuesIn(Runs(true)));

}  // namespace
