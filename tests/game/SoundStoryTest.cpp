// What a player hears, played by the zuvoz program headless with --audio: the recording is the frames' mix
// of the game's sounds, so a sound heard alone is an exact copy of its decoded file and sounds heard
// together are exact sums. The tests take the rooms' loop out of the recording at its place and name every
// sound left: the intro theme on the title, the rooms' loop running on through every change of room, the
// telephone at the call, the surprise in the grandmother's wrong outcome, silence while paused (reached and
// left through short fades) and with both of the pause menu's switches off, the sounds that go on from
// where they stood when the game goes on, and the loop of a continued saved game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/HeadlessRun.h"
#include "fixtures/Taps.h"
#include "fixtures/TextFile.h"
#include "fixtures/Wav.h"
#include "fixtures/Window.h"
#include "platform/SoundFile.h"
#include "platform/SoundTiming.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using rt::sound::Samples;

using fixtures::TapAt;
using fixtures::taps::TitleIntoGame;

constexpr int64_t kFrame = 2205;  // samples of a frame at 20 frames a second
// A stop fades out, a resume inside a sound rises: each over the mixer's fade.
const int64_t kFade = std::llround(rt::sound::FadeMs * 44.1);
constexpr int64_t k2Ms = 88;

// The game's sounds, decoded from the art.
const Samples& Sound(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const Samples>> sounds;
    auto& s = sounds[name];
    if (!s) {
        std::string why;
        s = rt::sound::decodeFile(std::string(ZUVOZ_ART_DIR) + "/" + name + ".ogg", why);
        if (!s) {
            ADD_FAILURE() << name << ": " << why;
            s = std::make_shared<Samples>();
        }
    }
    return *s;
}

// What was heard: interleaved 16-bit stereo samples at 44.1 kHz.
using Heard = fixtures::Wav;

// Where in `sound` the 64 samples of `signal` from `at` stand, when they are an exact copy.
template <class Signal>
std::optional<int64_t> PlaceIn(const Samples& sound, const Signal& signal, int64_t at) {
    constexpr int64_t n = 64;
    for (int64_t p = 0; p + n <= sound.frames(); ++p) {
        bool same = true;
        for (int64_t k = 0; k < n && same; ++k)
            same = sound.data[2 * (p + k)] == signal(at + k, 0) && sound.data[2 * (p + k) + 1] == signal(at + k, 1);
        if (same) return p;
    }
    return std::nullopt;
}

struct Event {
    std::string sound;
    int64_t start;  // the sample at which the sound's first sample would stand
    int64_t from;   // the first of its samples heard (0 unless it was resumed inside)
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << e.sound << " from sample " << e.from << " at " << e.start << " (frame " << e.start / kFrame << ")";
}

// The rooms' loop taken out of the recording between `from` and `to`, running on from its place `loopAt` at
// `from` (none: no loop), and what is left named sound by sound: each stretch must be an exact copy of one of
// `sounds` up to its end (or up to `to`). Fails on anything else.
std::vector<Event> Name(const Heard& heard, int64_t from, int64_t to, std::optional<int64_t> loopAt,
                        const std::vector<std::string>& sounds) {
    const Samples& loop = Sound("fondo_mistery");
    auto rest = [&](int64_t i, int side) -> int {
        int v = heard.samples[2 * i + side];
        if (loopAt) v -= loop.data[2 * ((*loopAt + i - from) % loop.frames()) + side];
        return v;
    };
    std::vector<Event> events;
    to = std::min(to, heard.frames());
    for (int64_t i = from; i < to; ++i) {
        if (rest(i, 0) == 0 && rest(i, 1) == 0) continue;
        if (i + 64 > to) break;
        bool named = false;
        for (const std::string& name : sounds) {
            const Samples& s = Sound(name);
            std::optional<int64_t> p = PlaceIn(s, rest, i);
            if (!p) continue;
            int64_t end = std::min(to, i - *p + s.frames());
            for (int64_t k = i; k < end; ++k)
                if (rest(k, 0) != s.data[2 * (k - i + *p)] || rest(k, 1) != s.data[2 * (k - i + *p) + 1]) {
                    ADD_FAILURE() << name << " heard from sample " << i << " breaks off at " << k;
                    return events;
                }
            // A sound that begins with silent samples is heard from its first sound.
            int64_t first = 0;
            while (first < s.frames() && s.data[2 * first] == 0 && s.data[2 * first + 1] == 0) ++first;
            events.push_back({name, i - *p, *p == first ? 0 : *p});
            i = end - 1;
            named = true;
            break;
        }
        if (!named) {
            ADD_FAILURE() << "a sound heard at sample " << i << " (frame " << i / kFrame << ") is none of the game's";
            return events;
        }
    }
    return events;
}

