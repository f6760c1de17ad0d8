// Flow-control tasks: LUNCHER, DELAY, GOTO_FLOW, FREE_FLOW, FINISH_MAIN_FLOW, WAIT_FOR_ACTION, FLOW_MESSAGE.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::FlowTest;

class FlowControlTest : public FlowTest {
protected:
    // The units go in as the task's value and count 15 frames each: "2" gives a TotalFramesDelay
    // of 30, "1" gives 15. An empty `after` leaves the task without START as a parent, so
    // InitTasks does not start it and the test launches it by hand with PerformTask.
    objTask* Delay(objFriend* flow, const std::string& id, const std::string& units, const std::string& target,
                   const std::string& after = "START") {
        objTask* t = Add(flow, id, "DELAY", "", units, after);
        t->ItemName = "DELAY_CUARTO_PRUEBA";
        t->FriendToLunch = target;
        return t;
    }
};

// HIJO has two parents, L and OTRO, and FIN is tied to L only as a finish parent. OTRO has no
// parent of its own and stays READY throughout, so HIJO can only be RUNNING if the LUNCHER starts
// its children without looking at their other parents.
TEST_F(FlowControlTest, LuncherStartsItsChildrenAtOnceWhateverTheirOtherParents) {
    objFriend* flow = Flow("TOQUE");
    objTask* l = Add(flow, "L", "LUNCHER");
    objTask* other = Add(flow, "OTRO", "DATA", "", "", "");
    objTask* child = Add(flow, "HIJO", "DATA", "", "", "L");
    child->AddParent("OTRO");
    objTask* byFinish = Add(flow, "FIN", "DATA", "", "", "");
    byFinish->AddFinishParent("L");
    Prepare(flow);
    InitTasks(flow);
    EXPECT_EQ(l->State, TASK_FINISHED);
    EXPECT_EQ(child->State, TASK_RUNNING);
    EXPECT_EQ(byFinish->State, TASK_RUNNING);
    EXPECT_EQ(other->State, TASK_READY);
}

// Only one flow can wait at a time: FriendToLunch, curFramesDelay and TotalFramesDelay belong to
// the engine, not to the task. A second DELAY therefore overwrites all three, and the first flow
// loses its turn.
TEST_F(FlowControlTest, SecondDelayReplacesTheWaitingFlowAndRestartsTheCount) {
    objFriend* first = Flow("DELAY_1", delays);
    Add(first, "A", "DATA");
    objFriend* second = Flow("DELAY_2", delays);
    Add(second, "B", "DATA");
    objFriend* flow = Flow("TOQUE");
    objTask* d1 = Delay(flow, "D1", "2", "DELAY_1");
    objTask* d2 = Delay(flow, "D2", "1", "DELAY_2", "");
    // K follows D1 and, being a DATA task, holds TOQUE open while the frames below are counted.
    objTask* keep = Add(flow, "K", "DATA", "", "", "D1");
    Prepare(flow);
    InitTasks(flow);
    EXPECT_EQ(engine().FriendToLunch, first);
    EXPECT_EQ(engine().TotalFramesDelay, 30);
    // Four frames are far short of the 30 that D1 asked for, so DELAY_1 is still waiting when D2
    // takes its place.
    Frame(4);
    EXPECT_EQ(engine().curFramesDelay, 4);
    d2->PerformTask();
    EXPECT_EQ(engine().FriendToLunch, second);
    EXPECT_EQ(engine().curFramesDelay, 0);
    EXPECT_EQ(engine().TotalFramesDelay, 15);
    (void)d1;
    (void)keep;
}

// LaunchNow starts the named flow beside the others and leaves the waiting flow in FriendToLunch.
// The two counters are shared, though: D2's own 0 units replace the 30 frames D1 had set, and the
// frames already counted go back to 0.
TEST_F(FlowControlTest, DelayLaunchedNowRunsAsAFreeFlowAndResetsTheCount) {
    objFriend* waiting = Flow("DELAY_1", delays);
    Add(waiting, "A", "DATA");
    objFriend* now = Flow("DELAY_AHORA", delays);
    objTask* n = Add(now, "N", "DATA");
    objFriend* flow = Flow("TOQUE");
    Delay(flow, "D1", "2", "DELAY_1");
    objTask* d2 = Delay(flow, "D2", "0", "DELAY_AHORA", "");
    d2->LaunchNow = true;
    InitTasks(flow);
    // Set by hand to a value other than 0, so that the reset shows.
    engine().curFramesDelay = 7;
    d2->PerformTask();
    EXPECT_EQ(engine().FriendToLunch, waiting);
    EXPECT_EQ(n->State, TASK_RUNNING);
    EXPECT_TRUE(IsFreeFlowRunning(now));
    EXPECT_EQ(engine().curFramesDelay, 0);
    EXPECT_EQ(engine().TotalFramesDelay, 0);
}

