#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>

#include "fixtures/Fifo.h"
#include "fixtures/Ogg.h"
#include "fixtures/TempDir.h"
#include "fixtures/Wav.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/SoundFile.h"
#include "platform/Stage.h"
#include "tests/platform/ServicesTestSupport.h"

using namespace rt;
using rt::testing::LogCapture;
using rt::testing::SoundLibrary;
using fixtures::TempDir;

namespace {

constexpr double FrameMs = 50;  // 20 frames per second

class VirtualSoundTest : public ::testing::Test {
protected:
    void SetUp() override { resetServices(); }
    SoundLibrary sounds{{{"beep", 1000}, {"click", 0}, {"music", 4000}}};
    VirtualMixer mixer;
};

TEST_F(VirtualSoundTest, CompletesInTheFrameOfItsLastLoopOnce) {
    struct Case {
        const char* sound;
        double startMs;
        int loops;
        int frames;  // frames until completion
    } cases[] = {
        {"beep", 0, 1, 20},
        {"beep", 0, 3, 60},
        {"beep", 500, 2, 20},   // every loop plays from the start position
        {"beep", 990, 1, 1},
        {"beep", 1000, 1, 1},   // nothing left to play: done in the next frame
        {"beep", 5000, 4, 1},   // past the end counts as the end
        {"click", 0, 5, 1},     // a sound of no length still completes
        {"beep", 0, 0, 20},     // fewer than one loop plays once
        {"beep", -300, 1, 20},  // a negative start is the beginning
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + " from " + std::to_string(c.startMs) + " x" + std::to_string(c.loops));
        int completions = 0;
        auto channel = mixer.play(c.sound, c.startMs, c.loops);
        ASSERT_TRUE(channel);
        channel->onComplete([&] { ++completions; });
        for (int f = 1; f < c.frames; ++f) mixer.frameAdvanced(FrameMs);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(channel->playing());
        mixer.frameAdvanced(FrameMs);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(channel->playing());
        for (int f = 0; f < 100; ++f) mixer.frameAdvanced(FrameMs);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(mixer.playingCount(), 0);
    }
}

TEST_F(VirtualSoundTest, PositionRunsInsideTheLoopFromTheStartPosition) {
    auto channel = mixer.play("beep", 200, 3);
    ASSERT_TRUE(channel);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 200);
    for (int f = 0; f < 5; ++f) mixer.frameAdvanced(FrameMs);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 450);
    for (int f = 0; f < 15; ++f) mixer.frameAdvanced(FrameMs);  // 1000 ms: 200 into the second loop
    EXPECT_DOUBLE_EQ(channel->positionMs(), 400);
    channel->stop();
    mixer.frameAdvanced(FrameMs);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 400);  // a stopped channel keeps its position
}

TEST_F(VirtualSoundTest, StopAndStopAllReportNoCompletion) {
    int completions = 0;
    auto stopped = mixer.play("beep");
    auto a = mixer.play("beep");
    auto b = mixer.play("music", 0, MaxLoops);
    for (auto& c : {stopped, a, b}) c->onComplete([&] { ++completions; });
    mixer.frameAdvanced(FrameMs);
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    EXPECT_EQ(mixer.playingSounds(), (std::vector<std::string>{"beep", "music"}));
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0);
    EXPECT_FALSE(a->playing());
    for (int f = 0; f < 100; ++f) mixer.frameAdvanced(FrameMs);
    EXPECT_EQ(completions, 0);
}

TEST_F(VirtualSoundTest, LoopsAreLimitedToTheMostAllowed) {
    auto channel = mixer.play("click", 0, INT_MAX);  // no length: done at once whatever the loops
    ASSERT_TRUE(channel);
    auto music = mixer.play("music", 0, MaxLoops);
    for (int f = 0; f < 10000; ++f) mixer.frameAdvanced(FrameMs);
    EXPECT_FALSE(channel->playing());
    EXPECT_TRUE(music->playing());
    EXPECT_DOUBLE_EQ(music->positionMs(), 0);  // 500 s is a whole number of 4 s loops
}