// The frame stamps of the task lines of the log: "---Empieza la tarea:  START_TELEFONO ... ( ENTERFRAME=4117)".
std::vector<int> TaskFrames(const std::string& log, const std::string& task) {
    std::vector<int> frames;
    const std::regex line("---Empieza la tarea:  " + task + " [^\n]*ENTERFRAME=(\\d+)\\)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1]));
    return frames;
}

// The answers of the first three situations, then the grandmother's room plays its call.
std::vector<std::string> ToTheCall() {
    std::vector<std::string> input;
    std::ifstream in(ZUVOZ_SCRIPTS_DIR "/right-answers.txt");
    for (std::string line; std::getline(in, line) && std::stoi(line) < 4000;) input.push_back(line);
    return input;
}


class SoundStoryTest : public fixtures::RunFolderTest {
protected:
    SoundStoryTest() : RunFolderTest("zuvoz-sound") {}

    struct Run {
        fixtures::HeadlessRun run;
        Heard heard;
    };
    // One run of the program, heard; `storage` names its storage folder.
    Run Play(const std::string& options, const std::vector<std::string>& input, int frames,
             const std::vector<int>& dumps = {}, const std::string& storage = "storage") {
        Run r{RunInFolder(storage, "--headless --audio heard.wav --frames " + std::to_string(frames) + " " + options,
                          input, dumps, 300),
              {}};
        r.heard = fixtures::ReadWav(LastRun() / "heard.wav");
        const bool paused = r.run.log.find("ZUVOZ PAUSADO") != std::string::npos;
        if (!paused) {
            EXPECT_EQ(r.heard.frames(), frames * kFrame) << "a run without a pause records 50 ms a frame";
        }
        return r;
    }
    // A run in the window from the title, `input` its scripted input: what reached SDL's disk audio device.
    Heard InTheWindow(const std::string& input, int frames) {
        const fs::path device = dir_ / "device.raw";
        std::ofstream(dir_ / "input.txt") << input;
        const std::string cmd =
            "cd '" + dir_.string() + "' && timeout 60 " +
            fixtures::UnderVirtualDisplay("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + device.string() + "'") +
            " '" ZUVOZ_BIN "' --frames " + std::to_string(frames) +
            " --param DirectStart=0 --storage storage --input input.txt >stdout.txt 2>stderr.txt";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << fixtures::ReadAll(dir_ / "stderr.txt");
        return fixtures::ReadRawSamples(device);
    }
    // The runs that several tests look at are made once for the suite, by the first test that asks.
    // The pause menu as it stands once open, for its buttons' places.
    const json& PauseMenu() {
        static const json menu = Play("", {"100 key CONTROL"}, 110, {108}).run.dumps.at(108);
        return menu;
    }
    // A run past the call, up to the grandmother's question waiting for its answer (dumped at its last frame).
    static constexpr int kCallRunFrames = 5200;
    const Run& CallRun() {
        static const Run run = Play("", ToTheCall(), kCallRunFrames, {kCallRunFrames});
        return run;
    }
    // The call in that run: the host frame of the game's frame 0 (the loop's first, the first room's start)
    // and the host frame of the call's START_TELEFONO.
    struct Call {
        int64_t frame0 = 0, phone = 0;
    };
    Call TheCall() {
        const Run& r = CallRun();
        auto heard = [&](int64_t i, int side) { return static_cast<int>(r.heard.samples[2 * i + side]); };
        const std::optional<int64_t> at = PlaceIn(Sound("fondo_mistery"), heard, 40 * kFrame);
        const std::vector<int> phone = TaskFrames(r.run.log, "START_TELEFONO");
        EXPECT_TRUE(at && phone.size() == 1);
        if (!at || phone.size() != 1) return {};
        const int64_t frame0 = (40 * kFrame - *at) / kFrame;
        return {frame0, frame0 + phone[0]};
    }
};

TEST(GameSounds, EverySoundOfTheLibraryHasItsFileOfItsLengthBelowFullScale) {
    const json root = json::parse(fixtures::ReadAll(fs::path(ZUVOZ_ART_DIR) / "root.json"));
    ASSERT_EQ(root.at("sounds").size(), 6u);
    for (const json& s : root.at("sounds")) {
        const std::string name = s.at("name");
        SCOPED_TRACE(name);
        EXPECT_EQ(s.at("file"), name + ".ogg");
        const Samples& sound = Sound(name);
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.frames() * 1000, s.at("lengthMs").get<int64_t>() * 44100);
        int peak = 0;
        for (int16_t v : sound.data) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LE(peak, 29204);  // -1 dBFS
        EXPECT_GT(peak, 0);
    }
}

// The title's theme and the rooms' loop start from silence and then play over and over. Where a loop starts
// (from silence) and where it wraps (its last sample into its first), the step is no larger than the music
// takes anywhere inside it, so no click marks either.
TEST(GameSounds, TheLoopsStartAndJoinWithoutAClick) {
    for (const char* name : {"fondo_cherry", "fondo_mistery"}) {
        const Samples& sound = Sound(name);
        ASSERT_GT(sound.frames(), 1) << name;
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::string(name) + (side ? " right" : " left"));
            auto at = [&](int64_t i) { return static_cast<int>(sound.data[2 * i + side]); };
            int largest = 0;
            for (int64_t i = 1; i < sound.frames(); ++i) largest = std::max(largest, std::abs(at(i) - at(i - 1)));
            EXPECT_LE(std::abs(at(0)), largest) << "the start";
            EXPECT_LE(std::abs(at(0) - at(sound.frames() - 1)), largest) << "the wrap";
        }
    }
}

