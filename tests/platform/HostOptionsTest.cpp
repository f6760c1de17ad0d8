// The command line and the scripted-input file of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/HostOptions.h"

namespace {

using rt::HostOptions;
using rt::ScriptedInput;

// Writes `text` to a file with a fixed name in the system's temp folder and returns its path. The
// unnamed stream is destroyed at the end of its statement, so the text is flushed and closed
// before a caller opens the file. An existing file of that name is truncated, so a rerun starts
// fresh; tests that may run side by side need different names.
std::string tempFile(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("zuvoz_hostoptions_" + name);
    std::ofstream(path) << text;
    return path.string();
}

TEST(HostOptions, ReadsEveryOption) {
    // Frame 5 stands before frame 1 in the script, so the order found in `o.input` below tells
    // sorting from mere file order.
    std::string input = tempFile("ok.txt", "5 tap 10 20\n1 key CONTROL\n");
    auto r = rt::parseHostOptions({"--headless", "--frames", "30", "--input", input, "--screenshot", "3:a.png",
                                   "--screenshot", "7:dir/b.png", "--dump-tree", "2:t.json", "--storage", "/tmp/s",
                                   "--param", "Language=en", "--param", "Url=a=b", "--log", "log.txt", "--seed",
                                   "42", "--art", "/tmp/art", "--audio", "heard.wav"});
    // An ASSERT, because the checks below index into lists that a failed parse need not have
    // filled.
    ASSERT_TRUE(r.ok()) << r.error;
    const HostOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.frames, 30u);
    ASSERT_EQ(o.input.size(), 2u);
    EXPECT_EQ(o.input[0].frame, 1u);  // sorted by frame
    EXPECT_EQ(o.input[1].type, ScriptedInput::Type::Tap);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 7u);
    EXPECT_EQ(o.screenshots[1].file, "dir/b.png");
    ASSERT_EQ(o.treeDumps.size(), 1u);
    EXPECT_EQ(o.treeDumps[0].frame, 2u);
    EXPECT_EQ(o.storageDir, "/tmp/s");
    EXPECT_EQ(o.params.at("Language"), "en");
    EXPECT_EQ(o.params.at("Url"), "a=b");  // split at the first '='
    EXPECT_EQ(o.logFile, "log.txt");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.artDir, "/tmp/art");
    EXPECT_EQ(o.audioFile, "heard.wav");
    // The largest frame among scripted input (1 and 5), screenshots (3 and 7) and tree dumps (2).
    // The 30 of --frames is the length of the run and does not count here.
    EXPECT_EQ(o.lastScheduledFrame(), 7u);
}

TEST(HostOptions, DefaultsAndHelp) {
    auto r = rt::parseHostOptions(std::vector<std::string>{});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    // `frames` and `seed` are tested as truth values: not given on the command line, they must
    // read as false.
    EXPECT_FALSE(r.options.frames);
    EXPECT_FALSE(r.options.seed);
    // Frames count from 1, as the rejected "0:a.png" further down shows, so 0 stands for nothing
    // scheduled.
    EXPECT_EQ(r.options.lastScheduledFrame(), 0u);
    EXPECT_TRUE(rt::parseHostOptions({"--help"}).options.help);
    EXPECT_NE(std::string(rt::usageText()).find("--dump-tree FRAME:FILE"), std::string::npos);
}

// Runs argument lists that must fail to parse and looks for a telling piece of text in the error.
// Besides malformed values this covers combinations: a single-valued option given twice, --audio
// without --headless, and a screenshot at frame 6 of a run that ends at frame 5 and so could not
// be taken.
TEST(HostOptions, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> args;
        // A fragment to find in the error, not the whole message, so the wording around it can
        // change. Where a value is at fault it is mostly the value itself, such as "ten" or "-3".
        std::string mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"game.json"}, "game.json"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "-3"}, "-3"},
        {{"--frames", "5", "--frames", "6"}, "twice"},
        {{"--seed", "1.5"}, "1.5"},
        {{"--screenshot", "a.png"}, "FRAME:FILE"},
        {{"--screenshot", "0:a.png"}, "FRAME:FILE"},
        {{"--dump-tree", "3:"}, "FRAME:FILE"},
        {{"--param", "=x"}, "KEY=VALUE"},
        {{"--param", "novalue"}, "KEY=VALUE"},
        {{"--art", ""}, "--art"},
        {{"--audio", "a.wav"}, "--audio needs --headless"},  // the window's sound goes to its device
        {{"--headless", "--audio", "a.wav", "--audio", "b.wav"}, "twice"},
        {{"--frames", "5", "--screenshot", "6:late.png"}, "late.png"},
        {{"--input", "/nonexistent/zuvoz/input.txt"}, "input.txt"},
    };
    for (const auto& c : cases) {
        auto r = rt::parseHostOptions(c.args);
        // `args[0]` labels a failure, so a new case needs at least one argument.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(HostOptions, InputFileErrorNamesItsLine) {
    std::string input = tempFile("bad.txt", "# start\n\n1 tap 1 2\n2 jump 3 4\n");
    auto r = rt::parseHostOptions({"--input", input});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find(input + ":4:"), std::string::npos) << r.error;
}