TEST_F(VirtualSoundTest, UnknownSoundsGiveNothing) {
    EXPECT_EQ(mixer.play("nothing"), nullptr);
    EXPECT_FALSE(mixer.hasSound("nothing"));
    EXPECT_EQ(mixer.soundLengthMs("nothing"), 0);
    EXPECT_TRUE(mixer.hasSound("beep"));
    EXPECT_EQ(mixer.soundLengthMs("music"), 4000);
    Library::setCurrent(nullptr);
    EXPECT_EQ(mixer.play("beep"), nullptr);  // no library at all
}

TEST_F(VirtualSoundTest, VolumesStayBetweenZeroAndOne) {
    auto channel = mixer.play("beep", 0, 1, 0.25);
    EXPECT_DOUBLE_EQ(channel->volume(), 0.25);
    channel->setVolume(3);
    EXPECT_DOUBLE_EQ(channel->volume(), 1);
    channel->setVolume(-1);
    EXPECT_DOUBLE_EQ(channel->volume(), 0);
    mixer.setMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(mixer.masterVolume(), 0.5);
    mixer.setMasterVolume(7);
    EXPECT_DOUBLE_EQ(mixer.masterVolume(), 1);
}

TEST_F(VirtualSoundTest, CompletionWaitsForTheNextTickWhenThereIsAStage) {
    Stage stage;
    int completions = 0;
    auto done = mixer.play("click");
    auto cancelled = mixer.play("click");
    done->onComplete([&] { ++completions; });
    cancelled->onComplete([&] { completions += 100; });
    mixer.frameAdvanced(FrameMs);
    EXPECT_EQ(completions, 0);  // queued, not yet delivered
    cancelled->stop();          // stopped after its end, before delivery: still no report
    stage.tick();
    EXPECT_EQ(completions, 1);
}

// Stopping and completing both let go of the callback, so a callback that holds its own channel does not
// keep it alive.
TEST_F(VirtualSoundTest, ACallbackMayHoldItsOwnChannel) {
    auto a = mixer.play("beep");
    a->onComplete([a] {});
    auto b = mixer.play("click");
    b->onComplete([b] {});
    const std::weak_ptr<Channel> stopped = a, completed = b;
    mixer.frameAdvanced(FrameMs);  // the click completes
    mixer.stopAll();               // the beep is stopped
    a.reset();
    b.reset();
    EXPECT_TRUE(stopped.expired());
    EXPECT_TRUE(completed.expired());
}

using fixtures::ReadWav;
using fixtures::Wav;

// Hostile sound files, each a few kilobytes, and the reason each is refused: before it is decoded, the
// same headless, while recording and in the window. A FIFO has no bytes.
struct HostileFile {
    const char* file;
    std::optional<std::string> bytes;
    std::string why;
};

std::vector<HostileFile> HostileFiles() {
    const std::string ogg = fixtures::MakeOgg({});  // 0.1 s at 8 kHz
    std::string flipped = ogg;
    flipped[flipped.size() / 2] ^= 0x40;
    const auto pages = fixtures::MakeOggPages({.seconds = 10});  // the headers' two pages, then two of audio
    const std::string other = fixtures::Join(fixtures::MakeOtherPages(2));
    return {
        {"fifo.ogg", std::nullopt, "not a file"},
        {"rate-limit.ogg", fixtures::MakeOgg({.claimedRate = 2147483647}),
         "a sample rate of 2147483647 Hz, beyond 192000"},
        {"rate-2-31.ogg", fixtures::MakeOgg({.claimedRate = 2147483648L}),
         "a sample rate of 2147483648 Hz, beyond 192000"},
        {"one-hertz.ogg", fixtures::MakeOgg({.claimedRate = 1}), "longer than 10 minutes"},  // 800 s
        {"chain.ogg", ogg + fixtures::MakeOgg({.rate = 96000, .serial = 2}),
         "links at different sample rates (8000 Hz, then 96000 Hz)"},
        {"cut.ogg", ogg.substr(0, ogg.size() - 10), "cut short: the file ends inside its audio"},
        {"flipped.ogg", flipped, "damaged Ogg data at byte "},
        {"page-missing.ogg", pages[0] + pages[1] + pages.at(3),  // every page whole, with its checksum
         "damaged Ogg data at byte " + std::to_string(pages[0].size() + pages[1].size())},
        {"others-after.ogg", ogg + other + fixtures::Join(fixtures::MakeOtherPages(3)),
         "links without Vorbis audio (1 Vorbis stream and 2 other streams in the file)"},
        {"other-first.ogg", other + ogg, "links without Vorbis audio (1 Vorbis stream and 1 other stream in the file)"},
    };
}

