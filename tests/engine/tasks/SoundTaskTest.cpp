// SOUND tasks on the virtual mixer: NO_WAIT, ASYNC with loops, STOP by name, the stall watchdog, and
// pause and resume.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/SoundTask.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/FlowFixture.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "tests/platform/ServicesTestSupport.h"

namespace {

// Plays sound tasks on a virtual mixer that moves only when the stage ticks, so lengths can be
// counted in frames. Play ticks the stage and then runs the scheduler, while a bare Frame runs the
// scheduler alone and leaves the sounds standing still. Each test compares the task's State with
// its PlayingSound flag, its channel or the mixer's list of playing sounds, since a task may
// finish before its sound does.
class SoundTaskTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine().AudioDetected = true;
    }

    // SoundID and SoundLoops are filled in after Add, so they must be set before the task is
    // started. The id S appears in the watchdog's log line, which one test matches.
    objTask* Sound(const std::string& flowName, const std::string& subtype, const std::string& sound, int loops = 1) {
        objFriend* flow = Flow(flowName);
        objTask* t = Add(flow, "S", "SOUND", subtype);
        t->SoundID = sound;
        t->SoundLoops = loops;
        Add(flow, "LUEGO", "DUMMY", "", "", "S");
        Prepare(flow);
        return t;
    }

    // One played frame: the stage advances the mixer and delivers completions, then the scheduler runs.
    void Play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // With the two calls swapped, the scheduler would see a completion one frame later and
            // the frame counts in the tests would shift.
            doc.Tick();
            Frame();
        }
    }

    // The cast is unchecked and holds only while the installed sound service is the virtual mixer.
    rt::VirtualMixer& Mixer() { return static_cast<rt::VirtualMixer&>(*rt::services().sound); }

    // 20 frames per second: a 1000 ms sound lasts 20 frames.
    rt::testing::SoundLibrary sounds{{{"golpe", 1000}, {"musica", 1000}}};
};

TEST_F(SoundTaskTest, NoWaitFinishesAtOnceWhileTheSoundPlaysOn) {
    objTask* t = Sound("GOLPE", "NO_WAIT", "golpe");
    InitTasks(t->ParentFlow);
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_TRUE(t->PlayingSound);
    EXPECT_EQ(Mixer().playingCount(), 1);
    // The sound lasts 20 frames; the 21st leaves room for its completion to be delivered, which
    // clears the flag and the channel.
    Play(21);
    EXPECT_FALSE(t->PlayingSound);
    EXPECT_EQ(t->SonidoChannel, nullptr);
}

TEST_F(SoundTaskTest, AnUnknownSoundIsNotMarkedPlayingAndFinishes) {
    // ASYNC matters most here: a task waiting for a sound that never started would otherwise hold
    // up its flow for good.
    for (const char* sub : {"NO_WAIT", "ASYNC"}) {
        SCOPED_TRACE(sub);
        objTask* t = Sound(std::string("MUDO_") + sub, sub, "no_existe");
        t->PerformTask();
        EXPECT_EQ(t->State, TASK_FINISHED);
        EXPECT_FALSE(t->PlayingSound);
        EXPECT_TRUE(Logged("CRITICAL ERROR: No se pudo lanzar el sonido: no_existe"));
    }
}

TEST_F(SoundTaskTest, AsyncWaitsForItsLastLoop) {
    objTask* t = Sound("TRES", "ASYNC", "golpe", 3);
    InitTasks(t->ParentFlow);
    EXPECT_EQ(t->State, TASK_RUNNING);
    // Three loops of 20 frames make 60, so after 59 the last loop is still playing.
    Play(59);
    EXPECT_EQ(t->State, TASK_RUNNING);
    Play(2);  // the completion of the third loop arrives in the next step 1
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_FALSE(t->PlayingSound);
}