TEST_F(SoundStoryTest, TheTitlePlaysItsThemeThenTheFirstRoomStartsTheLoop) {
    const Run r = Play("--param DirectStart=0",
                       TitleIntoGame(), 300);
    // The theme from the title's first frames on, alone, without a seam.
    const Samples& theme = Sound("fondo_cherry");
    auto heard = [&](int64_t i, int side) { return static_cast<int>(r.heard.samples[2 * i + side]); };
    const std::optional<int64_t> at = PlaceIn(theme, heard, 22050);
    ASSERT_TRUE(at);
    const int64_t start = 22050 - *at;
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 20 * kFrame) << "the theme starts in the first second";
    for (int64_t second = 1; second <= 3; ++second)
        EXPECT_EQ(PlaceIn(theme, heard, second * 44100), second * 44100 - start) << second;
    // Play: the theme fades out as the rooms' loop starts, which runs on alone.
    const Samples& loop = Sound("fondo_mistery");
    const std::optional<int64_t> loopAt = PlaceIn(loop, heard, 250 * kFrame);
    ASSERT_TRUE(loopAt);
    const int64_t loopStart = 250 * kFrame - *loopAt;
    EXPECT_GT(loopStart, 80 * kFrame);
    EXPECT_TRUE(Name(r.heard, loopStart + kFade, 300 * kFrame, kFade, {}).empty());
}

TEST_F(SoundStoryTest, TheLoopRunsOnThroughTheRoomsAndTheirSoundsComeWithTheirTasks) {
    // The call, the wrong answer (she pays), its outcome with the surprise and the interstitial room, and the
    // call again.
    const Run& probe = CallRun();
    std::vector<std::string> input = ToTheCall();
    input.push_back(
        TapAt(5130, probe.run.dumps.at(kCallRunFrames), "root/mcCuartoAbuelita/mcPregunta/btnRespuesta1"));
    const Run r = Play("", input, 7600);
    const std::string& log = r.run.log;
    for (const char* change : {"A_CUARTO_CELULAR", "A_CUARTO_POLLERIA", "A_CUARTO_ABUELITA", "A_CUARTO_LEYENDA"})
        EXPECT_FALSE(TaskFrames(log, change).empty()) << change;

    // The probe first, then the loop from the first room's start (the game's frame 0) on.
    const std::vector<Event> probeHeard = Name(r.heard, 0, 20 * kFrame, std::nullopt, {"detect_audio"});
    ASSERT_EQ(probeHeard.size(), 1u);
    auto heard = [&](int64_t i, int side) { return static_cast<int>(r.heard.samples[2 * i + side]); };
    const std::optional<int64_t> at = PlaceIn(Sound("fondo_mistery"), heard, 40 * kFrame);
    ASSERT_TRUE(at);
    const int64_t loopStart = 40 * kFrame - *at;
    ASSERT_EQ(loopStart % kFrame, 0);
    const int64_t frame0 = loopStart / kFrame;  // the host frame of the game's frame 0

    // Over the loop, which never restarts, only the phone, the surprise and the phone again.
    const std::vector<Event> events =
        Name(r.heard, loopStart, r.heard.frames(), 0, {"telefono", "cartoon_sorprende", "detect_audio", "Pierde"});
    const std::vector<int> phone = TaskFrames(log, "START_TELEFONO");
    const std::vector<int> surprise = TaskFrames(log, "START_CARTOON_SORPRENDE");
    ASSERT_EQ(phone.size(), 2u);
    ASSERT_EQ(surprise.size(), 1u);
    const std::vector<Event> expected = {{"telefono", (frame0 + phone[0]) * kFrame, 0},
                                         {"cartoon_sorprende", (frame0 + surprise[0]) * kFrame, 0},
                                         {"telefono", (frame0 + phone[1]) * kFrame, 0}};
    EXPECT_EQ(events, expected);
}

