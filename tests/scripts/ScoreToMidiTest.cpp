// scripts/score-to-midi.py: track settings outside MIDI's range are refused with the line and the setting;
// a track without a channel takes a free one, never the drums'.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

// Outcome of one script run: exit code, captured stderr and the raw bytes of the output file. A
// code of -1 means there was no normal exit.
struct Result {
    int code = -1;
    std::string err;
    std::string midi;
};

// Runs the script through the shell with each path in single quotes, so the directory's path must
// not contain a single quote itself.
Result convert(const fixtures::TempDir& dir, const std::string& score) {
    const std::string in = dir.path + "/in.score", out = dir.path + "/out.mid", err = dir.path + "/err";
    // The temporary stream closes at the end of this statement, so the score is fully written
    // before the script reads it.
    std::ofstream(in) << score;
    // Cases share one directory; a file left by an earlier run would otherwise pass for this run's
    // output.
    std::remove(out.c_str());
    const std::string cmd = "python3 '" ZUVOZ_SCRIPTS_DIR "/score-to-midi.py' '" + in + "' '" + out + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    Result r;
    // system() returns a wait status, not the exit code, so it has to be unpacked before comparing
    // with 0 or 1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = fixtures::ReadAll(err);
    r.midi = fixtures::ReadAll(out);
    return r;
}

TEST(ScoreToMidi, RefusesTrackSettingsOutsideTheirRange) {
    fixtures::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Most rows sit just past a bound, such as 16 for channels 0-15. Velocity starts at 1, as MIDI
    // reads a note-on with velocity 0 as a note-off.
    struct Case {
        const char* track;
        const char* said;
    } cases[] = {
        {"program 1 channel 16", "line 2: track setting channel 16 out of range 0-15"},
        {"program 1 channel -1", "line 2: track setting channel -1 out of range 0-15"},
        {"program 128", "line 2: track setting program 128 out of range 0-127"},
        {"program 1 volume 300", "line 2: track setting volume 300 out of range 0-127"},
        {"program 1 bank 128", "line 2: track setting bank 128 out of range 0-127"},
        {"program 1 velocity 0", "line 2: track setting velocity 0 out of range 1-127"},
    };
    for (const auto& c : cases) {
        const Result r = convert(dir, std::string("length 4\ntrack a ") + c.track + "\n");
        EXPECT_EQ(r.code, 1) << c.track;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.track << ": " << r.err;
        // Python also exits with 1 on an uncaught exception, so the code alone would not tell a
        // refusal from a crash.
        EXPECT_EQ(r.err.find("Traceback"), std::string::npos) << r.err;
        EXPECT_TRUE(r.midi.empty()) << c.track;
    }
}

TEST(ScoreToMidi, ATrackWithoutAChannelTakesAFreeOneOtherThanTheDrums) {
    fixtures::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Ten tracks: "b" sets channel 0, so the others take 1-8, then 10 (9 is the drums').
    std::string score = "length 1\ntrack a program 100\ntrack b program 101 channel 0\n";
    // Track number i gets program 100 + i, so the program identifies the track in the output: t9
    // has 109.
    for (int i = 2; i < 10; ++i) score += "track t" + std::to_string(i) + " program " + std::to_string(100 + i) + "\n";
    const Result r = convert(dir, score);
    ASSERT_EQ(r.code, 0) << r.err;
    // Each program change (0xC0 | channel, program) names the channel the track got.
    const int expected[][2] = {{1, 100}, {0, 101}, {2, 102}, {3, 103}, {4, 104},
                               {5, 105}, {6, 106}, {7, 107}, {8, 108}, {10, 109}};
    for (const auto& e : expected) {
        // Program 109 on channel 10 gives the bytes 0xCA 0x6D. The casts are needed because braces
        // reject narrowing an int to char.
        const std::string change = {static_cast<char>(0xC0 | e[0]), static_cast<char>(e[1])};
        EXPECT_NE(r.midi.find(change), std::string::npos) << "program " << e[1] << " on channel " << e[0];
    }
    // 0xC9 is a program change on channel 9, so none of the ten programs may follow it.
    for (int program = 100; program < 110; ++program) {
        const std::string onDrums = {static_cast<char>(0xC9), static_cast<char>(program)};
        EXPECT_EQ(r.midi.find(onDrums), std::string::npos) << "program " << program << " on the drums";
    }
}

}  // namespace
