// The saved game in the real game, played by the zuvoz program headless with device storage on
// (--param LocalStorage=1), saved by the pause machine's road (the save request, the saving label, the write,
// the resume): by the auto-save while the taxi's first question waits, and from the pause menu's "Grabar
// partida" while the world moves (a line of the introduction, a tween, an animation). A second run continues
// from the title screen (Continuar, then the instructions' Continuar) and loads it. From their resumes on both
// runs show the same world and play the same story, task by task.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/persistence/Files.h"

#include "fixtures/HeadlessRun.h"
#include "fixtures/Taps.h"
#include "fixtures/TextFile.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFrameMs = 50;     // 20 frames a second while playing
constexpr int kQuiet = 6100;     // the auto-save comes 300 seconds into play, the question waiting
constexpr int kAnswerAfter = 30;  // frames after the resume
constexpr int kLookAfter[] = {1, 20, 150};
const std::string kAnswer = "root/mcCuartoTaxi/mcPregunta/btnRespuesta1";
// The shell's own clips differ between a run that began at once and one that began on the title screen.
const char* const kShell[] = {"root/mcPresentation", "root/mcExit", "root/mcGameLoader", "root/mcStageLoader"};

using fixtures::ReadAll;
using fixtures::TapAt;

struct GameRun : fixtures::HeadlessRun {
    // The frame of a log line that carries the date ("Termina SaveGame 2026-01-01 00:05:01.650"): the
    // headless clock moves by one frame's time per tick.
    int FrameOf(const std::string& what) const {
        std::smatch m;
        const std::regex stamp(what + " \\d+-\\d+-\\d+ (\\d+):(\\d+):(\\d+)\\.(\\d+)");
        if (!std::regex_search(log, m, stamp)) return -1;
        const long ms = ((std::stol(m[1]) * 60 + std::stol(m[2])) * 60 + std::stol(m[3])) * 1000 + std::stol(m[4]);
        return static_cast<int>(ms / kFrameMs);
    }
    // What is on screen but the shell's clips, keyed by path with generated instance names made equal: of a
    // hidden object only that it is hidden (what stands inside it shows nowhere).
    std::map<std::string, json> World(int frame) const {
        std::map<std::string, json> out;
        static const std::regex generated("instance[0-9]+");
        std::vector<std::string> hidden;
        for (const json& o : dumps.at(frame).at("objects")) {
            const std::string path = o.at("path").get<std::string>();
            bool skip = path == "root";
            for (const char* s : kShell) skip = skip || path.rfind(s, 0) == 0;
            for (const std::string& h : hidden) skip = skip || path.rfind(h + "/", 0) == 0;
            if (skip) continue;
            json copy = o;
            copy.erase("path");
            if (!o.value("visible", true)) {
                hidden.push_back(path);
                copy = json{{"visible", false}};
            }
            out[std::regex_replace(path, generated, "instance#")] = copy;
        }
        return out;
    }
    // The task lines after the resume of a save or a load (without their play-frame stamps).
    std::vector<std::string> StoryAfter(const std::string& marker) const {
        std::vector<std::string> lines;
        static const std::regex task("---(Empieza|Finaliza)[^\n(]*");
        const size_t from = log.find(marker);
        if (from == std::string::npos) return lines;
        const std::string rest = log.substr(from);
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), task); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }
};

class SavedGameStoryTest : public fixtures::RunFolderTest {
protected:
    SavedGameStoryTest() : RunFolderTest("zuvoz-saved") {}

    // One run of the program on the storage folder `storage`; the options and the input lines are added.
    GameRun Run(const std::string& storage, const std::string& options, const std::vector<std::string>& input,
                int frames, const std::vector<int>& dumps) {
        return {RunInFolder(storage, "--headless --param LocalStorage=1 " + options + " --frames " + std::to_string(frames),
                            input, dumps, 600)};
    }
};

// The world after the load is the saved run's, object by object.
void ExpectSameWorld(const std::map<std::string, json>& world, const std::map<std::string, json>& other) {
    for (const auto& [path, object] : world) {
        auto it = other.find(path);
        if (it == other.end()) ADD_FAILURE() << path << " missing after the load";
        else EXPECT_EQ(it->second, object) << path;
    }
    EXPECT_EQ(other.size(), world.size());
}

