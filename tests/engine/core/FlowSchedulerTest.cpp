// The flow scheduler: main, free and delayed flows, the start rules of the per-frame pass, the end of a
// flow after two idle passes, stopping tasks and the item restriction's exemption list.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::FlowTest;

// In these tests a DUMMY task finishes as soon as it starts, while a DATA task runs until
// something finishes it, which keeps its flow alive. Flow without an item attaches the flow to
// caja, and Add without a parent makes a START task; an empty parent text means the task is not a
// start task.
class FlowsTest : public FlowTest {};

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// conFinalizado counts the passes in which the flow had nothing running. The DUMMY task is already
// finished when InitTasks returns, so the first frame raises the count to 1 and the second to 2,
// which ends the flow and releases the pointer.
TEST_F(FlowsTest, FlowWhoseStartTaskFinishesAtOnceEndsInTheSecondPass) {
    objFriend* flow = Flow("TOQUE");
    Add(flow, "A", "DUMMY");
    InitTasks(flow);
    EXPECT_EQ(engine().curFlowFriend, flow);
    EXPECT_TRUE(engine().MouseBlocked);
    EXPECT_EQ(flow->conFinalizado, 0);
    Frame();
    EXPECT_EQ(flow->conFinalizado, 1);
    EXPECT_EQ(engine().curFlowFriend, flow);
    Frame();
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_FALSE(engine().MouseBlocked);
    EXPECT_EQ(flow->State, 0);
    EXPECT_EQ(flow->conFinalizado, 2);
}

// The second request is not queued: its task stays ready, and the caller would have to ask again
// once the main slot is free.
TEST_F(FlowsTest, SecondMainFlowRequestInOneFrameIsLoggedAndDropped) {
    objFriend* first = Flow("TOQUE");
    Add(first, "A", "DATA");
    objFriend* second = Flow("OTRO");
    objTask* b = Add(second, "B", "DATA");
    InitTasks(first);
    InitTasks(second);
    EXPECT_EQ(engine().curFlowFriend, first);
    EXPECT_EQ(b->State, TASK_READY);
    EXPECT_TRUE(Logged("Hay un main flow en curso, salimos y dejamos que se cumplan las tareas del flow actual: TOQUE"));
}

TEST_F(FlowsTest, FreeFlowRunsBesideTheMainFlowWhichKeepsThePointerBlock) {
    objFriend* main = Flow("TOQUE");
    Add(main, "A", "DATA");
    objFriend* free = Flow("LIBRE");
    Add(free, "F", "DUMMY");
    InitTasks(main);
    // The last argument starts the flow as a free one, which is why it is accepted although the
    // main slot is taken.
    InitTasks(free, rt::Value(), nullptr, true);
    EXPECT_EQ(engine().nFreeFlows, 1);
    EXPECT_TRUE(free->FreeFlow);
    Frame(2);
    EXPECT_EQ(engine().nFreeFlows, 0) << "the free flow ended after two idle passes";
    EXPECT_EQ(engine().curFlowFriend, main);
    EXPECT_TRUE(engine().MouseBlocked);
}

// Both flows are called EVENTO but belong to different items, so a lookup by name would mix them
// up. The list is compared by pointer and counts from 1, so after b is removed, a must be found in
// entry 1.
TEST_F(FlowsTest, FreeFlowsAreToldApartByIdentity) {
    objItem* mesa = Item("MESA");
    objFriend* a = Flow("EVENTO");
    Add(a, "A", "DATA");
    objFriend* b = Flow("EVENTO", mesa);
    Add(b, "B", "DATA");
    InitTasks(a, rt::Value(), nullptr, true);
    EXPECT_FALSE(IsFreeFlowRunning(b));
    InitTasks(b, rt::Value(), nullptr, true);
    InitTasks(a, rt::Value(), nullptr, true);  // a restart is not listed twice
    EXPECT_EQ(engine().nFreeFlows, 2);
    FinishFlow(b);
    ASSERT_EQ(engine().nFreeFlows, 1);
    EXPECT_EQ(engine().FreeFlows[1], a);
}