// Writes the hostile files into `dir`; adds a sound of 100 ms for each, named as its file, to `entries`.
std::vector<SoundLibrary::Entry> WriteHostileFiles(const std::string& dir,
                                                   std::vector<SoundLibrary::Entry> entries = {}) {
    for (const auto& h : HostileFiles()) {
        const std::string path = dir + "/" + h.file;
        if (h.bytes)
            fixtures::WriteBytes(path, *h.bytes);
        else
            ::mkfifo(path.c_str(), 0600);
        entries.push_back({h.file, 100, path});
    }
    return entries;
}

// The start of a sound's one warning, up to its reason's first words.
std::string Warning(const std::string& name, const std::string& path, const std::string& why) {
    return "WARNING: the sound " + name + " cannot be played from \"" + path + "\" (" + why;
}

// The gain `k` samples into a fade from 0 to 1: a raised cosine over 15 ms.
double Rise(int64_t k) {
    constexpr double n = 662;  // 15 ms at 44.1 kHz
    return k >= n ? 1 : 0.5 * (1 - std::cos(std::numbers::pi * (k + 0.5) / n));
}

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetServices();
        std::ofstream(dir.path + "/text.ogg") << "not a sound";
        std::filesystem::create_directory(dir.path + "/folder.ogg");
    }
    TempDir dir;
    std::string tickFile = ZUVOZ_FIXTURES_DIR "/sound/tick.ogg";  // 100 ms: 1000 Hz left, 1500 Hz right
    SoundLibrary sounds{WriteHostileFiles(dir.path, {{"tick", 100, tickFile},
                                                     {"quiet", 100},
                                                     {"gone", 100, dir.path + "/gone.ogg"},
                                                     {"text", 100, dir.path + "/text.ogg"},
                                                     {"folder", 100, dir.path + "/folder.ogg"}})};
};