TEST_F(FlowControlTest, DelayWithAMissingItemOrFlowIsLoggedAndFinishes) {
    objFriend* flow = Flow("TOQUE");
    objTask* noFlow = Delay(flow, "D1", "1", "NO_EXISTE");
    objTask* noItem = Delay(flow, "D2", "1", "DELAY_1", "");
    // D2 fails one step earlier than D1: its item is not there, so the message names the item and
    // not the flow. Both tasks still finish, which lets their flow go on, and no flow is left
    // waiting.
    noItem->ItemName = "NADIE";
    InitTasks(flow);
    noItem->PerformTask();
    EXPECT_EQ(noFlow->State, TASK_FINISHED);
    EXPECT_EQ(noItem->State, TASK_FINISHED);
    EXPECT_EQ(engine().FriendToLunch, nullptr);
    EXPECT_TRUE(Logged("FATAL ERROR .....No se encontró el Flujo: NO_EXISTE para el item: DELAY_CUARTO_PRUEBA!"));
    EXPECT_TRUE(Logged("FATAL ERROR .....No se encontró el item: NADIE!"));
}

// The target is handed over when the DELAY runs, not when the delayed flow starts: no frame is
// played between InitTasks and the check.
TEST_F(FlowControlTest, DelayTakesTheTargetOfTheRunningMainFlow) {
    objFriend* next = Flow("DELAY_1", delays);
    Add(next, "A", "DATA");
    objFriend* flow = Flow("TOQUE");
    flow->TargetItem = caja;
    Delay(flow, "D", "0", "DELAY_1");
    InitTasks(flow);
    EXPECT_EQ(next->TargetItem, caja);
}

TEST_F(FlowControlTest, GotoFlowEndsItsFlowAndStartsTheTarget) {
    objItem* puerta = Item("PUERTA");
    objFriend* target = Flow("ABRIR", puerta);
    objTask* root = Add(target, "R", "DATA");
    // M has no parent, so nothing but its name in StartTaskName can start it. R hangs on START and
    // must stay READY, since the flow is entered past it.
    objTask* middle = Add(target, "M", "DATA", "", "", "");
    objFriend* flow = Flow("TOQUE");
    objTask* go = Add(flow, "G", "GOTO_FLOW");
    // The names are given in small letters on purpose. The task turns them into capitals before
    // the lookup and keeps the result in its own field, as the first check below shows.
    go->TargetItemName = "puerta";
    go->TargetFlowName = "abrir";
    go->StartTaskName = "M";
    InitTasks(flow);
    EXPECT_EQ(go->TargetItemName, "PUERTA");
    EXPECT_EQ(flow->State, 0);
    EXPECT_EQ(engine().curFlowFriend, target);
    EXPECT_EQ(middle->State, TASK_RUNNING);
    EXPECT_EQ(root->State, TASK_READY);
}

// A flow entered at a named task that is itself a GOTO_FLOW: the flow it goes to is the one that runs.
TEST_F(FlowControlTest, GotoFlowAtTheStartNameOfAFlowLeavesTheNewerFlowRunning) {
    objItem* puerta = Item("PUERTA");
    objFriend* target = Flow("ABRIR", puerta);
    objTask* root = Add(target, "R", "DATA");
    objFriend* flow = Flow("TOQUE");
    Add(flow, "A", "DATA");
    objTask* go = Add(flow, "G", "GOTO_FLOW", "", "", "");
    go->TargetItemName = "PUERTA";
    go->TargetFlowName = "ABRIR";
    // The jump happens inside this call: G runs as the entry task, ABRIR becomes the current flow,
    // and only then does InitTasks return for TOQUE. Whatever it still does for TOQUE after that
    // must not make TOQUE current again.
    InitTasks(flow, "G");
    EXPECT_EQ(engine().curFlowFriend, target);
    EXPECT_EQ(flow->State, 0);
    EXPECT_EQ(root->State, TASK_RUNNING);
    // A flow with nothing left to do ends at its second idle pass, so three frames would be enough
    // to lose ABRIR if R did not hold it.
    Frame(3);
    EXPECT_EQ(engine().curFlowFriend, target) << "a DATA task keeps its flow running";
}