// The start task is picked by where the flow's target item is. With caja in the inventory, the
// START_INV task runs and the START task is left ready.
TEST_F(FlowsTest, StartInvTaskWhenTheTargetIsInTheInventory) {
    objFriend* flow = Flow("TOQUE");
    objTask* start = Add(flow, "S", "DATA");
    objTask* inv = Add(flow, "I", "DATA", "", "", "START_INV");
    flow->TargetItem = caja;
    caja->InInventory = true;
    InitTasks(flow);
    EXPECT_EQ(inv->State, TASK_RUNNING);
    EXPECT_EQ(start->State, TASK_READY);

    // A flow of the delay holder always starts at START.
    objFriend* delayed = Flow("DELAY_1", delays);
    objTask* dstart = Add(delayed, "S", "DATA");
    Add(delayed, "I", "DATA", "", "", "START_INV");
    delayed->TargetItem = caja;
    // Started as a free flow because the first flow is still the main one; a main request would be
    // dropped before its start task was chosen.
    InitTasks(delayed, rt::Value(), nullptr, true);
    EXPECT_EQ(dstart->State, TASK_RUNNING);
}

// The empty parent text leaves the flow without an entry point. It is ended inside InitTasks, with
// the pointer released, and does not wait for two idle passes.
TEST_F(FlowsTest, FlowWithoutStartTaskIsStoppedAtOnce) {
    objFriend* flow = Flow("TOQUE");
    Add(flow, "X", "DATA", "", "", "");
    InitTasks(flow);
    EXPECT_TRUE(Logged("CRITICAL ERROR!!!!!! NO SE HA DEFINIDO NINGUNA TAREA <START> PARA EL FLUJO: TOQUE"));
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_FALSE(engine().MouseBlocked);
}

TEST_F(FlowsTest, StartRules) {
    // Finish parents: any one suffices. Parents: all of them. Unresolved parents block.
    objFriend* flow = Flow("TOQUE");
    objTask* root = Add(flow, "R", "DATA");
    objTask* p1 = Add(flow, "P1", "DATA", "", "", "");
    objTask* p2 = Add(flow, "P2", "DATA", "", "", "");
    objTask* any = Add(flow, "ANY", "DATA", "", "", "");
    any->AddFinishParent("P1");
    any->AddFinishParent("P2");
    objTask* all = Add(flow, "ALL", "DATA", "", "", "P1");
    all->AddParent("P2");
    objTask* blocked = Add(flow, "BLOCKED", "DATA", "", "", "P1");
    blocked->AddParent("NADIE");
    // Tasks refer to their parents by ID, so Prepare runs after the last task has been added and
    // before the flow starts.
    Prepare(flow);
    InitTasks(flow);
    (void)root;

    // Setting the state directly isolates the start rules from what FinishTask does. P2 alone
    // satisfies ANY but not ALL, which also needs P1. Once P1 is finished too, ALL starts, while
    // BLOCKED keeps waiting because NADIE is not a task of the flow. R is still running, so the
    // flow can't end from idle passes in between.
    p2->State = TASK_FINISHED;
    Frame();
    EXPECT_EQ(any->State, TASK_RUNNING);
    EXPECT_EQ(all->State, TASK_READY);
    p1->State = TASK_FINISHED;
    Frame();
    EXPECT_EQ(all->State, TASK_RUNNING);
    EXPECT_EQ(blocked->State, TASK_READY);
}

TEST_F(FlowsTest, CreationOrderDecidesWhatStartsInTheSamePass) {
    // A child listed after its parent starts in the pass the parent finishes; one listed before starts in the
    // next pass.
    objFriend* flow = Flow("TOQUE");
    objTask* early = Add(flow, "EARLY", "DATA", "", "", "B");
    objTask* a = Add(flow, "A", "DATA");
    objTask* b = Add(flow, "B", "DUMMY", "", "", "A");
    objTask* c = Add(flow, "C", "DUMMY", "", "", "B");
    objTask* d = Add(flow, "D", "DATA", "", "", "C");
    Prepare(flow);
    InitTasks(flow);
    // One pass then walks the tasks in creation order. EARLY is looked at first, while B is
    // unfinished, and is skipped. B starts and finishes at once, which lets C do the same and D
    // start, all in that pass. EARLY gets its turn in the next one.
    a->FinishTask();
    Frame();
    EXPECT_EQ(b->State, TASK_FINISHED);
    EXPECT_EQ(c->State, TASK_FINISHED);
    EXPECT_EQ(d->State, TASK_RUNNING);
    EXPECT_EQ(early->State, TASK_READY);
    Frame();
    EXPECT_EQ(early->State, TASK_RUNNING);
}