TEST_F(RecordingTest, EachFrameAddsWhatPlaysAtItsVolumeUnderTheMasterVolume) {
    std::string why;
    auto tick = sound::decodeFile(tickFile, why);
    ASSERT_TRUE(tick) << why;
    ASSERT_EQ(tick->frames(), 4410);
    ASSERT_NE(tick->data[100], tick->data[101]);  // the two sides differ
    const std::string out = dir.path + "/out.wav";
    {
        LogCapture log;
        VirtualMixer mixer;
        ASSERT_TRUE(mixer.recordTo(out, why)) << why;
        mixer.play("tick", 0, 2);       // twice from the start
        mixer.play("tick", 50, 1, 0.5);  // its second half, at half volume, rising from silence
        mixer.play("quiet");            // no file: silent
        mixer.play("gone");             // its file is missing: silent
        for (int f = 0; f < 3; ++f) mixer.frameAdvanced(FrameMs);
        mixer.setMasterVolume(0.25);
        mixer.frameAdvanced(FrameMs);  // the end of the second loop, reaching a quarter over the fade
        mixer.frameAdvanced(1000);     // a frame at one frame a second: a second of silence
        EXPECT_TRUE(mixer.finishRecording());
    }
    const Wav wav = ReadWav(out);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.rate, 44100u);
    const size_t frames = 4 * 2205 + 44100;
    ASSERT_EQ(wav.samples.size(), 2 * frames);
    EXPECT_EQ(wav.dataSize, frames * 4);
    EXPECT_EQ(wav.riffSize, 36 + frames * 4);
    size_t wrong = 0;
    for (size_t i = 0; i < 2 * frames; ++i) {
        const size_t at = i / 2, side = i % 2;
        double expected = 0;
        if (at < 8820) expected += tick->data[2 * (at % 4410) + side];
        if (at < 2205) expected += 0.5 * Rise(at) * tick->data[2 * (2205 + at) + side];
        if (at >= 3 * 2205) expected *= 1 - 0.75 * Rise(at - 3 * 2205);
        if (std::abs(wav.samples[i] - expected) > 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}

// A stop (one channel's or all of them) fades what was heard out instead of cutting it; a play that goes on
// inside the sound (a resume) rises from silence, then is the file's samples from there on, across the
// loop's join; a channel stopped before it was heard leaves nothing.
TEST_F(RecordingTest, AStopFadesOutAndAPlayInsideTheSoundRisesEachOverTheFade) {
    std::string why;
    auto tick = sound::decodeFile(tickFile, why);
    ASSERT_TRUE(tick) << why;
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "stopAll" : "stop");
        const std::string out = dir.path + "/out.wav";
        {
            VirtualMixer mixer;
            ASSERT_TRUE(mixer.recordTo(out, why)) << why;
            auto played = mixer.play("tick", 0, MaxLoops);
            for (int f = 0; f < 3; ++f) mixer.frameAdvanced(FrameMs);
            mixer.play("tick")->stop();  // never heard
            if (all) mixer.stopAll();
            else played->stop();
            EXPECT_EQ(mixer.playingCount(), 0);
            mixer.frameAdvanced(FrameMs);
            mixer.frameAdvanced(FrameMs);
            // Resumed 30 ms into its second pass, with a pass and 70 ms left.
            auto resumed = mixer.play("tick", 0, 3, 1, 130);
            EXPECT_DOUBLE_EQ(resumed->positionMs(), 30);
            int ends = 0;
            resumed->onComplete([&] { ++ends; });
            for (int f = 0; f < 4; ++f) mixer.frameAdvanced(FrameMs);
            EXPECT_EQ(ends, 1) << "170 ms after the resume";
            EXPECT_TRUE(mixer.finishRecording());
        }
        const Wav wav = ReadWav(out);
        ASSERT_EQ(wav.frames(), 9 * 2205);
        size_t wrong = 0;
        for (int64_t at = 0; at < wav.frames(); ++at) {
            for (int side : {0, 1}) {
                double expected = 0;
                if (at < 3 * 2205) expected = tick->data[2 * (at % 4410) + side];
                else if (at < 4 * 2205) expected = (1 - Rise(at - 3 * 2205)) * tick->data[2 * (at % 4410) + side];
                else if (at >= 5 * 2205 && at < 5 * 2205 + 7497)
                    expected = Rise(at - 5 * 2205) * tick->data[2 * ((at - 5 * 2205 + 1323) % 4410) + side];
                if (std::abs(wav.samples[2 * at + side] - expected) > 1) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(RecordingTest, ASecondRecordingFinishesTheFirst) {
    const std::string first = dir.path + "/first.wav", second = dir.path + "/second.wav";
    {
        VirtualMixer mixer;
        std::string why;
        ASSERT_TRUE(mixer.recordTo(first, why)) << why;
        mixer.play("tick");
        for (int f = 0; f < 2; ++f) mixer.frameAdvanced(FrameMs);
        ASSERT_TRUE(mixer.recordTo(second, why)) << why;
        mixer.frameAdvanced(FrameMs);
        EXPECT_TRUE(mixer.finishRecording());
    }
    struct Case {
        std::string file;
        size_t frames;
    } cases[] = {{first, 2 * 2205}, {second, 2205}};
    for (const auto& c : cases) {
        const Wav wav = ReadWav(c.file);
        EXPECT_EQ(wav.samples.size(), 2 * c.frames) << c.file;
        EXPECT_EQ(wav.dataSize, c.frames * 4) << c.file;
        EXPECT_EQ(wav.riffSize, 36 + c.frames * 4) << c.file;
    }
}

TEST_F(RecordingTest, AFileThatCannotBePlayedIsNamedOnceAndPlaysSilently) {
    fixtures::FifoRelease release(dir.path + "/fifo.ogg");
    struct Refused {
        std::string sound, file, why;  // the start of the reason its warning gives
    };
    std::vector<Refused> refused = {{"gone", "gone.ogg", "No such file or directory); it plays silently"},
                                    {"text", "text.ogg", "not Ogg Vorbis audio"},
                                    {"folder", "folder.ogg", "not a file"}};
    for (const auto& h : HostileFiles()) refused.push_back({h.file, h.file, h.why});
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        VirtualMixer mixer;
        std::string why;
        if (recording) {
            ASSERT_TRUE(mixer.recordTo(dir.path + "/out.wav", why)) << why;
        }
        LogCapture log;
        int ends = 0;
        for (int round = 0; round < 2; ++round)
            for (const auto& r : refused) {
                auto channel = mixer.play(r.sound);
                ASSERT_TRUE(channel) << r.sound;
                channel->onComplete([&] { ++ends; });
            }
        mixer.play("tick")->onComplete([&] { ++ends; });
        for (int f = 0; f < 3; ++f) mixer.frameAdvanced(FrameMs);
        EXPECT_EQ(ends, 2 * static_cast<int>(refused.size()) + 1);  // silent, with the art's length
        ASSERT_EQ(log.lines.size(), refused.size());  // once each; the good file says nothing
        for (size_t i = 0; i < refused.size(); ++i) {
            const Refused& r = refused[i];
            EXPECT_EQ(log.lines[i].rfind(Warning(r.sound, dir.path + "/" + r.file, r.why), 0), 0u) << log.lines[i];
        }
    }
}

TEST_F(RecordingTest, ALengthAndLoopsBeyondAnyRecordingStillMix) {
    // An art length the loader refuses, straight into the library: its samples times its loops pass 2^63.
    SoundLibrary endless{{{"endless", 1e11, tickFile}}};
    std::string why;
    auto tick = sound::decodeFile(tickFile, why);
    ASSERT_TRUE(tick) << why;
    const std::string out = dir.path + "/out.wav";
    {
        VirtualMixer mixer;
        ASSERT_TRUE(mixer.recordTo(out, why)) << why;
        mixer.play("endless", 0, MaxLoops);
        mixer.play("endless", 5e10, MaxLoops);  // from past the file's end: silent
        mixer.frameAdvanced(FrameMs);
        mixer.frameAdvanced(FrameMs);
        EXPECT_TRUE(mixer.finishRecording());
    }
    const Wav wav = ReadWav(out);
    ASSERT_EQ(wav.frames(), 2 * 2205);
    EXPECT_TRUE(std::equal(wav.samples.begin(), wav.samples.end(), tick->data.begin()));
}

class SoundFileTest : public ::testing::Test {
protected:
    void SetUp() override { resetServices(); }
    TempDir dir;
};

TEST_F(SoundFileTest, AHostileFileIsRefusedBeforeItIsDecoded) {
    WriteHostileFiles(dir.path);
    fixtures::FifoRelease release(dir.path + "/fifo.ogg");
    for (const auto& h : HostileFiles()) {
        SCOPED_TRACE(h.file);
        const std::string path = dir.path + "/" + h.file;
        EXPECT_EQ(sound::checkFile(path).rfind(h.why, 0), 0u) << sound::checkFile(path);
        std::string why;
        EXPECT_FALSE(sound::decodeFile(path, why));
        EXPECT_EQ(why.rfind(h.why, 0), 0u) << why;
    }
}

TEST_F(SoundFileTest, WholeFilesPlayRightWhatFollowsThem) {
    const auto pages = fixtures::MakeOggPages({.hz = 440}), other = fixtures::MakeOtherPages(3);
    const std::string a = fixtures::Join(pages), b = fixtures::MakeOgg({.hz = 880, .serial = 2});
    const std::string stereo = fixtures::MakeOgg({.rate = 44100, .channels = 2});
    fixtures::WriteBytes(dir.path + "/a.ogg", a);
    fixtures::WriteBytes(dir.path + "/b.ogg", b);
    fixtures::WriteBytes(dir.path + "/chain.ogg", a + b);                         // links at one rate
    fixtures::WriteBytes(dir.path + "/zeros.ogg", a + std::string(1 << 20, '\0'));  // bytes after the stream
    // Another kind of stream beside the Vorbis one, in its link.
    fixtures::WriteBytes(dir.path + "/beside.ogg", pages[0] + other[0] + pages[1] + pages[2] + other[1]);
    std::string why;
    auto first = sound::decodeFile(dir.path + "/a.ogg", why), second = sound::decodeFile(dir.path + "/b.ogg", why);
    ASSERT_TRUE(first && second) << why;
    EXPECT_EQ(first->rate, 8000);
    EXPECT_EQ(first->frames(), 800);
    std::vector<int16_t> both = first->data;
    both.insert(both.end(), second->data.begin(), second->data.end());
    struct Case {
        const char* file;
        std::vector<int16_t> expected;
    } cases[] = {{"chain.ogg", both}, {"zeros.ogg", first->data}, {"beside.ogg", first->data}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(sound::checkFile(dir.path + "/" + c.file), "");
        auto samples = sound::decodeFile(dir.path + "/" + c.file, why);
        ASSERT_TRUE(samples) << why;
        EXPECT_EQ(samples->rate, 8000);
        EXPECT_TRUE(samples->data == c.expected);
    }
}

// Past the last stream, 64 KB that hold no page end the walk: what lies beyond them (here another stream) is
// never read, however far the file goes on; a page before them is damage.
TEST_F(SoundFileTest, SixtyFourKilobytesWithoutAPageEndTheFile) {
    const std::string ogg = fixtures::MakeOgg({}), after = fixtures::MakeOgg({.hz = 880, .serial = 2});
    const std::string path = dir.path + "/tail.ogg";
    constexpr int64_t probe = 1 << 20;
    fixtures::WriteBytes(path, ogg);
    std::string why;
    const auto alone = sound::decodeFile(path, why);
    ASSERT_TRUE(alone) << why;
    // The zeros are a hole of the file, which costs no disk where the file system keeps holes unwritten.
    std::filesystem::resize_file(path, ogg.size() + probe);
    struct stat st {};
    const bool holes = ::stat(path.c_str(), &st) == 0 && st.st_blocks * 512 < probe;
    struct Case {
        int64_t zeros;  // between the stream and the next
        std::string why;
    } cases[] = {
        {64 * 1024 - 1, "damaged Ogg data at byte " + std::to_string(ogg.size())},
        {64 * 1024, ""},
        {int64_t{20} << 30, ""},  // last, for it is skipped without holes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zeros) + " zeros");
        if (c.zeros > probe && !holes) GTEST_SKIP() << "the file system writes out a sparse file's holes";
        fixtures::WriteBytes(path, ogg);
        std::filesystem::resize_file(path, ogg.size() + c.zeros);
        std::ofstream(path, std::ios::binary | std::ios::app) << after;
        EXPECT_EQ(sound::checkFile(path), c.why);
        std::string decoded;
        auto samples = sound::decodeFile(path, decoded);
        EXPECT_EQ(decoded, c.why);
        EXPECT_EQ(samples && samples->data == alone->data, c.why.empty());
    }
}

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetServices();
        const char* old = getenv("SDL_AUDIODRIVER");
        savedDriver = old ? old : "";
        hadDriver = old != nullptr;
    }
    void TearDown() override {
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // Advances frames (real time passes for the device) until `done` or about `ms` milliseconds.
    template <class F>
    void runFramesUntil(SoundMixer& mixer, F done, int ms = 3000) {
        for (int i = 0; i < ms / 10 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mixer.frameAdvanced(10);
        }
    }
    TempDir dir;
    std::string tickFile = ZUVOZ_FIXTURES_DIR "/sound/tick.ogg";  // 100 ms
    std::string savedDriver;
    bool hadDriver = false;
};

TEST_F(SdlSoundTest, WithoutAnAudioDeviceSoundsStillComplete) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundLibrary sounds{{{"tick", 300, tickFile}}};
    LogCapture log;
    SdlMixer mixer;
    int completions = 0;
    auto channel = mixer.play("tick");
    ASSERT_TRUE(channel);
    channel->onComplete([&] { ++completions; });
    EXPECT_FALSE(mixer.deviceOpen());
    EXPECT_EQ(log.lines.size(), 1u);  // said once
    mixer.play("tick")->stop();
    EXPECT_EQ(log.lines.size(), 1u);
    for (int f = 0; f < 5; ++f) mixer.frameAdvanced(FrameMs);
    EXPECT_EQ(completions, 0);
    mixer.frameAdvanced(FrameMs);  // the art's length: 300 ms
    EXPECT_EQ(completions, 1);
}