// A pause during the rooms' loop, and one a second into the telephone's ring. The sound fades out at the
// pause (in its last 2 ms to silence below a tenth of the level before) and stays silent while the menu is
// open; at Continue it rises the same way and goes on from where it stood: cut out the paused stretch and
// the run sounds, sample for sample, like the run without the pause, apart from the fades.
TEST_F(SoundStoryTest, APauseFadesOutAndContinueFadesInAndGoesOnFromWhereItStood) {
    const json& menu = PauseMenu();
    const Call call = TheCall();
    ASSERT_GT(call.phone, 0);
    const Run& unpaused = CallRun();
    struct Case {
        const char* during;
        int pause;
    } cases[] = {{"the loop", static_cast<int>(call.phone) - 100}, {"the ring", static_cast<int>(call.phone) + 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("a pause during ") + c.during);
        std::vector<std::string> input = ToTheCall();
        input.push_back(std::to_string(c.pause) + " key CONTROL");
        input.push_back(TapAt(c.pause + 8, menu, "root/mcExit/mcContinue"));
        const Run r = Play("", input, c.pause + 100);
        const Heard& heard = r.heard;
        const int64_t cut = c.pause * kFrame;  // the pause's first sample
        ASSERT_GT(heard.frames(), cut);
        EXPECT_TRUE(std::equal(heard.samples.begin(), heard.samples.begin() + 2 * cut, unpaused.heard.samples.begin()))
            << "the same up to the pause";
        // The fade out, then silence.
        int64_t silence = cut;
        while (silence < cut + 2 * kFade && !heard.Silent(silence, silence + kFrame)) ++silence;
        const int before = heard.Peak(cut - 441, cut);
        ASSERT_GT(before, 1000);
        EXPECT_GT(silence, cut + kFade / 2) << "it fades";
        EXPECT_LE(silence, cut + kFade) << "within a few milliseconds";
        EXPECT_LE(heard.Peak(silence - k2Ms, silence), before / 10) << "the last 2 ms before the silence";
        const int64_t back = heard.NextSound(silence) / kFrame * kFrame;  // the frame that resumes
        ASSERT_LT(back + kFade + 44100, heard.frames());
        EXPECT_GE(back - cut, 5 * 44100) << "silent while the menu is open, at one frame a second";
        EXPECT_LE(heard.Peak(back, back + k2Ms), heard.Peak(back + kFade, back + kFade + 441) / 10)
            << "the first 2 ms of the resume";
        // From the end of the rise on, what the unpaused run played from the pause on.
        int64_t same = kFade;
        const int64_t end = std::min(heard.frames() - back, unpaused.heard.frames() - cut);
        while (same < end && heard.samples[2 * (back + same)] == unpaused.heard.samples[2 * (cut + same)] &&
               heard.samples[2 * (back + same) + 1] == unpaused.heard.samples[2 * (cut + same) + 1])
            ++same;
        EXPECT_EQ(same, end) << "breaks off " << same << " samples after the resume";
        EXPECT_GT(end, 60 * kFrame);
    }
}

