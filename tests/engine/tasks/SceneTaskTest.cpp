// SCENE tasks: same-scene changes, switches without a fade, cross-fades and the previous-scene toggle.
#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"

namespace {

// Runs scene tasks in small flows and reads the engine's current and previous scene, the
// visibility and alpha of both clips, and the task state. SetUp adds a second scene beside the
// fixture's room and makes the room current, so a change has somewhere to go and a known place to
// start. Scene changes are watched in two stages: what InitTasks does at once, and what the
// following frames complete. The ambient sound tests skip the scheduler and call PerformTask
// directly, because those tasks finish within the call.
class SceneTaskTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        doc.AddRoom("CUARTO_OTRO", {"mcSilla"});
        // AddRoom gets the scene name, but the clip is found under mcCuartoOtro, so renaming the
        // scene means changing both strings.
        auto* clip = doc.root->getChildByName("mcCuartoOtro");
        other = AddScene("CUARTO_OTRO", std::static_pointer_cast<rt::Clip>(clip->self()), "");
        // Assigning curScene directly runs no scene change, so the room's clip has to be shown by
        // hand.
        engine().curScene = room;
        room->Movie->setVisible(true);
    }

    // Returns the scene task prepared but not started. DESPUES names CAMBIO as its parent, so its
    // state shows whether the flow went on after the change. Prepare comes last because it links
    // parents by name and needs both tasks in the flow.
    objTask* Change(const std::string& name, const std::string& target, const std::string& subtype = "CHANGE") {
        objFriend* flow = Flow(name);
        objTask* t = Add(flow, "CAMBIO", "SCENE", subtype, target);
        Add(flow, "DESPUES", "DUMMY", "", "", "CAMBIO");
        Prepare(flow);
        return t;
    }

    objScene* other = nullptr;
};

TEST_F(SceneTaskTest, AChangeToTheCurrentSceneFinishesAtOnceAndLeavesTheClipsAlone) {
    objTask* t = Change("MISMA", "CUARTO_PRUEBA");
    // Half alpha is a value that neither end of a change leaves behind (0 or 1), so finding it
    // again proves the clip was not touched.
    room->Movie->setAlpha(0.5);
    InitTasks(t->ParentFlow);
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_EQ(engine().curScene, room);
    EXPECT_DOUBLE_EQ(room->Movie->alpha(), 0.5);
    EXPECT_FALSE(other->Movie->visible());
    EXPECT_EQ(engine().SceneChangeTask, nullptr);
}

TEST_F(SceneTaskTest, WithoutAFadeTheClipsSwitchAtOnceAndTheSchedulerFinishes) {
    Engine& e = engine();
    e.FadeScenes = false;
    objTask* t = Change("VAMOS", "CUARTO_OTRO");
    t->WithFade = true;  // the engine-wide switch wins
    InitTasks(t->ParentFlow);
    EXPECT_EQ(e.curScene, other);
    EXPECT_EQ(e.PrevScene, room);
    EXPECT_FALSE(room->Movie->visible());
    EXPECT_EQ(room->Movie->alpha(), 0);
    EXPECT_TRUE(other->Movie->visible());
    EXPECT_EQ(other->Movie->alpha(), 1);
    // Scene and clips have already switched, yet the task still runs and holds SceneChangeTask.
    // The next frame finishes it and the one after that lets DESPUES run.
    EXPECT_EQ(t->State, TASK_RUNNING);
    EXPECT_EQ(e.SceneChangeTask, t);
    Frame();
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_EQ(e.SceneChangeTask, nullptr);
    Frame();
    EXPECT_EQ(t->ParentFlow->FindTask("DESPUES")->State, TASK_FINISHED);
}

