// The text, dialogue, screen and menu tasks as flows run them: PANEL with its subtypes, TALK beside a
// panel text, SCREEN with its steps and END, MENUINV and XFILESTEXT.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

// Runs text tasks together with the presentation steps that the main loop places around the
// scheduler. Texts of the main flow appear in mcPopUp and those of free flows in mcPopUp2, each
// with delay counters of its own, so both can be open at once. SetUp brings the counters to rest
// and supplies the dialog window and manager; Run then repeats one frame's steps in order.
// Starting a flow already performs its first tasks, so some checks need no frame at all.
class TextTasksTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // One past the delay means that no text is waiting: Run counts up only while curDelayTexto
        // is below curDelay.
        engine().curDelayTexto = engine().curDelay + 1;
        engine().curDelayTextoFreeFlow = engine().curDelayFreeFlow + 1;
        SetDialogWindow(std::static_pointer_cast<rt::Clip>(doc.Child("mcDialogWindow")->self()));
        CreateDialogManager();
    }
    // Frames in the main loop's order of the steps that matter here.
    void Run(int frames = 1) {
        Engine& e = engine();
        for (int i = 0; i < frames; ++i) {
            // While a dialogue runs, its timer takes the place of the panel's count, so the panel
            // delay stands still.
            if (e.DialogTask) DialogTimerTick();
            else if (doc.Child("mcPopUp")->visible() && e.PanelTask && e.curDelayTexto < e.curDelay) ++e.curDelayTexto;
            Frame();
            // Dialogues are processed after the scheduler, so a TALK started in this frame can
            // show its line in the same frame. The TALK test allows just one frame for that.
            ProcessDialogs();
            CheckPanelDelay();
        }
    }
    objTask* Task(objFriend* flow, const std::string& id, const std::string& type, const rt::Value& subtype,
                  const rt::Value& val, const std::string& after = "START") {
        return Add(flow, id, type, subtype, val, after);
    }
};

TEST_F(TextTasksTest, PanelCancelClosesTheRunningTextAndTheFlowGoesOn) {
    objFriend* flow = Flow("HABLA");
    objTask* panel = Task(flow, "P1", "PANEL", 100, "hola");
    objFriend* other = Flow("CALLA");
    objTask* cancel = Task(other, "C1", "PANEL", "CANCEL", "");
    Prepare(flow);
    Prepare(other);
    InitTasks(flow, rt::Value(), nullptr, true);
    EXPECT_TRUE(doc.Child("mcPopUp2")->visible());
    // The cancel comes from a different free flow and needs no frame: the panel it closes finishes
    // together with the cancel itself.
    InitTasks(other, rt::Value(), nullptr, true);
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_EQ(cancel->State, TASK_FINISHED);
    EXPECT_FALSE(doc.Child("mcPopUp2")->visible());
}

TEST_F(TextTasksTest, PanelOfAMissingSpeakerPoolOrTextDoesNotHangItsFlow) {
    objFriend* flow = Flow("HABLA");
    // No delay, no text and an unknown comment source leave the panel nothing to show. It still
    // has to finish, or D1 would never run and the flow would stay current.
    objTask* panel = Task(flow, "P1", "PANEL", 0, "");
    panel->CommentSource = "NINGUNO";
    Task(flow, "D1", "DUMMY", "", "", "P1");
    Prepare(flow);
    InitTasks(flow);
    Run(4);
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_EQ(engine().curFlowFriend, nullptr);
}