TEST_F(SdlSoundTest, PlaysFilesOnTheDeviceAndReportsTheirEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundLibrary sounds{{{"tick", 5000, tickFile}, {"silent", 100}, {"broken", 100, dir.path + "/missing.wav"}}};
    SdlMixer mixer;
    int ends = 0, stoppedEnds = 0, silentEnds = 0;
    auto tick = mixer.play("tick", 0, 2);
    ASSERT_TRUE(tick);
    if (!mixer.deviceOpen()) GTEST_SKIP() << "no dummy audio driver in this SDL";
    EXPECT_NEAR(mixer.soundLengthMs("tick"), 100, 2);  // the file's length, not the art's
    tick->onComplete([&] { ++ends; });
    auto stopped = mixer.play("tick", 50, 3);
    stopped->onComplete([&] { ++stoppedEnds; });
    auto silent = mixer.play("silent");  // no file: silent, with the art's length
    silent->onComplete([&] { ++silentEnds; });
    {
        LogCapture log;
        EXPECT_TRUE(mixer.play("broken"));  // a file that does not load plays silently too
        EXPECT_TRUE(log.contains("missing.wav"));
    }
    stopped->stop();
    runFramesUntil(mixer, [&] { return ends > 0 && silentEnds > 0; });
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(silentEnds, 1);
    EXPECT_EQ(stoppedEnds, 0);
    EXPECT_FALSE(tick->playing());

    auto cut = mixer.play("tick", 0, MaxLoops);
    int cutEnds = 0;
    cut->onComplete([&] { ++cutEnds; });
    mixer.stopAll();
    runFramesUntil(mixer, [] { return false; }, 400);  // longer than the sound
    EXPECT_EQ(cutEnds, 0);
}