TEST_F(FlowsTest, TaskOfAnEndedFlowIsNotStarted) {
    objFriend* flow = Flow("TOQUE");
    objTask* a = Add(flow, "A", "DATA");
    objTask* b = Add(flow, "B", "DATA", "", "", "A");
    Prepare(flow);
    InitTasks(flow, rt::Value(), nullptr, true);
    // Task B meets its start rule once A finishes, so the state of the flow is the one thing left
    // that can hold it back.
    flow->State = 0;  // ended while its task still ran
    a->FinishTask();
    Frame();
    EXPECT_TRUE(Logged("Se iba a lanzar la Tarea B pero el flujo:TOQUE no está activo"));
    EXPECT_EQ(b->State, TASK_READY);
}

TEST_F(FlowsTest, AStartNameStartsThatTaskAndListsTheFlowFirst) {
    objFriend* flow = Flow("TOQUE");
    objTask* root = Add(flow, "A", "DATA");
    objTask* middle = Add(flow, "M", "DUMMY", "", "", "A");
    Add(flow, "N", "DATA", "", "", "M");
    Prepare(flow);
    // A value other than zero is needed here to show that starting by name keeps the counter.
    flow->PassedFrames = 7;
    InitTasks(flow, "M");
    EXPECT_EQ(engine().curFlowFriend, flow);
    EXPECT_EQ(flow->State, 1);
    EXPECT_EQ(flow->PassedFrames, 7) << "not reset for a start name";
    EXPECT_EQ(root->State, TASK_READY);
    EXPECT_EQ(middle->State, TASK_FINISHED);
    // Frees the main slot; otherwise the next InitTasks would be dropped because a flow is still
    // running.
    FinishAllFlows();

    // The flow takes the main slot before the task name is looked up. An unknown name therefore
    // logs a warning but still leaves a current flow, which goes away through the usual idle
    // count.
    InitTasks(flow, "NINGUNA");
    EXPECT_TRUE(Logged("WARNING: el flujo TOQUE no tiene la tarea de inicio: NINGUNA"));
    EXPECT_EQ(engine().curFlowFriend, flow);
    Frame(2);
    EXPECT_EQ(engine().curFlowFriend, nullptr) << "a flow with nothing to run ends after two idle passes";

    objFriend* free = Flow("LIBRE");
    objTask* f = Add(free, "F", "DATA");
    InitTasks(free, "F", nullptr, true);
    EXPECT_TRUE(IsFreeFlowRunning(free));
    EXPECT_TRUE(free->FreeFlow);
    EXPECT_EQ(f->State, TASK_RUNNING);
}

TEST_F(FlowsTest, DelayedFlowDueWhenTheMainFlowEndsStartsInThatSameFrame) {
    objFriend* next = Flow("DELAY_1", delays);
    objTask* n = Add(next, "N", "DATA");
    objFriend* main = Flow("TOQUE");
    objTask* delay = Add(main, "D", "DELAY", "", "0");
    // The item name and the flow name together identify the flow to launch: DELAY_1 on the delay
    // holder.
    delay->ItemName = "DELAY_CUARTO_PRUEBA";
    delay->FriendToLunch = "DELAY_1";
    // A delay of 0 is due at once, but the main slot is taken by the flow that asked for it. The
    // target waits in FriendToLunch until that flow ends.
    InitTasks(main);
    EXPECT_EQ(engine().FriendToLunch, next);
    EXPECT_EQ(engine().curFlowFriend, main);
    Frame();  // first idle pass
    EXPECT_EQ(engine().curFlowFriend, main);
    Frame();  // second idle pass: the main flow ends and the delayed flow starts inside FinishFlow
    EXPECT_EQ(engine().curFlowFriend, next);
    EXPECT_EQ(n->State, TASK_RUNNING);
    EXPECT_EQ(engine().FriendToLunch, nullptr);
    EXPECT_TRUE(engine().MouseBlocked);
}