// In both modes of the saved game: the one container file as shipped, and each entry a file of its own.
TEST_F(SavedGameStoryTest, AGameSavedAtTheWaitingQuestionContinuesFromTheTitleWhereItStood) {
    const fs::path player = "desktop/Divuriviz/zuvoz_tuq/Player1";
    std::vector<std::map<std::string, json>> continued[2];  // by mode, the worlds after the resume
    for (const std::string mode : {"", "--param SingleSlotFile=0"}) {
        SCOPED_TRACE(mode.empty() ? "container" : "folder mode");
        const std::string m = mode.empty() ? "" : "-folder";
        // Where the save happens and where the answer button stands.
        const GameRun first = Run("probe" + m, mode, {}, kQuiet, {kQuiet});
        const int saved = first.FrameOf("Termina SaveGame");
        ASSERT_GT(saved, 0) << first.log.substr(first.log.size() > 3000 ? first.log.size() - 3000 : 0);
        const std::string answerA = TapAt(saved + kAnswerAfter, first.dumps.at(kQuiet), kAnswer);
        ASSERT_FALSE(answerA.empty());
        EXPECT_EQ(fs::exists(dir_ / ("probe" + m) / player / "slot1.txt"), mode.empty());
        EXPECT_EQ(fs::exists(dir_ / ("probe" + m) / player / "Engine.txt"), !mode.empty());

        std::vector<int> dumpsA;
        for (int n : kLookAfter) dumpsA.push_back(saved + n);
        const GameRun a = Run("a" + m, mode, {answerA}, dumpsA.back(), [&] {
            std::vector<int> dumps = dumpsA;
            dumps.push_back(saved + kAnswerAfter);  // where the answer's tap came
            return dumps;
        }());
        ASSERT_EQ(a.FrameOf("Termina SaveGame"), saved);
        fixtures::TapMet(a.dumps.at(saved + kAnswerAfter), kAnswer);

        // The run that continues: the title's two buttons, then the load; the load's frame is found first.
        fs::copy(dir_ / ("a" + m), dir_ / ("probeB" + m), fs::copy_options::recursive);
        fs::copy(dir_ / ("a" + m), dir_ / ("b" + m), fs::copy_options::recursive);
        const std::vector<std::string> title = fixtures::taps::TitleIntoGame();
        const GameRun probeB = Run("probeB" + m, mode + " --param DirectStart=0", title, 300, {});
        const int loaded = probeB.FrameOf("Termina LoadGame") + 1;  // play begins on the frame after the load's
        ASSERT_GT(loaded, 1) << probeB.log;
        EXPECT_EQ(probeB.log.find("no se encontr"), std::string::npos);
        std::vector<int> dumpsB;
        for (int n : kLookAfter) dumpsB.push_back(loaded + n);
        std::vector<std::string> inputB = title;
        inputB.push_back(TapAt(loaded + kAnswerAfter, first.dumps.at(kQuiet), kAnswer));
        const GameRun b = Run("b" + m, mode + " --param DirectStart=0", inputB, dumpsB.back(), [&] {
            std::vector<int> dumps = dumpsB;
            dumps.push_back(loaded + kAnswerAfter);
            return dumps;
        }());
        fixtures::TapMet(b.dumps.at(loaded + kAnswerAfter), kAnswer);

        for (size_t k = 0; k < std::size(kLookAfter); ++k) {
            SCOPED_TRACE("frames after the resume: " + std::to_string(kLookAfter[k]));
            const auto world = a.World(dumpsA[k]);
            ASSERT_GT(world.size(), 100u);
            const auto other = b.World(dumpsB[k]);
            ExpectSameWorld(world, other);
            continued[mode.empty() ? 0 : 1].push_back(other);
        }
        // The same answer plays the same outcome, task by task.
        const std::vector<std::string> storyA = a.StoryAfter("Termina SaveGame");
        EXPECT_GT(storyA.size(), 5u);
        EXPECT_EQ(b.StoryAfter("Termina LoadGame"), storyA);
    }
    // Both modes keep the same game.
    ASSERT_EQ(continued[1].size(), continued[0].size());
    for (size_t k = 0; k < continued[0].size(); ++k) ExpectSameWorld(continued[0][k], continued[1][k]);
}