TEST_F(FlowControlTest, GotoFlowWithoutStartTaskNameStartsAtStart) {
    objItem* puerta = Item("PUERTA");
    objFriend* target = Flow("ABRIR", puerta);
    objTask* root = Add(target, "R", "DATA");
    objFriend* flow = Flow("TOQUE");
    objTask* go = Add(flow, "G", "GOTO_FLOW");
    go->TargetItemName = "PUERTA";
    go->TargetFlowName = "ABRIR";
    InitTasks(flow);
    EXPECT_EQ(root->State, TASK_RUNNING);
    EXPECT_TRUE(Logged("sin StartTaskName, el flujo ABRIR empieza en START"));
}

// START and END find the side flow by the same pair, the item CAJA and the flow name LADO. B has
// no parent, so it runs only when the test calls it; otherwise it could stop LADO before the first
// checks.
TEST_F(FlowControlTest, FreeFlowStartAndEnd) {
    objFriend* side = Flow("LADO");
    objTask* s = Add(side, "S", "DATA");
    objFriend* flow = Flow("TOQUE");
    objTask* start = Add(flow, "A", "FREE_FLOW", "START");
    start->ItemName = "CAJA";
    start->FriendToLunch = "LADO";
    objTask* end = Add(flow, "B", "FREE_FLOW", "END", "", "");
    end->ItemName = "CAJA";
    end->FriendToLunch = "LADO";
    InitTasks(flow);
    EXPECT_TRUE(IsFreeFlowRunning(side));
    EXPECT_EQ(s->State, TASK_RUNNING);
    end->PerformTask();
    EXPECT_FALSE(IsFreeFlowRunning(side));
    EXPECT_EQ(end->State, TASK_FINISHED);
    end->PerformTask();  // not running: only finishes
    EXPECT_EQ(end->State, TASK_FINISHED);
}

TEST_F(FlowControlTest, FreeFlowOfAMissingItemStopsTheEngine) {
    engine().Started = true;
    objFriend* flow = Flow("TOQUE");
    objTask* start = Add(flow, "A", "FREE_FLOW", "START");
    start->ItemName = "NADIE";
    start->FriendToLunch = "LADO";
    InitTasks(flow);
    EXPECT_EQ(start->State, TASK_FINISHED);
    EXPECT_TRUE(Logged("FATAL ERROR!!!!!!! .... el item : NADIE no está definido"));
}

TEST_F(FlowControlTest, FinishMainFlowFromAFreeFlowStopsTheMainFlow) {
    objFriend* main = Flow("TOQUE");
    Add(main, "A", "DATA");
    objFriend* free = Flow("LIBRE");
    Add(free, "F", "FINISH_MAIN_FLOW");
    InitTasks(main);
    // The empty start value enters the flow at START, and the last argument runs it as a free
    // flow. TOQUE thus stays the current flow until F ends it, and ending it also has to release
    // the mouse.
    InitTasks(free, rt::Value(), nullptr, true);
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_FALSE(engine().MouseBlocked);
}

TEST_F(FlowControlTest, WaitForActionTimesOutAfterItsFrames) {
    objFriend* flow = Flow("TOQUE");
    objTask* w = Add(flow, "W", "WAIT_FOR_ACTION", "", "LLAVE");
    // The limit has to be passed, not just reached: with 5, the task is still stepping after five
    // frames and finishes on the sixth.
    w->MaxWaitForActionFrames = 5;
    InitTasks(flow);
    EXPECT_EQ(w->State, TASK_STEPPING);
    Frame(5);
    EXPECT_EQ(w->State, TASK_STEPPING);
    Frame();
    EXPECT_EQ(w->State, TASK_FINISHED) << "finishes at its sixth step";
    Frame();  // the flow's second idle pass ends it

    // The same flow runs a second time, which is why the first run had to end above. Now the
    // action is there, so a single frame is enough and the limit plays no part.
    InitTasks(flow);
    AddAction("LLAVE");
    Frame();
    EXPECT_EQ(w->State, TASK_FINISHED) << "finishes at the first step that sees the action";
    // The wait only looks at the action and leaves it set, so later tasks can still test for it.
    EXPECT_TRUE(HasAction("LLAVE"));
}

TEST_F(FlowControlTest, FlowMessageChangesTheCaptionInTheCurrentLanguage) {
    objFriend* captioned = Flow("MIRAR");
    captioned->Messages.Set(1, "Una caja");
    captioned->TargetItem = caja;
    objFriend* flow = Flow("TOQUE");
    flow->TargetItem = caja;
    // The value MIRAR names the flow whose caption changes; TOQUE, which runs the task, keeps its
    // own.
    objTask* m = Add(flow, "M", "FLOW_MESSAGE", "CHANGE_MESSAGE", "MIRAR");
    m->NewMessage = "Una caja abierta";
    InitTasks(flow);
    EXPECT_EQ(ToText(captioned->Message()), "Una caja abierta");
    EXPECT_EQ(m->State, TASK_FINISHED);
}

}  // namespace