TEST_F(FlowsTest, DelayedFlowWaitsItsFrames) {
    objFriend* next = Flow("DELAY_1", delays);
    objTask* n = Add(next, "N", "DATA");
    objFriend* free = Flow("LIBRE");
    objTask* delay = Add(free, "D", "DELAY", "", "1");  // 15 frames
    delay->ItemName = "DELAY_CUARTO_PRUEBA";
    delay->FriendToLunch = "DELAY_1";
    // The delay sits in a free flow, so the main slot is empty when the time runs out and the
    // target can start right away as the main flow. With 15 frames to wait, frame 14 must still
    // leave it ready and frame 15 must start it.
    InitTasks(free, rt::Value(), nullptr, true);
    EXPECT_EQ(engine().TotalFramesDelay, 15);
    Frame(14);
    EXPECT_EQ(n->State, TASK_READY);
    Frame();
    EXPECT_EQ(n->State, TASK_RUNNING);
    EXPECT_EQ(engine().curFlowFriend, next);
}

TEST_F(FlowsTest, FinishFlowOfAFreeFlowLeavesTheMainFlowAlone) {
    objFriend* main = Flow("TOQUE");
    Add(main, "A", "DATA");
    objFriend* free = Flow("LIBRE");
    Add(free, "F", "DATA");
    InitTasks(main);
    InitTasks(free, rt::Value(), nullptr, true);
    // The pointer block belongs to the main flow, so ending a free flow must not release it.
    FinishFlow(free);
    EXPECT_EQ(engine().curFlowFriend, main);
    EXPECT_TRUE(engine().MouseBlocked);
    EXPECT_EQ(engine().nFreeFlows, 0);
    // A flow that is neither the main flow nor a free flow any more changes neither.
    FinishFlow(free);
    EXPECT_EQ(engine().curFlowFriend, main);
}

TEST_F(FlowsTest, FlowEndedDuringThePassIsNotEndedAgainByTheEndCheck) {
    // A GOTO_FLOW started by the pass ends its own main flow and starts the target as the new main flow:
    // the end check of the old flow must not end the new one.
    objItem* puerta = Item("PUERTA");
    objFriend* target = Flow("ABRIR", puerta);
    Add(target, "R", "DATA");
    objFriend* flow = Flow("TOQUE");
    Add(flow, "A", "DUMMY");
    objTask* go = Add(flow, "G", "GOTO_FLOW", "", "", "A");
    go->TargetItemName = "PUERTA";
    go->TargetFlowName = "ABRIR";
    Prepare(flow);
    InitTasks(flow);
    // A finished inside InitTasks, so the parent of G is already satisfied and G starts in this
    // first pass, switching the main flow while the pass is still going on.
    Frame();
    EXPECT_EQ(flow->State, 0);
    EXPECT_EQ(engine().curFlowFriend, target);
    EXPECT_TRUE(engine().MouseBlocked);
    // Three passes are more than the two idle ones that end a flow, so the target would be gone by
    // now if its task were not counted as running.
    Frame(3);
    EXPECT_EQ(engine().curFlowFriend, target) << "its running task keeps it alive";
    // Finishing the old flow once more changes nothing of the new main flow.
    FinishFlow(flow);
    EXPECT_EQ(engine().curFlowFriend, target);
    EXPECT_TRUE(engine().MouseBlocked);
}

// Stopping the tasks and ending the flow both happen within this one call. The log line is counted
// because a second ending would leave the same final state and go unnoticed.
TEST_F(FlowsTest, FinishFlowWithStopTasksEndsTheFlowOnce) {
    objFriend* free = Flow("LIBRE");
    Add(free, "F", "DATA");
    InitTasks(free, rt::Value(), nullptr, true);
    FinishFlow(free, true);
    EXPECT_EQ(Count(logState().LogText, "Termino el Flujo Libre: LIBRE"), 1);
    EXPECT_EQ(engine().nFreeFlows, 0);
}