TEST_F(TextTasksTest, TalkFinishesTheMainPanelButLeavesTheFreeOne) {
    auto block = std::make_shared<objBlock>("B1", "CAJA", "", "B");
    block->Texto = "linea";
    block->FinishDialog = true;
    AddBlock(block);
    objFriend* side = Flow("LIBRE");
    objTask* sidePanel = Task(side, "P1", "PANEL", 200, "libre");
    objFriend* flow = Flow("HABLA");
    Task(flow, "D0", "DUMMY", "", "");
    // The panel and the talk both wait on D0 and start in the order they were added. A delay of
    // 200 cannot run out in the single frame below, so a finished panel was ended by the TALK.
    objTask* panel = Task(flow, "P1", "PANEL", 200, "antes", "D0");
    objTask* talk = Task(flow, "T1", "TALK", "", "B1", "D0");  // starts right after the panel
    Prepare(side);
    Prepare(flow);
    InitTasks(side, rt::Value(), nullptr, true);
    InitTasks(flow);
    Run();
    EXPECT_EQ(engine().DialogTask, talk);
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_NE(sidePanel->State, TASK_FINISHED);
    EXPECT_TRUE(doc.Child("mcPopUp2")->visible());
    EXPECT_EQ(doc.Child("mcPopUp")->getChildByName("txtPopUp")->asTextField()->text(), "linea");
}

TEST_F(TextTasksTest, ScreenFramesFinishAtTheFourthStepAndEndClosesTheScreen) {
    rt::Clip* screen = fixtures::AddClip(doc.root.get(), "mcPantalla");
    // Hidden first, so that finding it visible later proves a SCREEN task showed it.
    screen->setVisible(false);
    objFriend* flow = Flow("PANTALLA");
    objTask* timed = Task(flow, "S1", "SCREEN", "", "");
    timed->MovieName = "mcPantalla";
    timed->ScreenFrames = 3;
    Prepare(flow);
    InitTasks(flow, rt::Value(), nullptr, true);
    EXPECT_EQ(timed->State, TASK_STEPPING);
    // ScreenFrames is 3, but three steps only use up the count; the fourth finishes the task and
    // hides the clip.
    Run(3);
    EXPECT_NE(timed->State, TASK_FINISHED);
    Run();
    EXPECT_EQ(timed->State, TASK_FINISHED);
    EXPECT_FALSE(screen->visible());

    objFriend* show = Flow("MUESTRA");
    objTask* waiting = Task(show, "S1", "SCREEN", "START", "");
    waiting->MovieName = "mcPantalla";
    objFriend* close = Flow("CIERRA");
    // END names no clip. It closes whatever screen is open, here the one that the other flow
    // shows.
    objTask* end = Task(close, "S1", "SCREEN", "END", "");
    Prepare(show);
    Prepare(close);
    InitTasks(show, rt::Value(), nullptr, true);
    EXPECT_TRUE(screen->visible());
    InitTasks(close, rt::Value(), nullptr, true);
    EXPECT_EQ(end->State, TASK_FINISHED);
    EXPECT_FALSE(screen->visible());
    EXPECT_EQ(engine().ScreenTask, nullptr);
    EXPECT_NE(waiting->State, TASK_FINISHED);  // END only closes the screen
}

TEST_F(TextTasksTest, XFilesTextTypesHoldsFadesAndFinishes) {
    rt::Clip* box = fixtures::AddClip(doc.root.get(), "mcXFiles");
    auto field = rt::makeTextField();
    field->setName("txtTexto");
    box->addChild(field);
    box->setVisible(false);
    objFriend* flow = Flow("TEXTO");
    objTask* task = Task(flow, "X1", "XFILESTEXT", "", "abc");
    Prepare(flow);
    InitTasks(flow, rt::Value(), nullptr, true);
    EXPECT_TRUE(box->visible());
    // The box is visible from the start but fully transparent; the typing steps bring it to full
    // alpha.
    EXPECT_EQ(box->alpha(), 0);
    // For abc this is 1 + 3 = 4 steps. With 40 held, 10 fading and one last step to finish, the
    // task takes 55 frames.
    Run(4);  // 1 + n steps type the text
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(box->alpha(), 1);
    Run(40);  // held
    EXPECT_EQ(box->alpha(), 1);
    Run(10);  // faded in steps of 0.1
    // The comparison is exact, so the fade has to end on 0 itself and not on a rounding remainder.
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_NE(task->State, TASK_FINISHED);
    Run();
    EXPECT_EQ(task->State, TASK_FINISHED);
    EXPECT_FALSE(box->visible());
}

}  // namespace