TEST_F(SoundStoryTest, WithBothSwitchesOffNothingIsHeardAndSwitchedOnTheyComeBack) {
    const json& menu = PauseMenu();
    const Call call = TheCall();
    ASSERT_GT(call.phone, 0);
    // Both off in a pause before the call; in a pause during its ring the music (after its question) and
    // the effects on again.
    const int first = static_cast<int>(call.phone) - 100, resumed = first + 10;
    const int second = static_cast<int>(call.phone) + (resumed - first) + 30;
    std::vector<std::string> input = ToTheCall();
    for (const std::string& line :
         {std::to_string(first) + " key CONTROL", TapAt(first + 6, menu, "root/mcExit/mcSonidoAmbiental"),
          TapAt(first + 8, menu, "root/mcExit/mcEfectoSonido"), TapAt(resumed, menu, "root/mcExit/mcContinue"),
          std::to_string(second) + " key CONTROL", TapAt(second + 6, menu, "root/mcExit/mcSonidoAmbiental"),
          TapAt(second + 7, menu, "root/mcExit/mcMovieConfirmMusic/mcActivate"),
          TapAt(second + 8, menu, "root/mcExit/mcEfectoSonido"), TapAt(second + 10, menu, "root/mcExit/mcContinue")})
        input.push_back(line);
    const Run r = Play("", input, second + 100);
    EXPECT_EQ(TaskFrames(r.run.log, "START_TELEFONO").size(), 1u);
    EXPECT_NE(r.run.log.find("CONFIRMACION DE MUSICA AMBIENTAL - ACTIVAR"), std::string::npos);
    // Heard before the first pause, whose fade ends it; then nothing, the ring's start included, until the
    // second pause ends: the loop from its start (switched on again) and the ring rising from inside.
    EXPECT_FALSE(r.heard.Silent((first - 20) * kFrame, first * kFrame));
    const int64_t back = r.heard.NextSound(first * kFrame + kFade) / kFrame * kFrame;  // the frame that resumes
    ASSERT_LT(back, r.heard.frames());
    EXPECT_GE(back - first * kFrame, (second - resumed) * kFrame) << "silent between the pauses";
    const std::vector<Event> events = Name(r.heard, back + kFade, r.heard.frames(), kFade, {"telefono"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sound, "telefono");
    EXPECT_GT(events[0].from, kFade) << "the ring goes on from inside, heard again";
    EXPECT_LT(events[0].from, 3 * 44100);
}

// Music switched off in the pause menu is kept in the settings: on the next start the title stays silent but
// for the audio probe, and so does the first room.
TEST_F(SoundStoryTest, WithMusicSwitchedOffInTheSettingsTheTitlePlaysNoTheme) {
    const std::string storage = "--param LocalStorage=1";
    const json menu = Play(storage, {"100 key CONTROL"}, 110, {108}, "menu").run.dumps.at(108);
    const Run off = Play(storage,
                         {"100 key CONTROL", TapAt(106, menu, "root/mcExit/mcSonidoAmbiental"),
                          TapAt(110, menu, "root/mcExit/mcContinue")},
                         150, {}, "settings");
    ASSERT_EQ(off.run.log.find("CONFIRMACION DE MUSICA AMBIENTAL"), std::string::npos) << "off needs no question";
    const Run r = Play(storage + " --param DirectStart=0", TitleIntoGame(), 300, {}, "settings");
    EXPECT_NE(r.run.log.find("Entra a StartGame"), std::string::npos) << "the game starts";
    EXPECT_EQ(Name(r.heard, 0, r.heard.frames(), std::nullopt, {"detect_audio"}).size(), 1u) << "only the probe";
}

TEST_F(SoundStoryTest, AContinuedSavedGamePlaysItsRoomsLoop) {
    // Saved by the auto-save while the taxi's first question waits, five minutes into play.
    const Run save = Play("--param LocalStorage=1", {}, 6100, {}, "saved");
    ASSERT_NE(save.run.log.find("Termina SaveGame"), std::string::npos);
    const Run r = Play("--param LocalStorage=1 --param DirectStart=0",
                       TitleIntoGame(),
                       300, {}, "saved");
    ASSERT_NE(r.run.log.find("Termina LoadGame"), std::string::npos);
    auto heard = [&](int64_t i, int side) { return static_cast<int>(r.heard.samples[2 * i + side]); };
    EXPECT_TRUE(PlaceIn(Sound("fondo_cherry"), heard, 44100)) << "the title's theme first";
    // After the load the loop, alone, to the end of the run.
    const std::optional<int64_t> at = PlaceIn(Sound("fondo_mistery"), heard, 250 * kFrame);
    ASSERT_TRUE(at);
    EXPECT_TRUE(Name(r.heard, 250 * kFrame, r.heard.frames(), *at, {}).empty());
}

// The window's own mixer, on SDL's disk audio driver under a virtual display: what reaches the device is the
// title's theme, sample for sample. The device's output follows the wall clock, so the theme is looked for
// where it begins: the first sound after the audio probe.
TEST_F(SoundStoryTest, TheWindowPlaysTheThemeOnTheAudioDevice) {
    if (!fixtures::HasVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    const Heard heard = InTheWindow("", 50);
    ASSERT_GT(heard.frames(), 44100 + 64) << "more than a second reached the device";
    const int64_t probe = heard.NextSound(0);
    const int64_t theme = heard.NextSound(probe + Sound("detect_audio").frames());
    ASSERT_LT(theme + 64, heard.frames()) << "the theme reached the device";
    auto sample = [&](int64_t i, int side) { return static_cast<int>(heard.samples[2 * i + side]); };
    EXPECT_TRUE(PlaceIn(Sound("fondo_cherry"), sample, theme)) << "the theme from sample " << theme;
}

// In the window too a pause on the title fades the theme out, and Continue fades it in where it stood: the
// rise begins at the sample at which the fade out began, not from the theme's beginning nor a buffer off.
TEST_F(SoundStoryTest, InTheWindowAPauseFadesTheThemeOutAndContinueGoesOnWhereItStood) {
    if (!fixtures::HasVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed";
    const Heard heard = InTheWindow("60 key CONTROL\n64 key CONTROL\n", 110);
    const int64_t theme = heard.NextSound(heard.NextSound(0) + Sound("detect_audio").frames());
    auto silenceAfter = [&](int64_t from) {
        while (from < heard.frames() && !heard.Silent(from, from + 64)) ++from;
        return from;
    };
    const int64_t paused = silenceAfter(theme), back = heard.NextSound(paused);
    ASSERT_LT(back + kFade + 441, heard.frames()) << "the theme came back";
    EXPECT_GT(back - paused, 44100) << "silent while the menu is open";
    const int before = heard.Peak(paused - kFade - 441, paused - kFade);
    EXPECT_LE(heard.Peak(paused - k2Ms, paused), before / 10) << "the last 2 ms before the pause's silence";
    EXPECT_LE(heard.Peak(back, back + k2Ms), heard.Peak(back + kFade, back + kFade + 441) / 10) << "the rise";
    auto sample = [&](int64_t i, int side) { return static_cast<int>(heard.samples[2 * i + side]); };
    const Samples& cherry = Sound("fondo_cherry");
    const std::optional<int64_t> left = PlaceIn(cherry, sample, paused - kFade - 64);
    const std::optional<int64_t> resumed = PlaceIn(cherry, sample, back + kFade);
    ASSERT_TRUE(left && resumed);
    // The fade out begins at the first sample that is no longer the theme's own; the rise's first samples
    // round to silence, so `back` comes a few samples after the rise's start.
    int64_t stoppedAt = *left;
    for (int64_t at = paused - kFade - 64; sample(at, 0) == cherry.data[2 * stoppedAt] &&
                                           sample(at, 1) == cherry.data[2 * stoppedAt + 1];
         ++at)
        ++stoppedAt;
    const int64_t resumedAt = *resumed - kFade;
    EXPECT_GT(resumedAt, 44100) << "not from the beginning";
    EXPECT_LE(std::abs(resumedAt - stoppedAt), k2Ms) << "where it stood";
}

TEST_F(SoundStoryTest, SoundFilesThatCannotBePlayedAreNamedOnceAndTheGamePlaysOnSilent) {
    // The theme's file is not audio and the rooms' loop has none: the title and the first room stay silent.
    const fs::path art = dir_ / "art";
    fs::copy(ZUVOZ_ART_DIR, art, fs::copy_options::recursive);
    std::ofstream(art / "fondo_cherry.ogg", std::ios::trunc) << "not a sound";
    fs::remove(art / "fondo_mistery.ogg");
    const Run r = Play("--param DirectStart=0 --art '" + art.string() + "'",
                       TitleIntoGame(), 300);
    EXPECT_NE(r.run.log.find("Entra a StartGame"), std::string::npos) << "the game starts";
    const std::string err = fixtures::ReadAll(LastRun() / "stderr.txt");
    const std::vector<std::string> expected = {
        "WARNING: the sound fondo_cherry cannot be played from \"" + (art / "fondo_cherry.ogg").string() +
            "\" (not Ogg Vorbis audio); it plays silently",
        "WARNING: the sound fondo_mistery cannot be played from \"" + (art / "fondo_mistery.ogg").string() +
            "\" (No such file or directory); it plays silently"};
    std::vector<std::string> warnings;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("WARNING") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings, expected) << err;
    EXPECT_EQ(Name(r.heard, 0, r.heard.frames(), std::nullopt, {"detect_audio"}).size(), 1u) << "only the probe";
}

}  // namespace