TEST_F(SdlSoundTest, TheWindowRefusesWhatTheRecorderRefuses) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundLibrary sounds{WriteHostileFiles(dir.path)};
    fixtures::FifoRelease release(dir.path + "/fifo.ogg");
    SdlMixer mixer;
    LogCapture log;
    for (int round = 0; round < 2; ++round)
        for (const auto& h : HostileFiles()) {
            auto channel = mixer.play(h.file);
            ASSERT_TRUE(channel) << h.file;
            if (!mixer.deviceOpen()) GTEST_SKIP() << "no dummy audio driver in this SDL";
            EXPECT_EQ(mixer.soundLengthMs(h.file), 100) << h.file;  // the art's length: nothing was loaded
        }
    const auto hostile = HostileFiles();
    ASSERT_EQ(log.lines.size(), hostile.size());
    for (size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(log.lines[i].rfind(Warning(hostile[i].file, dir.path + "/" + hostile[i].file, hostile[i].why), 0), 0u)
            << log.lines[i];
}

// The window's mixer on SDL's disk audio driver, which writes what reaches the device to a file: a stop fades
// the tone out, a loop resumed inside its pass rises and then goes on sample for sample across its join, and
// the master volume at 0 fades it out too. The device follows the wall clock, so each stretch is found by
// its silences.
TEST_F(SdlSoundTest, OnTheDeviceAStopAndTheMasterVolumeFadeOutAndAResumeRises) {
    const std::string device = dir.path + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
    SoundLibrary sounds{{{"tick", 100, tickFile}}};
    {
        SdlMixer mixer;
        auto first = mixer.play("tick", 0, MaxLoops);
        unsetenv("SDL_DISKAUDIOFILE");
        if (!mixer.deviceOpen()) GTEST_SKIP() << "no disk audio driver in this SDL";
        auto wait = [&] { runFramesUntil(mixer, [] { return false; }, 400); };
        wait();
        first->stop();
        wait();
        auto resumed = mixer.play("tick", 0, MaxLoops, 1, 130);
        wait();
        mixer.setMasterVolume(0);
        wait();
    }
    std::string why;
    auto tick = sound::decodeFile(tickFile, why);
    ASSERT_TRUE(tick) << why;
    const Wav heard = fixtures::ReadRawSamples(device);
    constexpr int64_t fade = 662, twoMs = 88;
    // The end of the stretch that sounds from `from` on: the first of 64 silent frames.
    auto silenceAfter = [&](int64_t from) {
        while (from < heard.frames() && !heard.Silent(from, from + 64)) ++from;
        return from;
    };
    const int64_t start = heard.NextSound(0), stopped = silenceAfter(start);
    const int64_t back = heard.NextSound(stopped), faded = silenceAfter(back);
    ASSERT_LT(faded, heard.frames());
    ASSERT_GT(stopped - start, 4410) << "the first play sounds";
    ASSERT_GT(faded - back, fade + 2 * 4410) << "the resumed play sounds";
    for (int64_t end : {stopped, faded}) {
        SCOPED_TRACE("the fade out ending at " + std::to_string(end));
        const int before = heard.Peak(end - fade - 441, end - fade);
        EXPECT_GT(before, 1000);
        EXPECT_LE(heard.Peak(end - twoMs, end), before / 10);
    }
    EXPECT_LE(heard.Peak(back, back + twoMs), heard.Peak(back + fade, back + fade + 441) / 10) << "the rise";
    // Past the rise the tick from inside, where the resume began (30 ms into a pass, within the rise's first
    // samples), then across two joins.
    const int64_t from = back + fade;
    auto same = [&](int64_t place) {
        for (int64_t k = 0; k < 2 * 4410; ++k)
            for (int side : {0, 1})
                if (heard.samples[2 * (from + k) + side] != tick->data[2 * ((place + k) % 4410) + side]) return false;
        return true;
    };
    int64_t place = 0;
    while (place < 4410 && !same(place)) ++place;
    ASSERT_LT(place, 4410) << "the tick's samples after the rise";
    const int64_t begun = from - (place - 1323 + 4410) % 4410;
    EXPECT_LE(begun, back);
    EXPECT_GT(begun, back - twoMs);
}