TEST_F(SceneTaskTest, ANormalFadeMovesBothAlphasByATenthPerFrame) {
    Engine& e = engine();
    e.FadeScenes = true;
    objTask* t = Change("FUNDE", "CUARTO_OTRO");
    t->WithFade = true;
    InitTasks(t->ParentFlow);
    EXPECT_EQ(other->Movie->alpha(), 0);
    EXPECT_EQ(room->Movie->alpha(), 1);
    // Alpha after frame f is f / 10, compared with a tolerance because sums of 0.1 are not exact
    // in binary. Frame 10 reaches full alpha with the task still running; it takes the eleventh to
    // finish.
    for (int f = 1; f <= 10; ++f) {
        Frame();
        EXPECT_NEAR(other->Movie->alpha(), f / 10.0, 1e-9) << "frame " << f;
        EXPECT_EQ(t->State, TASK_RUNNING);
    }
    Frame();
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_FALSE(room->Movie->visible());
    // The comparison is exact, so a finished fade must leave 1 itself and not a sum that is merely
    // close to it.
    EXPECT_EQ(other->Movie->alpha(), 1);
}

TEST_F(SceneTaskTest, ChangePreviousAlternatesBetweenTwoScenes) {
    Engine& e = engine();
    e.FadeScenes = false;
    objTask* first = Change("IDA", "CUARTO_OTRO");
    InitTasks(first->ParentFlow);
    Frame(4);
    // The expected order below holds only when the toggle starts from the other scene with the
    // room as the previous one.
    ASSERT_EQ(e.curScene, other);
    objTask* back = Change("VUELTA", "", "CHANGE_PREVIOUS");
    // The same task is started three times. Each start goes to the scene left last, so the
    // sequence is room, other, room, and four frames let one change finish before the next begins.
    for (objScene* expected : {room, other, room}) {
        InitTasks(back->ParentFlow);
        EXPECT_EQ(e.curScene, expected);
        Frame(4);
        EXPECT_EQ(back->State, TASK_FINISHED);
        EXPECT_TRUE(expected->Movie->visible());
    }
}

TEST_F(SceneTaskTest, AnUnknownTargetStopsTheFlowsWithAFatalLine) {
    objTask* t = Change("MAL", "CUARTO_NINGUNO");
    InitTasks(t->ParentFlow);
    EXPECT_TRUE(Logged("FATAL ERROR: La escena: CUARTO_NINGUNO no está registrada"));
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_EQ(engine().curScene, room);
}

TEST_F(SceneTaskTest, ChangeSoundOnAnotherSceneOnlyStoresItsAmbientSound) {
    objTask* t = Add(Flow("MUSICA"), "M", "SCENE", "CHANGE_SOUND", "CUARTO_OTRO");
    t->SoundID = "fondo_nuevo";
    t->PerformTask();
    EXPECT_EQ(other->AmbientalSound, "fondo_nuevo");
    EXPECT_EQ(room->AmbientalSound, "");
    EXPECT_FALSE(engine().PlayingSceneMusic);
    EXPECT_EQ(t->State, TASK_FINISHED);
}

// On the current scene the new sound plays at once and becomes the room's own; RESUME_SOUND then brings back
// the room's loop after something stopped it.
TEST_F(SceneTaskTest, ChangeSoundOnTheCurrentScenePlaysItAndResumeBringsTheLoopBack) {
    Engine& e = engine();
    // This test expects music to start, so sound is enabled in the document first.
    document().SoundDisabled = false;
    room->AmbientalSound = e.PrevAmbSound = "fondo_viejo";
    objTask* change = Add(Flow("MUSICA"), "M", "SCENE", "CHANGE_SOUND", "CUARTO_PRUEBA");
    change->SoundID = "fondo_nuevo";
    change->PerformTask();
    EXPECT_EQ(change->State, TASK_FINISHED);
    EXPECT_EQ(room->AmbientalSound, "fondo_nuevo");
    EXPECT_EQ(e.PrevAmbSound, "fondo_nuevo");
    EXPECT_TRUE(e.PlayingSceneMusic);
    EXPECT_EQ(other->AmbientalSound, "");

    room->StopAmbientalSound();
    // If the flag were still set here, finding it true after RESUME_SOUND would prove nothing.
    ASSERT_FALSE(e.PlayingSceneMusic);
    objTask* resume = Add(Flow("VUELVE"), "R", "SCENE", "RESUME_SOUND", "");
    resume->PerformTask();
    EXPECT_EQ(resume->State, TASK_FINISHED);
    EXPECT_TRUE(e.PlayingSceneMusic) << "the same loop is started again, not skipped as already playing";
    EXPECT_EQ(e.PrevAmbSound, "fondo_nuevo");
}

}  // namespace
