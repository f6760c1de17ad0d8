// The task life cycle frame by frame: starting, frame waits, re-block states, finishing from outside
// through a clip, types without a performer yet, unknown types.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

using fixtures::FlowTest;

class DispatcherTest : public FlowTest {};

TEST_F(DispatcherTest, DummyWithAFrameWaitFinishesElevenFramesLater) {
    objFriend* flow = Flow("TOQUE");
    Add(flow, "A", "DUMMY");
    objTask* pause = Add(flow, "PAUSA", "DUMMY", "", "", "A", 10);
    objTask* after = Add(flow, "B", "DATA", "", "", "PAUSA");
    Prepare(flow);
    InitTasks(flow);

    Frame();  // frame N: the pause starts and enters its wait
    const int n = engine().NewVersion;
    EXPECT_EQ(pause->State, TASK_WAIT_AT_END);
    EXPECT_EQ(pause->curWaitFramesAtEnd, 0);
    while (pause->State != TASK_FINISHED && engine().NewVersion < n + 20) Frame();
    EXPECT_EQ(engine().NewVersion, n + 11);
    EXPECT_EQ(after->State, TASK_RUNNING);  // its child starts in the same pass
    EXPECT_EQ(after->StartFrame, n + 11);
}

TEST_F(DispatcherTest, ReblockWithoutWaitingGoesThroughStateTwoAndSkipsTheFinishSwitches) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "DATA");
    t->RefreshTerrain(true);
    t->UnblockMouseOnFinish = true;
    InitTasks(flow);
    ASSERT_TRUE(engine().MouseBlocked);
    ASSERT_EQ(t->State, TASK_RUNNING);

    // A DATA task in state 1 with a re-block pending moves on by itself in the scheduler's pass.
    Frame();
    EXPECT_EQ(t->State, TASK_REBLOCK);
    Frame();
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_TRUE(engine().MouseBlocked) << "the scheduler's 2 -> 3 does not apply the finish switches";
}

TEST_F(DispatcherTest, FinishTaskWithReblockAfterAnimationWaitsInStateTwenty) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "DATA", "", "", "START", 2);
    t->RefreshTerrain(true);
    t->WaitTerrainUntilFinish = true;
    InitTasks(flow);
    t->FinishTask();  // the end of its animation
    EXPECT_EQ(t->State, TASK_REBLOCK_AFTER_ANIMATION);
    Frame();
    EXPECT_EQ(t->State, TASK_REBLOCK);
    Frame();
    EXPECT_EQ(t->State, TASK_WAIT_AT_END);  // the frame wait follows the re-block
    Frame(3);
    EXPECT_EQ(t->State, TASK_FINISHED);
}

TEST_F(DispatcherTest, ClipFinishesTheTaskThatWaitsOnIt) {
    objFriend* flow = Flow("TOQUE");
    objTask* wait = Add(flow, "ANIM", "DATA");
    objTask* next = Add(flow, "B", "DUMMY", "", "", "ANIM");
    Prepare(flow);
    InitTasks(flow);
    rt::Clip* clip = caja->mc.get();
    SetClipTask(*clip, wait);
    ASSERT_EQ(ClipTask(*clip), wait);

    Frame(3);
    EXPECT_EQ(wait->State, TASK_RUNNING);  // held by its clip

    OnClipSegmentEnd(*clip);
    EXPECT_EQ(wait->State, TASK_FINISHED);
    Frame();
    EXPECT_EQ(next->State, TASK_FINISHED);

    // An idle clip holds the null task and plays through its segment ends.
    objTask nullTask("NULL_TASK", "NULL_TASK", "", "", nullptr, "");
    SetClipTask(*clip, &nullTask);
    OnClipSegmentEnd(*clip);
    EXPECT_EQ(nullTask.State, TASK_READY);
    engine().IsLoadingGame = true;
    SetClipTask(*clip, wait);
    wait->State = TASK_RUNNING;
    OnClipSegmentEnd(*clip);
    EXPECT_EQ(wait->State, TASK_RUNNING) << "no task finishes while a saved game is loaded";
}

TEST_F(DispatcherTest, PerformingAFinishedTaskRestartsIt) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "DATA");
    t->State = TASK_FINISHED;
    t->PerformTask();
    EXPECT_EQ(t->State, TASK_RUNNING);
}

TEST_F(DispatcherTest, UnknownTypeStaysRunningWithAWarning) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "VOLAR");
    InitTasks(flow);
    EXPECT_EQ(t->State, TASK_RUNNING);
    EXPECT_TRUE(Logged("WARNING: tipo de tarea desconocido: VOLAR"));
    Frame(5);
    EXPECT_EQ(engine().curFlowFriend, flow) << "the running task keeps its flow alive";
}

// Every family has its performer in this build; the test takes MAP's out for its duration.
class PerformerTakenOut {
public:
    explicit PerformerTakenOut(std::string type)
        : type_(std::move(type)), saved_(ReplaceTaskPerformer(type_, nullptr)) {}
    ~PerformerTakenOut() { ReplaceTaskPerformer(type_, saved_); }
    PerformerTakenOut(const PerformerTakenOut&) = delete;
    PerformerTakenOut& operator=(const PerformerTakenOut&) = delete;

private:
    std::string type_;
    TaskPerformer saved_;
};

