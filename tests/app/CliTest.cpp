// The zuvoz program as a child process: its command line, headless runs with dumps, input and screenshots,
// and the window host under a virtual X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fixtures/TempDir.h"
#include "fixtures/Window.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kFixtureArt = std::string(ZUVOZ_FIXTURES_DIR) + "/art/hosts";

struct RunResult {
    int code = -1;
    std::string out, err;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    // Runs `prefix ZUVOZ_BIN args` through the shell in the test's folder (relative output paths land there),
    // with a time limit so that a hang fails the test.
    RunResult run(const std::string& args, const std::string& prefix = "") {
        RunResult r;
        std::string cmd = "cd '" + dir + "' && timeout 120 " + prefix + " '" + std::string(ZUVOZ_BIN) + "' " + args + " >'" +
                          file("stdout") + "' 2>'" + file("stderr") + "'";
        int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readAll(file("stdout"));
        r.err = readAll(file("stderr"));
        return r;
    }
    std::string file(const std::string& name) const { return (fs::path(dir) / name).string(); }
    // Arguments that keep a run away from the user's data.
    std::string base() const { return "--storage '" + file("storage") + "' "; }

    json dump(const std::string& name) {
        std::string text = readAll(file(name));
        if (!text.empty()) return json::parse(text);
        ADD_FAILURE() << name << " was not written";
        return {{"frame", 0}, {"objects", json::array()}};
    }
    static const json* object(const json& doc, const std::string& path) {
        for (const auto& o : doc["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }

    fixtures::TempDir tmp{"zuvoz-cli"};
    const std::string dir = tmp.path;
};

// 0xRRGGBB of a PNG's pixel, or -1 when the file cannot be read.
long pngPixel(const std::string& path, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    long rgb = -1;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        cairo_surface_flush(s);
        auto row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        rgb = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(s);
    return rgb;
}

TEST_F(CliTest, BadArgumentsSayWhatIsWrongAndExitWith2) {
    std::ofstream(file("bad-input.txt")) << "1 tap 10 10\n2 wave\n";
    std::ofstream(file("blocker")) << "";
    fs::create_directories(file("read-only"));
    fs::create_symlink("loop", file("loop"));
    std::ofstream(file("escape.txt")) << "1 tap 1 \x1b[31mred\n";
    std::ofstream(file("script.txt")) << "1 tap 10 10\n";
    fs::create_symlink("x.wav", file("dangling.log"));
    struct Case {
        std::string args, mentions;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--headless --frames many", "many"},
        {"--screenshot nope.png", "FRAME:FILE"},
        {"--headless --input '" + file("bad-input.txt") + "'", "bad-input.txt:2:"},
        {"--frames 3 --dump-tree 9:late.json", "late.json"},
        // Files the run needs, checked before the game starts.
        {"--headless --log '" + file("blocker/run.log") + "'", "cannot write the log file '" + file("blocker/run.log")},
        {"--headless --log '" + dir + "'", "cannot write the log file"},
        {"--headless --storage '" + file("blocker/data") + "'", "cannot use the storage folder '" + file("blocker/data")},
        {"--headless --storage '" + file("blocker") + "'", "cannot use the storage folder"},
        {"--headless --storage /proc/zuvoz", "cannot use the storage folder '/proc/zuvoz'"},
        {"--headless --storage '" + file(std::string(256, 's')) + "'", "File name too long"},
        {"--headless --storage '" + file("loop") + "'", "symbolic links"},
        // One file for two outputs, however it is spelt.
        {"--headless --audio x.wav --screenshot 5:./x.wav", "--audio 'x.wav' and --screenshot 5:'./x.wav' write the same file"},
        {"--headless --audio x.wav --log '" + file("x.wav") + "'", "--audio 'x.wav' and --log '" + file("x.wav") + "'"},
        {"--headless --frames 1 --audio x.wav --log dangling.log", "--audio 'x.wav' and --log 'dangling.log' write the same file"},
        {"--headless --frames 1 --input script.txt --log ./script.txt", "--log './script.txt' would write over --input 'script.txt'"},
        // An input file is a script of a few MB at most; a folder is none.
        {"--headless --input /dev/zero", "holds more than"},
        {"--headless --input '" + dir + "'", "is a folder"},
        // Control bytes of the file, and of the names of the command line, are shown escaped.
        {"--headless --input '" + file("escape.txt") + "'", "'1 tap 1 \\x1b[31mred'"},
        {"--headless --input '" + file("no\x1b[31mfile") + "'",
         "cannot read the input file '" + file("no\\x1b[31mfile") + "': No such file or directory"},
        {"'--bo\x1b[31mgus'", "unknown argument '--bo\\x1b[31mgus'"},
        {"--headless --storage '" + file("blocker/\x1b[31m") + "'", "cannot use the storage folder '" + file("blocker/\\x1b[31m") + "'"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
        // One line of what is wrong (and for a usage error a pointer to --help), not the whole usage.
        EXPECT_EQ(r.err.find("usage: zuvoz"), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.args;
    }
    EXPECT_FALSE(fs::exists(file("x.wav")));  // a clash is found before anything is written
    EXPECT_EQ(readAll(file("script.txt")), "1 tap 10 10\n");
    EXPECT_NE(run("--bogus").err.find("zuvoz --help"), std::string::npos);
    auto help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--screenshot FRAME:FILE"), std::string::npos);
}

// Art that cannot be read stops the program with an error instead of leaving it waiting for its rooms; a
// folder named like an art file is only named.
TEST_F(CliTest, DamagedArtIsAnErrorAndAFailedRun) {
    enum class Entry { Damaged, Dangling, Folder };
    struct Case {
        Entry entry;
        int code;
        std::string mentions;
    } cases[] = {
        {Entry::Damaged, 1, "not valid JSON"},
        {Entry::Dangling, 1, "cannot be read: No such file or directory"},
        {Entry::Folder, 0, "is not a file; it is left out"},
    };
    for (const auto& c : cases) {
        const std::string art = file("art" + std::to_string(static_cast<int>(c.entry)));
        fs::create_directories(art);
        for (const auto& entry : fs::directory_iterator(kFixtureArt)) fs::copy(entry.path(), art);
        const std::string room = art + "/room.json";
        if (c.entry == Entry::Damaged) std::ofstream(room) << "{\"symbols\": [{\"id\": \"Room\", \"shapes\": [";
        if (c.entry == Entry::Dangling) fs::create_symlink("gone.json", room);
        if (c.entry == Entry::Folder) fs::create_directories(room);
        auto r = run(base() + "--headless --frames 3 --art '" + art + "'");
        EXPECT_EQ(r.code, c.code) << c.mentions << "\n" << r.err;
        EXPECT_NE(r.err.find("art: " + room + ": " + c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("the art file '" + room + "' is damaged (see above); the game cannot start") != std::string::npos,
                  c.code == 1) << r.err;
    }
}

// The game's debug log goes to the --log file only; the terminal is kept for warnings and errors.
TEST_F(CliTest, TheDebugLogGoesToTheLogFileOnly) {
    auto r = run(base() + "--headless --frames 20 --log '" + file("run.log") + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(readAll(file("run.log")).find("Entra a BypassIntro"), std::string::npos);
    EXPECT_EQ(r.err.find("Entra a BypassIntro"), std::string::npos) << r.err;
}

TEST_F(CliTest, HeadlessRunDumpsTheTree) {
    auto r = run(base() + "--headless --frames 3 --art '" + kFixtureArt + "' --dump-tree 1:a.json --dump-tree '2:" +
                 file("sub/b.json") + "' --log '" + file("run.log") + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    json a = dump("a.json"), b = dump("sub/b.json");
    EXPECT_EQ(a["frame"], 1);
    const json* root = object(a, "root");
    ASSERT_NE(root, nullptr) << a.dump(1);
    EXPECT_EQ(root->at("kind"), "Clip");
    EXPECT_EQ(root->at("totalFrames"), 3);
    ASSERT_NE(object(a, "root/mcBackground"), nullptr);
    EXPECT_EQ(object(a, "root/mcBackground")->at("kind"), "Shape");
    ASSERT_NE(object(a, "root/btnPlay"), nullptr);
    EXPECT_EQ(object(a, "root/btnPlay")->at("x"), 100);
    ASSERT_NE(object(a, "root/txtTitle"), nullptr);
    EXPECT_EQ(object(a, "root/txtTitle")->at("text"), "Hosts");
    // The root plays on: one frame further per tick, wrapping after its last.
    EXPECT_EQ(object(b, "root")->at("frame"), root->at("frame").get<int>() % 3 + 1);
    EXPECT_TRUE(fs::exists(file("run.log")));
}

TEST_F(CliTest, TheShippedRootArtLoadsCleanly) {
    auto r = run(base() + "--headless --frames 1 --dump-tree 1:root.json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("art:"), std::string::npos) << r.err;
    json doc = dump("root.json");
    ASSERT_NE(object(doc, "root"), nullptr);
    // The document's first frame writes the game version.
    ASSERT_NE(object(doc, "root/txtVersion"), nullptr);
    EXPECT_EQ(object(doc, "root/txtVersion")->at("text"), "6");
}

// While the rooms load, the loading screen covers them: no room, question or title shows before the story
// reaches it (the first room comes on frame 27).
TEST_F(CliTest, TheLoadingScreenCoversTheRoomsUntilTheyAreReady) {
    std::string args = base() + "--headless --frames 26";
    for (int frame = 1; frame <= 26; ++frame)
        args += " --screenshot " + std::to_string(frame) + ":" + std::to_string(frame) + ".png";
    auto r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    for (int frame = 1; frame <= 26; ++frame)
        for (auto [x, y] : {std::pair{100, 100}, {400, 500}, {700, 450}, {50, 550}, {400, 250}})
            EXPECT_EQ(pngPixel(file(std::to_string(frame) + ".png"), x, y), 0x1E3A5F) << "frame " << frame << " at " << x << "," << y;
}

TEST_F(CliTest, ScreenshotShowsTheStage) {
    auto r = run(base() + "--headless --art '" + kFixtureArt + "' --screenshot 2:shot.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngPixel(file("shot.png"), 10, 10), 0xC03020);   // the background
    EXPECT_EQ(pngPixel(file("shot.png"), 150, 130), 0x2060C0);  // the button, up
    EXPECT_EQ(pngPixel(file("shot.png"), 799, 599), 0xC03020);  // the full stage size
}

TEST_F(CliTest, ScriptedTapReachesTheButton) {
    std::ofstream(file("tap.txt")) << "# press and release on btnPlay\n3 tap 150 130\n";
    // No --frames: the run ends after the last scripted frame.
    auto r = run(base() + "--headless --art '" + kFixtureArt + "' --input '" + file("tap.txt") +
                 "' --dump-tree 2:before.json --dump-tree 3:after.json --screenshot 3:after.png");
    ASSERT_EQ(r.code, 0) << r.err;
    json before = dump("before.json"), after = dump("after.json");
    ASSERT_NE(object(before, "root/btnPlay"), nullptr);
    ASSERT_NE(object(after, "root/btnPlay"), nullptr);
    EXPECT_EQ(object(before, "root/btnPlay")->at("frame"), 1);
    EXPECT_EQ(object(after, "root/btnPlay")->at("frame"), 2);  // "over": the pointer stays on it
    EXPECT_EQ(pngPixel(file("after.png"), 150, 130), 0x20C060);
    EXPECT_EQ(after["frame"], 3);
}

TEST_F(CliTest, UnwritableOutputFailsTheRun) {
    std::ofstream(file("blocker")) << "";
    fs::create_directories(file("folder.png"));
    struct Case {
        std::string option, mentions;
    } cases[] = {
        {"--dump-tree '1:" + file("blocker/x.json") + "'", "cannot write '" + file("blocker/x.json") + "': Not a directory"},
        {"--dump-tree '1:" + dir + "'", "cannot write '" + dir + "': it is a folder"},
        {"--screenshot '1:" + file("folder.png") + "'", "cannot write '" + file("folder.png") + "': it is a folder"},
        // Names are shown with their control bytes escaped.
        {"--screenshot '1:" + file("blocker/\x1b[31m.png") + "'", "cannot write '" + file("blocker/\\x1b[31m.png") + "': Not a directory"},
        {"--audio '" + file("blocker/\x1b[31m.wav") + "'", "cannot create '" + file("blocker/\\x1b[31m.wav") + "': Not a directory"},
    };
    for (const auto& c : cases) {
        auto r = run(base() + "--headless --art '" + kFixtureArt + "' " + c.option);
        EXPECT_EQ(r.code, 1) << c.option;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.option;
    }
}

// Under a file-size limit (`ulimit -f 8`) the game is not ended by the signal: the save fails as a full disk
// fails it, and says so, leaving no temporary file; a screenshot fails the same way and leaves nothing; the
// failed save's menu offers Exit, which leaves; the failed outputs fail the run.
TEST_F(CliTest, AFileSizeLimitFailsTheWritesNotTheProgram) {
    // Back opens the pause menu; then "Grabar y salir", and, once it has failed, "Salir".
    std::ofstream(file("save.txt")) << "100 back\n130 tap 400 267\n160 tap 400 543\n";
    auto r = run(base() + "--headless --frames 400 --param LocalStorage=1 --input '" + file("save.txt") +
                     "' --screenshot 150:shot.png --log '" + file("run.log") + "'",
                 "prlimit --fsize=8192");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("Player1/slot1.txt\" (write: File too large); the old file is kept"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot write 'shot.png': File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the stage asked to exit at frame 160"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(file("shot.png")));
    EXPECT_TRUE(fs::is_empty(file("storage/desktop/Divuriviz/zuvoz_tuq/Player1")));
    const std::string log = readAll(file("run.log"));
    EXPECT_NE(log.find("no se pudo grabar la partida"), std::string::npos);
    EXPECT_NE(log.find("onExitClick"), std::string::npos);
    // The log file and the recording stop at the limit and say why, and the run fails.
    struct Case {
        std::string option, mentions;
    } cases[] = {
        {"--log '" + file("small.log") + "'", "cannot write the log file '" + file("small.log") + "': File too large; it stops here"},
        {"--audio '" + file("small.wav") + "'", "host: --audio: cannot write '" + file("small.wav") + "': File too large"},
    };
    for (const auto& c : cases) {
        r = run(base() + "--headless --frames 100 " + c.option, "prlimit --fsize=1024");
        EXPECT_EQ(r.code, 1) << c.option << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

// A storage folder on a read-only file system is said to be one (mounted in a mount namespace of the run's
// own, where the machine allows one).
TEST_F(CliTest, AReadOnlyStorageFolderSaysWhy) {
    fs::create_directories(file("ro"));
    std::ofstream(file("ro.sh")) << "mount -t tmpfs -o ro tmpfs '" << file("ro") << "' || exit 77\nexec \"$@\"\n";
    auto r = run("--headless --frames 1 --storage '" + file("ro") + "'", "unshare -m sh '" + file("ro.sh") + "'");
    if (r.code == 77 || r.err.find("unshare") != std::string::npos) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("cannot use the storage folder '" + file("ro") + "': Read-only file system"), std::string::npos) << r.err;
}

// Art that is not a folder says so and that it holds no root, nothing between.
TEST_F(CliTest, ArtThatIsNoFolderSaysSoInTwoLines) {
    auto r = run(base() + "--headless --frames 1 --art '" + file("no\x1b[31mne") + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("art: " + file("no\\x1b[31mne") + ": not a directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the art in '" + file("no\\x1b[31mne") + "' has no root symbol"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

TEST_F(CliTest, WindowHostDrawsUnderAVirtualDisplay) {
    if (!fixtures::HasVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    auto r = run(base() + "--frames 30 --art '" + kFixtureArt + "' --screenshot 30:window.png",
                 fixtures::UnderVirtualDisplay());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngPixel(file("window.png"), 10, 10), 0xC03020) << r.err;
}

}  // namespace