// On the device a stopped play's position is the sample at which its fade out began, however the device keeps
// pace with the clock; so a resume there repeats and skips nothing. Plays of several lengths, each resumed
// where the one before stopped.
TEST_F(SdlSoundTest, OnTheDeviceAStopsPositionIsWhereItsFadeOutBegan) {
    const std::string device = dir.path + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
    SoundLibrary sounds{{{"tick", 100, tickFile}}};
    const int runs[] = {230, 470, 910};  // ms
    std::vector<double> positions;
    {
        SdlMixer mixer;
        auto wait = [&](int ms) { runFramesUntil(mixer, [] { return false; }, ms); };
        for (int ms : runs) {
            auto play = mixer.play("tick", 0, MaxLoops, 1, positions.empty() ? 0 : positions.back());
            unsetenv("SDL_DISKAUDIOFILE");
            if (!mixer.deviceOpen()) GTEST_SKIP() << "no disk audio driver in this SDL";
            wait(ms);
            play->stop();
            positions.push_back(play->positionMs());
            wait(200);
        }
    }
    std::string why;
    auto tick = sound::decodeFile(tickFile, why);
    ASSERT_TRUE(tick) << why;
    const Wav heard = fixtures::ReadRawSamples(device);
    const int64_t length = tick->frames(), fade = 662;
    auto copies = [&](int64_t at, int64_t place) {
        return heard.samples[2 * at] == tick->data[2 * (place % length)] &&
               heard.samples[2 * at + 1] == tick->data[2 * (place % length) + 1];
    };
    int64_t at = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE("the play of " + std::to_string(runs[i]) + " ms");
        // Past its rise, the tick from some place on, sample for sample up to the fade out.
        const int64_t from = heard.NextSound(at) + fade;
        ASSERT_LT(from + 64, heard.frames());
        int64_t place = 0;
        auto copiedFrom = [&](int64_t p) {
            for (int64_t k = 0; k < 64; ++k)
                if (!copies(from + k, p + k)) return false;
            return true;
        };
        while (place < length && !copiedFrom(place)) ++place;
        ASSERT_LT(place, length) << "the tick's samples after the rise";
        at = from;
        while (at < heard.frames() && copies(at, place + at - from)) ++at;
        const int64_t fadedAt = (place + at - from) % length;
        const int64_t stoppedAt = std::llround(positions[i] * 44.1) % length;
        EXPECT_LE(std::min(std::abs(fadedAt - stoppedAt), length - std::abs(fadedAt - stoppedAt)), 1)
            << "faded at " << fadedAt << ", stopped at " << stoppedAt;
        at += fade;
    }
}

TEST_F(SdlSoundTest, ChannelsOutliveTheirMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundLibrary sounds{{{"tick", 100, tickFile}}};
    std::shared_ptr<Channel> channel;
    {
        SdlMixer mixer;
        channel = mixer.play("tick", 20, MaxLoops);
        ASSERT_TRUE(channel);
        channel->onComplete([channel] {});
    }
    EXPECT_FALSE(channel->playing());
    channel->stop();
    channel->setVolume(0.5);
}

}  // namespace