TEST_F(DispatcherTest, TypeWithoutPerformerYetFinishesSoTheFlowGoesOn) {
    PerformerTakenOut noMap("MAP");
    ASSERT_TRUE(IsKnownTaskType("MAP"));
    ASSERT_FALSE(IsSupportedTaskType("MAP"));
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "MAP");
    InitTasks(flow);
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_TRUE(Logged("aun no esta soportada"));
    Frame(2);
    EXPECT_EQ(engine().curFlowFriend, nullptr);
}

// Every task type of the vocabulary with the performer of what that type does. EVENT's performer takes
// TickOnly and CHECKTASK_ENABLE arms its own task: the dispatcher calls both by name.
TEST_F(DispatcherTest, EveryTaskTypeReachesItsOwnPerformer) {
    const std::pair<const char*, TaskPerformer> vocabulary[] = {
        {"WALK", &objTask::PerformWalk},
        {"TALK", &objTask::PerformTalk},
        {"SCREEN", &objTask::PerformScreen},
        {"PANEL", &objTask::PerformPanel},
        {"MOVE", &objTask::PerformMove},
        {"INVENTORY", &objTask::PerformInventory},
        {"ACTION", &objTask::PerformAction},
        {"MOVIE", &objTask::PerformMovie},
        {"ITEM", &objTask::PerformMovieItem},
        {"FLOW_MESSAGE", &objTask::PerformFlowMessage},
        {"DUMMY", &objTask::PerformDummy},
        {"SCENE", &objTask::PerformScene},
        {"MENUSCENE", &objTask::PerformMenuScene},
        {"MENUINV", &objTask::PerformMenuInv},
        {"SOUND", &objTask::PerformSound},
        {"DELAY", &objTask::PerformDelay},
        {"DECIDE", &objTask::PerformDecide},
        {"EXPRESION", &objTask::PerformExpresion},
        {"ENABLE", &objTask::PerformEnable},
        {"ORIENT", &objTask::PerformOrient},
        {"FINISH_GAME", &objTask::PerformFinishGame},
        {"GOTO_FLOW", &objTask::PerformGotoFlow},
        {"EVENT", nullptr},
        {"START_DRAG", &objTask::PerformStartDrag},
        {"WATCH", &objTask::PerformWatch},
        {"SORT_RULE", &objTask::PerformSortRule},
        {"FUNCTION", &objTask::PerformFunction},
        {"CHECKTASK_ENABLE", &objTask::EnableEventTask},
        {"ALIGN", &objTask::PerformAlign},
        {"XFILESTEXT", &objTask::PerformXFilesText},
        {"FREEZE", &objTask::PerformFreeze},
        {"ITEM_RESTRICTION", &objTask::PerformItemRestriction},
        {"ZOOM", &objTask::PerformZoom},
        {"CHARACTER", &objTask::PerformCharacter},
        {"DISABLE_EVENTS", &objTask::PerformDisableEvents},
        {"DISABLE_ITEM_EVENTS", &objTask::PerformDisableEvents},
        {"ENABLE_ITEM_EVENTS", &objTask::PerformEnableEvents},
        {"CHARACTER_POSITION", &objTask::PerformCharacterPosition},
        {"PROXIMITY", &objTask::PerformProximity},
        {"VISIBILITY", &objTask::PerformVisibility},
        {"VARIABLE", &objTask::PerformVariable},
        {"POOL", &objTask::PerformPool},
        {"SCORE_TIMER", &objTask::PerformScoreTimer},
        {"TEST_MODE", &objTask::PerformTestMode},
        {"FREE_FLOW", &objTask::PerformFreeFlow},
        {"FINISH_MAIN_FLOW", &objTask::PerformFinishMainFlow},
        {"DATA", &objTask::PerformData},
        {"MASK", &objTask::PerformMask},
        {"SHOW_AD", &objTask::PerformShowAd},
        {"REQUEST_AD", &objTask::PerformRequestAd},
        {"FACEBOOK_SHARE", &objTask::PerformFacebookShare},
        {"MAP", &objTask::PerformMap},
        {"LUNCHER", &objTask::PerformLuncher},
        {"DISFRAZ", &objTask::PerformDisfraz},
        {"WAIT_FOR_ACTION", &objTask::PerformWaitForAction},
        {"LINK_YOUTUBE", &objTask::PerformLinkYoutube},
    };
    // Each type's line holds its performer; for the test's length every line then holds DATA's, which
    // leaves a task running.
    struct Restore {
        std::vector<std::pair<std::string, TaskPerformer>> lines;
        ~Restore() {
            for (const auto& [type, performer] : lines) ReplaceTaskPerformer(type, performer);
        }
    } saved;
    for (const auto& [type, performer] : vocabulary) {
        EXPECT_TRUE(IsKnownTaskType(type)) << type;
        saved.lines.emplace_back(type, ReplaceTaskPerformer(type, &objTask::PerformData));
        EXPECT_TRUE(saved.lines.back().second == performer) << type << " is bound to another performer";
    }
    // With one line at a time on DUMMY's performer, which finishes at once, a task of that type finishes
    // when it is performed: the dispatcher took that type's own line.
    objFriend* flow = Flow("TIPOS");
    for (const auto& [type, performer] : vocabulary) {
        if (std::string(type) == "EVENT" || std::string(type) == "CHECKTASK_ENABLE") continue;
        ReplaceTaskPerformer(type, &objTask::PerformDummy);
        objTask* task = Add(flow, std::string("T_") + type, type, "", "", "");
        task->pRefreshTerrain = false;  // the walk grid's re-block would hold the finished task a while
        task->PerformTask();
        EXPECT_EQ(task->State, TASK_FINISHED) << type;
        ReplaceTaskPerformer(type, &objTask::PerformData);
    }
}