// A saved game that this build cannot take back (a token of the engine record swapped for another kind) is
// refused whole: the title shows its incompatible page and the file is kept aside, not emptied.
TEST_F(SavedGameStoryTest, AForeignSavedGameIsRefusedAndKeptAside) {
    const GameRun save = Run("foreign", "", {}, kQuiet, {});
    ASSERT_GT(save.FrameOf("Termina SaveGame"), 0);
    const fs::path slot = dir_ / "foreign/desktop/Divuriviz/zuvoz_tuq/Player1/slot1.txt";
    const std::string stored = ReadAll(slot);
    std::optional<std::string> text = DecodeStoredText(std::vector<uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(text);
    // The record's first token, the auto-save seconds, becomes a text.
    const size_t at = text->find("Engine.txt_$|#_N%300\r\n");
    ASSERT_NE(at, std::string::npos);
    text->replace(at + std::string("Engine.txt_$|#_").size(), 1, "S");
    const std::vector<uint8_t> foreign = EncodeStoredText(*text);
    std::ofstream(slot, std::ios::binary).write(reinterpret_cast<const char*>(foreign.data()), foreign.size());

    const std::vector<std::string> title = fixtures::taps::TitleIntoGame();
    const GameRun load = Run("foreign", "--param DirectStart=0", title, 200, {200});
    EXPECT_NE(load.log.find("no corresponde a este juego"), std::string::npos);
    EXPECT_NE(load.log.find("AbortLoadAndExit"), std::string::npos);
    bool incompatible = false;
    for (const json& o : load.dumps.at(200).at("objects"))
        if (o.at("path") == "root/mcPresentation") incompatible = o.value("label", "") == "Incompatible";
    EXPECT_TRUE(incompatible);
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_EQ(ReadAll(slot.parent_path() / "slot1.refused.txt"), std::string(foreign.begin(), foreign.end()));
}

// The settings as stored in the storage folder `storage` of the test, fields apart.
std::vector<std::string> StoredSettings(const fs::path& storage) {
    const std::string stored = ReadAll(storage / "desktop/Divuriviz/zuvoz_tuq/settings.txt");
    const std::optional<std::string> text = DecodeStoredText(std::vector<uint8_t>(stored.begin(), stored.end()));
    std::vector<std::string> fields;
    std::istringstream in(text.value_or(""));
    for (std::string f; std::getline(in, f, ';');) fields.push_back(f);
    return fields;
}

// A clip shown mirrored (and flattened) when the game is saved comes back as it was: each scale is kept in its
// own place. The taxi room's traffic light is mirrored in a copy of the art.
TEST_F(SavedGameStoryTest, AMirroredClipComesBackMirrored) {
    const fs::path art = dir_ / "art";
    fs::copy(ZUVOZ_ART_DIR, art, fs::copy_options::recursive);
    json taxi = json::parse(ReadAll(art / "taxi.json"));
    int mirrored = 0;
    std::function<void(json&)> mirror = [&](json& j) {
        if (j.is_object() && j.value("name", "") == "mcSemaforo") {
            j["scaleX"] = -1;
            j["scaleY"] = 0.8;
            j["x"] = j.value("x", 0.0) + 40;  // still standing where it stood
            ++mirrored;
        }
        if (j.is_structured())
            for (auto& child : j) mirror(child);
    };
    mirror(taxi);
    ASSERT_EQ(mirrored, 1);
    std::ofstream(art / "taxi.json") << taxi.dump(1);
    const std::string options = "--art '" + art.string() + "'";
    const std::string light = "root/mcCuartoTaxi/mcSemaforo";
    auto entry = [&](const GameRun& run, int frame) {
        for (const json& o : run.dumps.at(frame).at("objects"))
            if (o.at("path") == light) return o;
        return json();
    };

    const GameRun saved = Run("mirror", options, {}, kQuiet, {kQuiet});
    ASSERT_GT(saved.FrameOf("Termina SaveGame"), 0);
    const json before = entry(saved, kQuiet);
    ASSERT_EQ(before.value("scaleX", 0.0), -1);
    ASSERT_EQ(before.value("scaleY", 0.0), 0.8);
    ASSERT_TRUE(before.value("visible", false));
    const GameRun loaded = Run("mirror", options + " --param DirectStart=0", fixtures::taps::TitleIntoGame(), 300, {300});
    ASSERT_NE(loaded.log.find("Termina LoadGame"), std::string::npos);
    EXPECT_EQ(entry(loaded, 300), before);
}

// Switched off in the pause menu, the auto-save is written to the settings, and on the next start it stays
// off: no save when the first question has waited five minutes.
TEST_F(SavedGameStoryTest, TheAutoSaveSwitchedOffStaysOffOnTheNextStart) {
    const GameRun menu = Run("menu", "", {"100 key CONTROL"}, 108, {108});
    const std::string autoSave = TapAt(108, menu.dumps.at(108), "root/mcExit/mcAutoSave");
    ASSERT_FALSE(autoSave.empty());
    const GameRun off = Run("switch", "", {"100 key CONTROL", autoSave, fixtures::taps::Tap(112, fixtures::taps::kPauseContinue)}, 150, {});
    ASSERT_EQ(StoredSettings(dir_ / "switch").size(), 6u) << off.log;
    EXPECT_EQ(StoredSettings(dir_ / "switch")[4], "false");

    const GameRun next = Run("switch", "", {}, kQuiet, {});
    EXPECT_EQ(next.FrameOf("Termina SaveGame"), -1) << "saved by the auto-save";
    ASSERT_EQ(StoredSettings(dir_ / "switch").size(), 6u);
    EXPECT_EQ(StoredSettings(dir_ / "switch")[4], "false");
}

// Saves taken from the pause menu ("Grabar partida") at moments when the world is moving: the loaded game
// must move on exactly as the saved one did after its resume. One test a moment, side by side.
struct Situation {
    const char* name;
    int pause;  // the frame of the Ctrl press
};
const Situation kPauseSaves[] = {
    {"MidLineOfTheIntroduction", 500},
    {"TheTaxiMovingToTheLady", 1613},
    {"TheLadyGettingIntoTheTaxi", 1653},
    {"TheFirstQuestionWaiting", 1760},
};

void PrintTo(const Situation& s, std::ostream* out) { *out << s.name << " (Ctrl on frame " << s.pause << ")"; }

class PauseMenuSaveTest : public SavedGameStoryTest, public ::testing::WithParamInterface<Situation> {};

TEST_P(PauseMenuSaveTest, AGameSavedFromThePauseMenuContinuesWhereItStood) {
    const std::vector<std::string> title = fixtures::taps::TitleIntoGame();
    const Situation& s = GetParam();
    const std::string name = std::to_string(s.pause);
    const std::string pause = std::to_string(s.pause) + " key CONTROL";
    // The menu's save button, once the menu takes taps.
    const int look = s.pause + 8;
    const GameRun menu = Run("menu" + name, "", {pause}, look, {look});
    const std::string tap = TapAt(look, menu.dumps.at(look), "root/mcExit/mcSave");
    ASSERT_FALSE(tap.empty());
    // The frame of the resume, the first of the 40 after the tap without the menu (it goes away in the frame of
    // the save and stays away): looked for every 8 frames, then frame by frame in the last 8 before.
    auto firstWithoutMenu = [&](const std::string& folder, const std::vector<int>& frames, GameRun& probe) {
        probe = Run(folder, "", {pause, tap}, frames.back(), frames);
        for (int f : frames) {
            if (probe.dumps.at(f).empty()) continue;
            for (const json& o : probe.dumps.at(f).at("objects"))
                if (o.at("path") == "root/mcExit" && !o.value("visible", true)) return f;
        }
        return -1;
    };
    std::vector<int> coarse;
    for (int f = look; f <= look + 40; f += 8) coarse.push_back(f);
    GameRun probe;
    const int after = firstWithoutMenu("probe" + name, coarse, probe);
    ASSERT_GT(after, 0) << probe.log.substr(probe.log.size() > 2000 ? probe.log.size() - 2000 : 0);
    std::vector<int> fine;
    for (int f = std::max(look, after - 7); f <= after; ++f) fine.push_back(f);
    const int resumed = firstWithoutMenu("fine" + name, fine, probe);
    ASSERT_GT(resumed, 0);
    ASSERT_NE(probe.log.find("Termina SaveGame"), std::string::npos);
    const std::vector<int> dumpsA = {resumed + 1, resumed + 20, resumed + 150};
    const GameRun a = Run("a" + name, "", {pause, tap}, resumed + 300, dumpsA);

    fs::copy(dir_ / ("a" + name), dir_ / ("probeB" + name), fs::copy_options::recursive);
    fs::copy(dir_ / ("a" + name), dir_ / ("b" + name), fs::copy_options::recursive);
    const GameRun probeB = Run("probeB" + name, "--param DirectStart=0", title, 300, {});
    // Play begins on the frame after the load's.
    const int loaded = probeB.FrameOf("Termina LoadGame") + 1;
    ASSERT_GT(loaded, 1) << probeB.log;
    const std::vector<int> dumpsB = {loaded + 1, loaded + 20, loaded + 150};
    const GameRun b = Run("b" + name, "--param DirectStart=0", title, loaded + 300, dumpsB);
    for (size_t k = 0; k < dumpsA.size(); ++k) {
        SCOPED_TRACE("frames after the resume: " + std::to_string(dumpsA[k] - resumed));
        const auto world = a.World(dumpsA[k]);
        const auto other = b.World(dumpsB[k]);
        ExpectSameWorld(world, other);
    }
    EXPECT_EQ(b.StoryAfter("Termina LoadGame"), a.StoryAfter("Termina SaveGame"));
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseMenuSaveTest, ::testing::ValuesIn(kPauseSaves),
                         [](const ::testing::TestParamInfo<Situation>& info) { return std::string(info.param.name); });

}  // namespace
