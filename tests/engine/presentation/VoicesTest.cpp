// Voices on the virtual mixer (20 frames a second: 50 ms a frame): the mouth against the track's marks,
// tracks sharing one list of times, a line without audio, pause and resume, a scene left mid-line,
// gestures, and the dialogue manager's voiced lines (a press that skips a line, the stall watch).
#include "engine/presentation/Voices.h"

#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "tests/platform/ServicesTestSupport.h"

namespace {

using presentation_test::PresentationTest;

// A mixer whose channels stand still at 100 ms and never end (a stalled sound).
class StalledMixer : public rt::VirtualMixer {
public:
    class Stuck : public rt::Channel {
    public:
        double positionMs() const override { return 100; }
        bool playing() const override { return !stopped; }
        void setVolume(double) override {}
        double volume() const override { return 1; }
        void stop() override { stopped = true; }
        void onComplete(std::function<void()>) override {}
        bool stopped = false;
    };
    std::shared_ptr<rt::Channel> play(const std::string&, double, int, double, double) override {
        last = std::make_shared<Stuck>();
        return last;
    }
    std::shared_ptr<Stuck> last;
};

class VoiceTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        engine().AudioDetected = true;
        rt::Clip* parrot = fixtures::AddClip(doc.root->getChildByName("mcCuartoPrueba"), "mcLoro");
        fixtures::AddBoxClip(parrot, "mcGraph", 0, 0, 30, 30);
        mouth = fixtures::AddClip(parrot, "mcBoca", 4);
        fixtures::AddClip(parrot, "mcOjos", 3);
        speaker = AddItem(rt::Value("mcLoro"), "LORO", "W", rt::Value(""));
        BuildItemIndex();
        voice = speaker->CreateVoice();
        voice->SetMovies("mcCuartoPrueba.mcLoro.mcOjos", "mcCuartoPrueba/mcLoro/mcBoca");
    }
    // One played frame: the stage moves the mixer on and delivers completions, then the engine's steps.
    void Play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            doc.Tick();
            Frame();
        }
    }
    rt::VirtualMixer& Mixer() { return static_cast<rt::VirtualMixer&>(*rt::services().sound); }
    // A TALK of one voiced line "HOLA" said by the parrot, then a DUMMY task.
    objTask* VoicedTalk(const std::string& text = "Hola") {
        auto block = std::make_shared<objBlock>("HOLA", "LORO", "", "B");
        block->Texto = text;
        block->FinishDialog = true;
        line = AddBlock(block);
        objFriend* flow = Flow("HABLA");
        objTask* talk = Add(flow, "T1", "TALK", "", "HOLA");
        Add(flow, "DESPUES", "DUMMY", "", "", "T1");
        Prepare(flow);
        return talk;
    }

    rt::testing::SoundLibrary sounds{{{"HOLA.mp3", 2000}, {"LARGO.mp3", 10000}}};
    rt::Clip* mouth = nullptr;
    objItem* speaker = nullptr;
    objVoice* voice = nullptr;
    objBlock* line = nullptr;
};

TEST_F(VoiceTest, TheMouthFollowsTheMarksFrameByFrame) {
    voice->AddDialog("HOLA", {300, 800, 1500});
    voice->Speak("HOLA", 0);
    ASSERT_TRUE(mouth->isPlaying());
    // Speech to the first mark, silence to the second, speech to the third, silence after it.
    auto speech = [](double ms) { return ms <= 300 || (ms >= 800 && ms <= 1500); };
    for (int frame = 1; frame < 40; ++frame) {
        Play();
        const double ms = 50.0 * frame;
        ASSERT_DOUBLE_EQ(voice->SonidoChannel->positionMs(), ms);
        EXPECT_EQ(mouth->isPlaying(), speech(ms)) << "at " << ms << " ms";
    }
    Play();  // the sound ends: the mouth closes, and the track ends in the same step (no delay)
    EXPECT_FALSE(voice->PlayingSound);
    EXPECT_EQ(mouth->currentFrame(), 1);
    EXPECT_FALSE(mouth->isPlaying());
    EXPECT_EQ(voice->CurDialog, nullptr);
    EXPECT_TRUE(voice->IsDialogFinished("HOLA"));
}