TEST_F(DispatcherTest, StartTaskPerformsTheFirstTaskOfThatId) {
    objFriend* flow = Flow("TOQUE");
    objTask* root = Add(flow, "R", "DATA");
    objTask* first = Add(flow, "X", "DATA", "", "", "");
    objTask* second = Add(flow, "X", "DATA", "", "", "");
    InitTasks(flow);
    root->StartTask("X");
    EXPECT_EQ(first->State, TASK_RUNNING);
    EXPECT_EQ(second->State, TASK_READY);
    const int tasks = engine().nTasks;
    root->StartTask("NADA");  // no task of that ID: nothing starts and nothing is made
    EXPECT_EQ(second->State, TASK_READY);
    EXPECT_EQ(root->State, TASK_RUNNING);
    EXPECT_EQ(engine().nTasks, tasks);
}

TEST_F(DispatcherTest, ResetsOnStartAndFinishPutTheNamedTaskBack) {
    objFriend* flow = Flow("TOQUE");
    objTask* a = Add(flow, "A", "DUMMY");
    objTask* b = Add(flow, "B", "DATA", "", "", "");
    b->State = TASK_FINISHED;
    a->ResetTaskOnFinish = "B";
    InitTasks(flow);
    b->State = TASK_FINISHED;
    a->PerformTask();
    EXPECT_EQ(b->State, TASK_READY);
}

TEST_F(DispatcherTest, FinishSwitchesApplyOnlyWhenFinishTaskSetsStateThree) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "DATA");
    t->UnblockMouseOnFinish = true;
    InitTasks(flow);
    ASSERT_TRUE(engine().MouseBlocked);
    t->FinishTask();
    EXPECT_FALSE(engine().MouseBlocked);
}

TEST_F(DispatcherTest, TaskFinishedAgainAfterItsFlowEndedDoesNotBlockThePointer) {
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "DATA");
    t->BlockMouseOnFinish = true;
    InitTasks(flow);
    FinishFlow(flow);
    ASSERT_FALSE(engine().MouseBlocked);
    t->FinishTask();  // a clip reaching its segment end late
    EXPECT_FALSE(engine().MouseBlocked);
}

// A frame script of a character's head, run by the expression that the finish of an ITEM task applies,
// reads the permission while the finish runs.
TEST_F(DispatcherTest, FinishTaskWithdrawsTheExitFramePermissionOnlyWhileItRuns) {
    rt::Clip* pepe = fixtures::AddBoxClip(room->Movie.get(), "mcPepe", 10, 10, 20, 40);
    fixtures::AddBoxClip(pepe, "mcBlock", 0, 0, 20, 40);
    rt::Clip* head = fixtures::AddClip(pepe, "mcCabeza", 2, {"Normal", "Feliz"});
    AddItem(rt::Value("mcPepe"), "PEPE", "W", rt::Value(""));
    BuildItemIndex();
    room->Personaje = caja->mc;  // another character is the scene's own
    std::optional<bool> during;
    head->addFrameScript(2, [&] { during = engine().CanProcessExitFrame; });
    objFriend* flow = Flow("TOQUE");
    objTask* t = Add(flow, "A", "ITEM", "VISIBLE", true);
    t->ItemName = "PEPE";
    t->Expresion = "Feliz";
    engine().CanProcessExitFrame = true;
    InitTasks(flow);
    ASSERT_EQ(t->State, TASK_FINISHED);
    ASSERT_TRUE(during.has_value()) << "the head showed the expression inside the finish";
    EXPECT_FALSE(*during);
    EXPECT_TRUE(engine().CanProcessExitFrame) << "and got it back afterwards";
}

TEST_F(DispatcherTest, SoundWithoutWorkingAudioWaitsItsMutedFramesOnEveryRunOnce) {
    objFriend* flow = Flow("TOQUE");
    objTask* s = Add(flow, "S", "SOUND", "NO_WAIT", "");
    s->MutedWaitFrames = 20;
    engine().AudioDetected = false;
    InitTasks(flow);
    EXPECT_EQ(s->WaitFramesAtEnd, 20);
    FinishFlow(flow);
    InitTasks(flow);
    EXPECT_EQ(s->WaitFramesAtEnd, 20) << "a replay does not add the muted frames again";
}

}  // namespace