// Feeds one script with the variations a hand-written file may have: a comment, a blank line,
// leading blanks, a Windows line end, a fraction, a negative coordinate and key names in either
// case. The event for frame 3 comes first in the text but must end up third, behind the two of
// frame 2.
TEST(InputScript, ReadsEveryKindOfLine) {
    std::string error;
    auto events = rt::parseInputScript("# a comment\n"
                                       "\n"
                                       "  3 tap 400 300.5\r\n"
                                       "2 down -1 2\n"
                                       "2 up 5 6\n"
                                       "4 key escape\n"
                                       "4 key A\n"
                                       "6 back\n",
                                       "in", error);
    ASSERT_TRUE(events) << error;
    // Eight lines give six events, as the comment and the blank line add none. It is an ASSERT
    // because the indexes below rely on it.
    ASSERT_EQ(events->size(), 6u);
    const auto& e = *events;
    // Sorted by frame, in file order within a frame.
    EXPECT_EQ(e[0].type, ScriptedInput::Type::Down);
    // A point outside the stage is kept as written, not clamped to 0.
    EXPECT_EQ(e[0].x, -1);
    EXPECT_EQ(e[1].type, ScriptedInput::Type::Up);
    EXPECT_EQ(e[2].type, ScriptedInput::Type::Tap);
    EXPECT_EQ(e[2].frame, 3u);
    EXPECT_EQ(e[2].y, 300.5);
    EXPECT_EQ(e[3].keyCode, 27);
    EXPECT_EQ(e[4].keyCode, 'A');
    EXPECT_EQ(e[5].type, ScriptedInput::Type::Back);
    EXPECT_EQ(e[5].frame, 6u);
}

// 1e-400 lies below the smallest positive double (about 4.9e-324) and underflows. That counts as
// zero, while the overflow of 1e400 is an error in the bad lines below; a parser that treats both
// range errors alike fails one of the two tests. The second value may come out as -0.0, which
// still compares equal to 0.
TEST(InputScript, ACoordinateTooSmallForADoubleIsZero) {
    std::string error;
    auto events = rt::parseInputScript("1 tap 1e-400 -2.5e-999\n", "in", error);
    ASSERT_TRUE(events) << error;
    EXPECT_EQ((*events)[0].x, 0);
    EXPECT_EQ((*events)[0].y, 0);
}

// A hash comments out the rest when it begins a word, with or without a blank after it, as the
// last line shows. A hash inside a word stays part of that word; "2#" among the bad lines covers
// that side.
TEST(InputScript, AHashWordCommentsOutTheRestOfItsLine) {
    // The example of the runtime's documentation, as written there.
    std::string error;
    auto events = rt::parseInputScript("# frame event arguments\n"
                                       "5 tap 400 300     # press and release at (400, 300) in frame 5\n"
                                       "6 down 10 20      # press only\n"
                                       "9 up 10 20        # release only\n"
                                       "12 key CONTROL    # key press in frame 12, its release in frame 13\n"
                                       "15 back           # the device Back key\n"
                                       "16 back #no blank needed after the hash\n",
                                       "in", error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 6u);
    EXPECT_EQ((*events)[0].x, 400);
    EXPECT_EQ((*events)[3].keyCode, 17);
    EXPECT_EQ((*events)[5].frame, 16u);
}