TEST_F(FlowsTest, StopAllTasksStopsOnlyTheWaitingTasksOfItsFlow) {
    // Two flows of the same name: the stop of one leaves the other's waiting task alone.
    objItem* mesa = Item("MESA");
    objFriend* a = Flow("LIBRE");
    objTask* screenA = Add(a, "S", "DATA");
    objFriend* b = Flow("LIBRE", mesa);
    objTask* screenB = Add(b, "S", "DATA");
    InitTasks(a, rt::Value(), nullptr, true);
    InitTasks(b, rt::Value(), nullptr, true);
    // Set by hand to a task of flow b, so that a stop aimed at flow a can be seen to leave it in
    // place, although flows and tasks have the same names.
    engine().MenuSceneTask = screenB;
    StopAllTasks(true, false, a);
    EXPECT_EQ(screenB->State, TASK_RUNNING);
    EXPECT_EQ(engine().MenuSceneTask, screenB);
    EXPECT_TRUE(IsFreeFlowRunning(b));
    EXPECT_FALSE(IsFreeFlowRunning(a));
    (void)screenA;
    // Without a flow the stop is not limited to one, so the task that survived the call above is
    // finished now and the free flow list empties.
    StopAllTasks();
    EXPECT_EQ(screenB->State, TASK_FINISHED);
    EXPECT_EQ(engine().nFreeFlows, 0);
}

// Entries match regardless of case. A trailing "%" turns an entry into a prefix, so "taxi%"
// accepts TAXI itself and TAXISTA but not the shorter TAX; without it the whole ID must match. A
// lone "%" is an empty prefix and lets any ID through.
TEST_F(FlowsTest, ExemptionList) {
    AddAllowedItem("taxi%");
    AddAllowedItem("puerta");
    struct Case {
        const char* id;
        bool allowed;
    } cases[] = {{"TAXI", true}, {"TAXI2", true}, {"TAXISTA", true}, {"TAX", false}, {"PUERTA", true},
                 {"PUERTAS", false}};
    for (const Case& c : cases) EXPECT_EQ(IsItemAllowed(c.id), c.allowed) << c.id;
    RemoveAllowedItem("PUERTA");
    EXPECT_FALSE(IsItemAllowed("PUERTA"));
    EXPECT_EQ(engine().nRestrictionExceptions, 2) << "a removed entry stays blank";
    // The blank left by the removal is not reused: the new entry is appended, which takes the
    // count from 2 to 3.
    AddAllowedItem("PUERTA");
    EXPECT_EQ(engine().nRestrictionExceptions, 3);
    AddAllowedItem("%");
    EXPECT_TRUE(IsItemAllowed("CUALQUIERA"));
}

TEST_F(FlowsTest, RestrictionDivertsToTheAlternativeFlow) {
    objItem* guardia = Item("GUARDIA");
    objFriend* alternative = Flow("NO_PUEDES", guardia);
    objTask* alt = Add(alternative, "A", "DATA");
    objFriend* restriction = Flow("RESTRINGIR", guardia);
    objTask* r = Add(restriction, "R", "ITEM_RESTRICTION", "START");
    r->ItemName = "GUARDIA";
    r->FriendToLunch = "NO_PUEDES";
    // The restriction runs as a free flow, which leaves the main slot open for the tap below. Its
    // DATA-like permanence is not assumed; the assertion checks that the task has registered
    // itself as the active restriction.
    InitTasks(restriction, rt::Value(), nullptr, true);
    ASSERT_EQ(engine().ItemRestrictionTask, r);

    objFriend* tap = Flow("TOQUE");
    objTask* t = Add(tap, "T", "DATA");
    // The tap belongs to caja, which is not exempt. InitTasks therefore leaves T ready and starts
    // NO_PUEDES, the flow named by the restriction task on GUARDIA, as the main flow in its place.
    InitTasks(tap);
    EXPECT_EQ(t->State, TASK_READY);
    EXPECT_EQ(alt->State, TASK_RUNNING);
    EXPECT_EQ(engine().curFlowFriend, alternative);
    EXPECT_TRUE(Logged("porque el item: CAJA está restringido"));
}

}  // namespace