TEST_F(VoiceTest, TracksKeepTheirOwnCopyOfTheTimes) {
    const std::vector<double> times{300, 800};
    objDialog* a = voice->AddDialog("A", times);
    objDialog* b = voice->AddDialog("B", times);
    EXPECT_EQ(times, (std::vector<double>{300, 800}));
    EXPECT_EQ(a->Marks, (std::vector<double>{0, 300, 800}));
    EXPECT_EQ(b->Marks, a->Marks);
    EXPECT_EQ(voice->FindDialog("B"), b);
    EXPECT_EQ(engine().nDialogs, 2);
    EXPECT_EQ(engine().nGestures, 4);
}

TEST_F(VoiceTest, WithoutAudioOrWithoutTheSoundALinePassesSilently) {
    struct Case {
        const char* name;
        bool audio;
        const char* line;
    } cases[] = {{"no audio", false, "HOLA"}, {"missing sound", true, "NADA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().AudioDetected = c.audio;
        voice->AddDialog(c.line, {300});
        voice->Speak(c.line, 0);
        EXPECT_EQ(voice->SonidoChannel, nullptr);
        EXPECT_EQ(voice->CurDialog->State, objDialog::DIALOG_CLOSING);
        voice->ProcessFrame();  // the frame after Speak skips the track
        voice->ProcessFrame();
        EXPECT_EQ(voice->CurDialog, nullptr);
        EXPECT_EQ(Mixer().playingCount(), 0);
    }
}

TEST_F(VoiceTest, PauseAndResumeGoOnFromTheLastPosition) {
    voice->AddDialog("HOLA", {});
    voice->Speak("HOLA", 0);
    Play(10);
    EXPECT_EQ(voice->CurSoundPosition.asNumber(), 500);
    PauseVoices();
    EXPECT_EQ(voice->SonidoChannel, nullptr);
    EXPECT_TRUE(voice->PlayingSound);
    EXPECT_EQ(Mixer().playingCount(), 0);
    doc.Tick(30);  // the game is paused: nothing steps
    ResumeVoices();
    ASSERT_NE(voice->SonidoChannel, nullptr);
    EXPECT_EQ(voice->SonidoChannel->positionMs(), 500);
    Play(29);
    EXPECT_TRUE(voice->PlayingSound);
    Play();  // the resumed sound ends the line
    EXPECT_FALSE(voice->PlayingSound);
    EXPECT_TRUE(voice->IsDialogFinished("HOLA"));
}

TEST_F(VoiceTest, ALinePausedInASilenceResumesWithTheMouthStill) {
    voice->AddDialog("HOLA", {300});
    voice->Speak("HOLA", 0);
    Play(8);  // 400 ms: silent since 300
    ASSERT_FALSE(mouth->isPlaying());
    PauseVoices();
    ResumeVoices();
    EXPECT_FALSE(mouth->isPlaying());
    EXPECT_TRUE(voice->PlayingSound);
}

TEST_F(VoiceTest, ALineGoesOnToItsEndAfterItsSceneWasLeft) {
    voice->AddDialog("HOLA", {});
    objTask* task = Add(Flow("ESPERA"), "E", "DUMMY");
    task->State = TASK_RUNNING;
    voice->Task = task;
    voice->Speak("HOLA", 0);
    Play(5);
    objScene other("OTRO", fixtures::MakeClip("mcOtro"), "");  // the player went to another room
    engine().curScene = &other;
    Play(40);
    EXPECT_EQ(voice->CurDialog, nullptr);
    EXPECT_EQ(task->State, TASK_FINISHED);
    engine().curScene = room;
}

TEST_F(VoiceTest, AGestureOnAClipThatStoppedOnItsOwnGoesOn) {
    objGesture* eyes = voice->GestoOjo;
    ASSERT_EQ(eyes->mc.get(), doc.root->getChildByName("mcCuartoPrueba")->asContainer()
                                  ->getChildByName("mcLoro")->asContainer()->getChildByName("mcOjos"));
    eyes->Start(eyes->mc, 0, 0);  // waits exactly one frame
    eyes->ProcessFrame();
    eyes->ProcessFrame();  // plays
    EXPECT_TRUE(eyes->mc->isPlaying());
    eyes->mc->gotoAndStop(3);  // its own script stops it on its last frame
    eyes->ProcessFrame();
    EXPECT_EQ(eyes->CurFrames, 1);  // a new wait was drawn
    EXPECT_EQ(eyes->WaitFrames, 1);
}

TEST_F(VoiceTest, ArmsMoveOnlyWhenAnimatedAndTheEyesAlsoBetweenLines) {
    rt::Container* parrot = doc.root->getChildByName("mcCuartoPrueba")->asContainer()->getChildByName("mcLoro")->asContainer();
    rt::Clip* right = fixtures::AddClip(parrot, "mcAlaDer", 3);
    rt::Clip* left = fixtures::AddClip(parrot, "mcAlaIzq", 3);
    rt::Clip* eyes = parrot->getChildByName("mcOjos")->asClip();
    for (bool animate : {false, true}) {
        SCOPED_TRACE(animate);
        objVoice* v = speaker->CreateVoice();
        v->AnimateArms = animate;
        v->SetMovies("mcCuartoPrueba.mcLoro.mcOjos", "mcCuartoPrueba.mcLoro.mcBoca", "mcCuartoPrueba.mcLoro.mcAlaDer",
                     "mcCuartoPrueba.mcLoro.mcAlaIzq");
        v->AddDialog("LARGO", {});
        v->Speak("LARGO", 0);
        bool armsMoved = false, eyesMoved = false;
        for (int frame = 0; frame < 120; ++frame) {
            doc.Tick();
            v->ProcessFrame();
            armsMoved = armsMoved || right->currentFrame() != 1 || left->currentFrame() != 1;
        }
        EXPECT_EQ(armsMoved, animate);
        v->CancelDialog();
        for (int frame = 0; frame < 80 && !eyesMoved; ++frame) {  // between lines the eyes still gesture
            doc.Tick();
            v->ProcessFrame();
            eyesMoved = eyes->currentFrame() != 1;
        }
        EXPECT_TRUE(eyesMoved);
        right->gotoAndStop(1);
        left->gotoAndStop(1);
    }
}

TEST_F(VoiceTest, AVoicedLineKeepsItsTextUpUntilTheVoiceEnds) {
    voice->AddDialog("LARGO", {});
    objTask* talk = VoicedTalk("Si");
    line->VoiceName = "LARGO";  // 200 frames of sound, far beyond the reading time
    const int t = GetTextDelay("Si");
    ASSERT_LT(t + 5, 200);
    InitTasks(talk->ParentFlow);
    Play(1);
    EXPECT_EQ(line->Voice, voice);
    EXPECT_TRUE(voice->PlayingSound);
    EXPECT_TRUE(PopUpVisible());
    Play(t + 10);
    EXPECT_TRUE(PopUpVisible());
    EXPECT_NE(talk->State, TASK_FINISHED);
    Play(200);
    EXPECT_FALSE(PopUpVisible());
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(voice->State, objVoice::VOICE_STOPPED);
}

TEST_F(VoiceTest, WithoutAudioAVoicedLineEndsByItsReadingTime) {
    engine().AudioDetected = false;
    voice->AddDialog("HOLA", {});
    objTask* talk = VoicedTalk("Hola");
    InitTasks(talk->ParentFlow);
    Play(GetTextDelay("Hola") + 8);
    EXPECT_EQ(talk->State, TASK_FINISHED);
}

TEST_F(VoiceTest, APressThatSkipsTheLineCancelsItsVoice) {
    voice->AddDialog("HOLA", {});
    objTask* talk = VoicedTalk();
    InitTasks(talk->ParentFlow);
    Play(3 + kFramesBeforePressCloses);  // past the line's first moment, which takes no press
    ASSERT_TRUE(voice->PlayingSound);
    SkipSpokenLineOnPress();
    EXPECT_EQ(voice->CurDialog, nullptr);
    EXPECT_FALSE(voice->PlayingSound);
    EXPECT_EQ(Mixer().playingCount(), 0);
    EXPECT_TRUE(voice->IsDialogFinished("HOLA"));
    Play(2);
    EXPECT_EQ(talk->State, TASK_FINISHED);
}

TEST_F(VoiceTest, AStalledVoiceIsCancelledAfterTwentyFiveFramesPastTheLine) {
    auto mixer = std::make_shared<StalledMixer>();
    rt::services().sound = mixer;
    voice->AddDialog("HOLA", {});
    objTask* talk = VoicedTalk("Si");
    InitTasks(talk->ParentFlow);
    const int over = GetTextDelay("Si") + 5;  // the line's time and pause
    Play(over + 2);
    EXPECT_NE(voice->CurDialog, nullptr);
    Play(24);
    EXPECT_NE(voice->CurDialog, nullptr);
    Play(3);
    EXPECT_EQ(voice->CurDialog, nullptr);
    EXPECT_TRUE(mixer->last->stopped);
    Play(2);
    EXPECT_EQ(talk->State, TASK_FINISHED);
}

}  // namespace