TEST_F(SoundTaskTest, StopEndsTheSoundsOfThatNameOnly) {
    objTask* golpe = Sound("A", "ASYNC", "golpe");
    objTask* musica = Sound("B", "NO_WAIT", "musica");
    golpe->PerformTask();
    musica->PerformTask();
    objTask* stop = Add(Flow("PARA"), "P", "SOUND", "STOP");
    stop->SoundID = "golpe";
    // The stop task sits in a third flow and picks its targets by SoundID. Ending an ASYNC sound
    // this way also finishes its task, so a flow waiting on it can continue.
    stop->PerformTask();
    EXPECT_EQ(golpe->State, TASK_FINISHED);
    EXPECT_FALSE(golpe->PlayingSound);
    EXPECT_TRUE(musica->PlayingSound);
    EXPECT_EQ(Mixer().playingSounds(), std::vector<std::string>{"musica"});
    EXPECT_EQ(stop->State, TASK_FINISHED);
}

TEST_F(SoundTaskTest, TheWatchdogEndsAStalledAsyncSoundAtTheFiftySecondCheck) {
    objTask* t = Sound("ATASCADO", "ASYNC", "golpe");
    InitTasks(t->ParentFlow);
    // Frames of the scheduler only: the mixer does not advance, so the position never changes.
    Frame(51);
    EXPECT_EQ(t->State, TASK_RUNNING);
    EXPECT_EQ(t->SoundStallFrames, 50);
    // After 51 scheduler frames the stall count stands at 50 and the task still runs. The 52nd
    // ends the task and takes its sound off the mixer.
    Frame();
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_TRUE(Logged("Terminamos sonido asincrono: S  a la fuerza"));
    EXPECT_EQ(Mixer().playingCount(), 0);
}

TEST_F(SoundTaskTest, ResumeReplaysFromThePositionWithOneLoopAndFromTheStartWithSeveral) {
    for (int loops : {1, 2}) {
        SCOPED_TRACE(loops);
        // gtest has already called SetUp once; repeating it sets the fixture up again before each
        // loop count is tried.
        SetUp();
        objTask* t = Sound("PAUSA", "ASYNC", "golpe", loops);
        InitTasks(t->ParentFlow);
        Play(10);
        PauseSoundTasks();
        // Ten frames of 50 ms give 500. The pause drops the channel but leaves PlayingSound set,
        // which marks the task for ResumeSoundTasks.
        EXPECT_NEAR(t->PlayingSoundPosition, 500, 1e-6);
        EXPECT_EQ(t->SonidoChannel, nullptr);
        EXPECT_TRUE(t->PlayingSound);
        ResumeSoundTasks();
        ASSERT_NE(t->SonidoChannel, nullptr);
        EXPECT_NEAR(t->SonidoChannel->positionMs(), loops == 1 ? 500 : 0, 1e-6);
        // One loop: the rest (10 frames); two loops from the start: 40 frames.
        const int rest = loops == 1 ? 10 : 40;
        // With one loop this is 9 frames and with two it is 39, each one short of the end. Two
        // more frames cover the end and the delivery of the completion.
        Play(rest - 1);
        EXPECT_EQ(t->State, TASK_RUNNING);
        Play(2);
        EXPECT_EQ(t->State, TASK_FINISHED);
    }
}

TEST_F(SoundTaskTest, StopAllSoundsClearsThePlayingStateSoResumeDoesNotReplay) {
    objTask* t = Sound("TODO", "NO_WAIT", "golpe");
    t->PerformTask();
    StopAllSounds();
    EXPECT_FALSE(t->PlayingSound);
    ResumeSoundTasks();
    EXPECT_EQ(Mixer().playingCount(), 0);
}

TEST_F(SoundTaskTest, MutedWaitIsRecomputedOnEveryRunAndDropsOnceSoundWorks) {
    engine().AudioDetected = false;
    objTask* t = Sound("SIN_AUDIO", "NO_WAIT", "golpe");
    t->WaitFramesAtEndDesign = 2;
    t->WaitFramesAtEnd = 2;
    t->MutedWaitFrames = 5;
    t->PerformTask();
    t->PerformTask();
    // The wait is built from the design value each time, 2 + 5 = 7, so a second run does not add
    // up to 12. With audio back it returns to 2.
    EXPECT_EQ(t->WaitFramesAtEnd, 7);
    engine().AudioDetected = true;
    t->PerformTask();
    EXPECT_EQ(t->WaitFramesAtEnd, 2);
}

}  // namespace