// Each bad line is placed third, after a good tap and a comment, so its error must begin its
// position with "script.txt:3:". One bad line voids the whole result, including the good tap
// before it.
TEST(InputScript, BadLinesAreErrorsWithTheirNumber) {
    struct Case {
        std::string line;
        // A fragment of the expected error. Two cases differ just by the hash: in "3 tap 1 # 2" it
        // removes the 2 and leaves one coordinate, hence "X and Y", while in "3 tap 1 2#" it
        // belongs to the word, which then is no number.
        std::string mentions;
    } cases[] = {
        {"tap 1 2", "frame"},        {"0 tap 1 2", "frame"},       {"x back", "frame"},
        {"3", "missing"},            {"3 tap 1", "X and Y"},        {"3 tap 1 y", "numbers"},
        {"3 tap 1 2 3", "X and Y"},  {"3 tap nan 2", "numbers"},    {"3 key", "key name"},
        {"3 tap 1e400 2", "numbers"},
        {"3 key F13", "F13"},        {"3 back now", "back"},        {"3 swipe 1 2", "swipe"},
        {"3 tap 1 # 2", "X and Y"},  {"3 tap 1 2#", "numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto events = rt::parseInputScript("1 tap 0 0\n# fine\n" + c.line + "\n", "script.txt", error);
        EXPECT_FALSE(events) << c.line;
        EXPECT_NE(error.find("script.txt:3:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Names match in either case, and a single letter or digit gives the code of its upper-case
// character, so "z" gives 90. The result 0 means no such key: the empty name, a name with extra
// letters and a pair of letters all give it.
TEST(InputScript, KeyNames) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"CONTROL", 17}, {"control", 17}, {"ESCAPE", 27}, {"ENTER", 13}, {"SPACE", 32},
                 {"z", 'Z'},      {"7", '7'},      {"LEFT", 37},   {"DOWN", 40},  {"", 0},
                 {"CTRLX", 0},    {"AB", 0}};
    for (const auto& c : cases) EXPECT_EQ(rt::keyCodeForName(c.name), c.code) << c.name;
}

// The folder passed in comes back unchanged when it can be used, which relies on ZUVOZ_ART_DIR
// existing while the test runs. For a missing folder another path is returned, of which just the
// last part, "art", is checked.
TEST(HostOptions, DefaultArtDirPrefersTheCompiledInFolder) {
    EXPECT_EQ(rt::defaultArtDir(ZUVOZ_ART_DIR), ZUVOZ_ART_DIR);
    auto fallback = rt::defaultArtDir("/nonexistent/zuvoz/art");
    EXPECT_EQ(std::filesystem::path(fallback).filename(), "art");
    EXPECT_NE(fallback, "/nonexistent/zuvoz/art");
}

}  // namespace

namespace {

// Two outputs of one file spoil each other, and an output over the input spoils the run's script: compared
// as files, not as spellings.
TEST(HostOptions, TwoOutputsOfOneFileClash) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zuvoz_hostoptions_clash";
    // The folder has a fixed name, so leftovers of an aborted run must go first; creating a link
    // whose name is already taken would throw.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub" / "deeper");
    const std::string d = dir.string();
    std::ofstream(dir / "made.wav") << "";  // also an empty input script
    fs::create_symlink("made.wav", dir / "link.wav");
    // A hard link is a second name of the same file with no link to follow, so resolving paths
    // cannot reveal the clash; the files' identities have to be compared.
    fs::create_hard_link(dir / "made.wav", dir / "hard.wav");
    // Links to files not made yet: one, and a chain whose second link is relative to its own real folder.
    fs::create_symlink("x.wav", dir / "dangling.log");
    fs::create_directory_symlink("sub/deeper", dir / "deep");
    // Followed step by step: chain.wav leads to deep/up.wav, `deep` is really sub/deeper, and
    // up.wav there leads to ../y.wav, which is sub/y.wav. Shortening "deep/.." as text would give
    // y.wav in the top folder and miss the clash with the screenshot to sub/y.wav.
    fs::create_symlink("deep/up.wav", dir / "chain.wav");
    fs::create_symlink("../y.wav", dir / "sub" / "deeper" / "up.wav");
    // Two links that point at each other, so following them must stop at some point instead of
    // running forever.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    struct Case {
        std::vector<std::string> args;
        std::string clash;  // empty: none
    } cases[] = {
        {{"--audio", d + "/x.wav", "--screenshot", "5:" + d + "/x.wav"},
         "--audio '" + d + "/x.wav' and --screenshot 5:'" + d + "/x.wav' write the same file"},
        {{"--audio", d + "/./x.wav", "--log", d + "/sub/../x.wav"},  // neither exists yet
         "--audio '" + d + "/./x.wav' and --log '" + d + "/sub/../x.wav' write the same file"},
        {{"--log", d + "/made.wav", "--dump-tree", "3:" + d + "/link.wav"}, "--dump-tree 3:'" + d + "/link.wav'"},
        {{"--audio", d + "/hard.wav", "--log", d + "/made.wav"}, "write the same file"},
        {{"--screenshot", "2:" + d + "/a.png", "--screenshot", "4:" + d + "/sub/../a.png"}, "write the same file"},
        {{"--audio", d + "/x.wav", "--log", d + "/x.log", "--screenshot", "5:" + d + "/x.png", "--dump-tree",
          "5:" + d + "/sub/x.png"},
         ""},
        {{"--audio", d + "/x.wav", "--log", d + "/dangling.log"},
         "--audio '" + d + "/x.wav' and --log '" + d + "/dangling.log' write the same file"},
        {{"--log", d + "/chain.wav", "--screenshot", "1:" + d + "/sub/y.wav"}, "write the same file"},
        {{"--log", d + "/loop1", "--audio", d + "/x.wav"}, ""},  // a loop of links ends
        {{"--input", d + "/made.wav", "--log", d + "/link.wav"},
         "--log '" + d + "/link.wav' would write over --input '" + d + "/made.wav'"},
        {{"--input", d + "/hard.wav", "--dump-tree", "1:" + d + "/sub/../made.wav"}, "would write over --input"},
    };
    for (const auto& c : cases) {
        // Added to all cases because --audio is refused without it.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = rt::parseHostOptions(args);
        // Parsing accepts clashing outputs; they are found by the separate call to outputClash on
        // the parsed options.
        ASSERT_TRUE(r.ok()) << r.error;
        const std::string clash = rt::outputClash(r.options);
        // No clash needs its own branch: a search for an empty string succeeds in any text, so
        // `find` would accept every message.
        if (c.clash.empty())
            EXPECT_EQ(clash, "");
        else
            EXPECT_NE(clash.find(c.clash), std::string::npos) << clash;
    }
    EXPECT_FALSE(fs::exists(dir / "x.wav"));  // nothing is made to compare
    fs::remove_all(dir);
}

}  // namespace
