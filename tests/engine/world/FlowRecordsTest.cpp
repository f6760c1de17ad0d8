/*
 * Checks how a flow and its tasks are recorded, renamed, looked up, prepared and paused, together
 * with captions and menu entries that follow the current language. The fixture builds a room, an
 * item in it and one flow of that item; tests add tasks to the flow, then read back both the
 * flow's own fields and the engine's tables, which the same call fills. The engine is one shared
 * global, so a test that needs a second clean start resets it and builds new objects. Tasks are
 * given states by hand where running a flow would add nothing.
 */
#include "engine/world/FlowRecords.h"

#include "WorldFixture.h"
#include "engine/tasks/Task.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"

namespace {

class FlowsTest : public fixtures::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The room has to exist first: AddItem is not told a scene, so the item goes to the one
        // being built.
        room = Room("CUARTO_TAXI");
        owner = AddItem(rt::Value(), "DELAY_TAXI", "D");
        flow = owner->AddFriend("DELAY_1");
    }
    objScene* room = nullptr;
    objItem* owner = nullptr;
    objFriend* flow = nullptr;
};

// Type and subtype decide together. RESUME_SCENE_SOUND and TURN are rewritten when the subtype is
// empty but pass unchanged with "X" or "LEFT", and DIALOG becomes TALK just for the subtype TALK,
// which is then dropped. The last row shows a pair without a rule coming back as it went in.
TEST(RenameTaskType, OldNamesBecomeCurrentOnes) {
    struct Case {
        const char* type;
        const char* subtype;
        const char* newType;
        const char* newSubtype;
    } cases[] = {
        {"INV", "ADD", "INVENTORY", "ADD"},
        {"INV", "SLOTS_VISIBLE", "INVENTORY", "VISIBLE"},
        {"MENU_OPTIONS", "X", "MENUINV", "X"},
        {"ITEM_MOVIE", "GOTOANDPLAY", "ITEM", "GOTOANDPLAY"},
        {"CHANGE_SCENE_SOUND", "ANY", "SCENE", "CHANGE_SOUND"},
        {"SCENE", "", "SCENE", "CHANGE"},
        {"SCENE", "RESUME_SOUND", "SCENE", "RESUME_SOUND"},
        {"DIALOG", "TALK", "TALK", ""},
        {"DIALOG", "", "DIALOG", ""},
        {"RESUME_SCENE_SOUND", "", "SCENE", "RESUME_SOUND"},
        {"RESUME_SCENE_SOUND", "X", "RESUME_SCENE_SOUND", "X"},
        {"TURN", "", "ORIENT", ""},
        {"TURN", "LEFT", "TURN", "LEFT"},
        {"ANIMATION", "PLAY", "ITEM", "PLAY"},
        {"GOTO_SCENE", "FIN", "FINISH_GAME", "FIN"},
        {"WALK", "MOUSE", "WALK", "MOUSE"},
    };
    for (const Case& c : cases) {
        TaskTypeName out = RenameTaskType(c.type, c.subtype);
        EXPECT_EQ(out.Type, c.newType) << c.type << "/" << c.subtype;
        EXPECT_EQ(out.Subtype.asText(), c.newSubtype) << c.type << "/" << c.subtype;
    }
}

TEST_F(FlowsTest, AddTaskRegistersTheTaskEverywhere) {
    // The last argument names the parent: START for the flow's first task, otherwise the id of an
    // earlier task.
    objTask* a = flow->AddTask("A", "DUMMY", "", rt::Value(), "START");
    objTask* s = flow->AddTask("S", "SOUND", "", "golpe", "A");
    objTask* scene = flow->AddTask("C", "SCENE", "", "CUARTO_CELULAR", "S");
    EXPECT_EQ(flow->nTasks, 3);
    EXPECT_EQ(flow->FirstTask, a);
    EXPECT_EQ(engine().Tasks[a->Index], a);
    EXPECT_EQ(a->ParentFlow, flow);
    EXPECT_EQ(engine().nSoundTasks, 1);
    // The sound table counts from 1, so the single SOUND task sits at index 1 although it is the
    // flow's second task.
    EXPECT_EQ(engine().SoundTasks[1], s);
    // The empty subtype was renamed on the way in, which is why the lookups below find the task
    // under CHANGE.
    EXPECT_EQ(scene->Subtype.asText(), "CHANGE");
    EXPECT_TRUE(flow->HasTaskType("SCENE"));
    EXPECT_TRUE(flow->HasTaskType("SCENE", "CHANGE"));
    EXPECT_FALSE(flow->HasTaskType("SCENE", "CHANGE_SOUND"));
    EXPECT_FALSE(flow->HasTaskType("INVENTORY"));
}

TEST_F(FlowsTest, SecondStartIsFatalAndTheFirstStays) {
    objTask* first = flow->AddTask("A", "DUMMY", "", rt::Value(), "START");
    EXPECT_FALSE(engine().FatalError);
    flow->AddTask("B", "DUMMY", "", rt::Value(), "START");
    // The second START raises the fatal flag, yet the task is still added: the count is 2 while
    // FirstTask keeps the earlier one.
    EXPECT_TRUE(engine().FatalError);
    EXPECT_EQ(flow->FirstTask, first);
    EXPECT_EQ(flow->nTasks, 2);

    // From here the fixture's room, owner and flow are left alone; the new objects belong to the
    // reset engine, whose fatal flag is clear again.
    ResetEngine();
    Room("CUARTO_TAXI");
    objFriend* other = AddItem(rt::Value(), "X", "D")->AddFriend("F");
    // START and START_INV fill separate places, so one of each is accepted and it takes a second
    // START_INV to be fatal.
    objTask* inv = other->AddTask("A", "DUMMY", "", rt::Value(), "START_INV");
    other->AddTask("B", "DUMMY", "", rt::Value(), "START");
    EXPECT_FALSE(engine().FatalError);
    other->AddTask("C", "DUMMY", "", rt::Value(), "START_INV");
    EXPECT_TRUE(engine().FatalError);
    EXPECT_EQ(other->FirstInvTask, inv);
}

TEST_F(FlowsTest, EventTasksJoinTheSceneBeingBuilt) {
    // The flow's item belongs to the first room, but this newer room is now the one being built,
    // and the event task is registered there.
    objScene* other = Room("CUARTO_CELULAR");
    objTask* timer = flow->AddTask("E", "EVENT", "TIMER", rt::Value(), "START");
    EXPECT_EQ(other->nEventTasks, 1);
    EXPECT_EQ(other->EventTasks[1], timer);
    EXPECT_EQ(room->nEventTasks, 0);
    EXPECT_EQ(timer->ParentScene, other);
    EXPECT_FALSE(timer->Waiting);
    EXPECT_EQ(timer->TimerState, "S");
    EXPECT_EQ(flow->EventTask, timer);

    EXPECT_EQ(flow->PrepareTasks(), 0);
    // The task was added without an item, so it ends up with the ID of the item that owns its
    // flow.
    EXPECT_EQ(timer->ItemName.asText(), "DELAY_TAXI");
}

TEST_F(FlowsTest, FindTaskGivesTheFirstOfAnId) {
    objTask* first = flow->AddTask("A", "DUMMY", "", rt::Value(), "START");
    flow->AddTask("A", "DUMMY", "", rt::Value(), "");
    EXPECT_EQ(flow->FindTask("A"), first);
    // Ids are compared with case, and a miss gives null. Starting an unknown id, as below, must
    // simply return.
    EXPECT_EQ(flow->FindTask("a"), nullptr);
    flow->StartTask("NO_EXISTE");
}

TEST_F(FlowsTest, MessageFallsBackToTheFirstLanguage) {
    objFriend* f = owner->AddFriend("CAPTION", "mirar", "usar");
    f->AddMessage("look", "use");
    // Texts exist for languages 1 and 2, so 3 to 9 have to fall back to "mirar" and "usar".
    for (int lang = 1; lang <= 9; ++lang) {
        engine().LanguageIndex = lang;
        EXPECT_EQ(f->Message().asText(), lang == 2 ? "look" : "mirar") << lang;
        EXPECT_EQ(f->Message2().asText(), lang == 2 ? "use" : "usar") << lang;
    }
    // Empty texts leave no caption: the item's own caption is shown instead.
    EXPECT_TRUE(owner->AddFriend("VACIO", "", "")->Message().isUnset());
}

// Whichever of the two wait fields is set fills the other: 5 goes from design to run value, 3 the
// opposite way. The same pass records the flow marked IsSkipIntro in the engine.
TEST_F(FlowsTest, PrepareFlowsSettlesTheWaitAtEnd) {
    objTask* design = flow->AddTask("A", "DUMMY", "", rt::Value(), "START");
    objTask* plain = flow->AddTask("B", "DUMMY", "", rt::Value(), "A");
    design->WaitFramesAtEndDesign = 5;
    plain->WaitFramesAtEnd = 3;
    flow->IsSkipIntro = true;
    owner->PrepareFlows();
    EXPECT_EQ(design->WaitFramesAtEnd, 5);
    EXPECT_EQ(plain->WaitFramesAtEndDesign, 3);
    EXPECT_EQ(engine().SkipIntroFlow, flow);
}

TEST_F(FlowsTest, ParentThatMayNotBeAParentStopsValidation) {
    flow->AddTask("D", "DECIDE", "", rt::Value(), "START");
    // X hangs under a DECIDE task, which may not be a parent in this way, hence the -2.
    flow->AddTask("X", "DUMMY", "", rt::Value(), "D");
    EXPECT_EQ(owner->ValidateFlows(), -2);
}

TEST_F(FlowsTest, PauseMoviesStopsAndReplaysTheClipsOfRunningTasks) {
    auto clip = rt::makeClip(10);
    clip->props().set("IsPlaying", true);
    objTask* anim = flow->AddTask("A", "ITEM", "GOTOANDPLAY", rt::Value(), "START");
    anim->AniMovieTarget = clip;
    anim->State = TASK_RUNNING;
    flow->PauseMovies(true);
    EXPECT_FALSE(clip->isPlaying());
    flow->PauseMovies(false);
    EXPECT_TRUE(clip->isPlaying());
    // A finished task no longer has a say over its clip, so the same pause call now leaves it
    // playing.
    anim->State = TASK_FINISHED;
    flow->PauseMovies(true);
    EXPECT_TRUE(clip->isPlaying());
}

TEST(MenuItem, TextFollowsTheCurrentLanguage) {
    ResetEngine();
    // The constructor's text is language 1 and the added one language 2. MenuText is a stored
    // field, so the language is set before the entry is built.
    engine().LanguageIndex = 2;
    objMenuItem entry("abrir", "T1");
    entry.AddMessage("open");
    EXPECT_EQ(entry.MenuText, "open");
    EXPECT_EQ(entry.Messages[1], "abrir");
}

}  // namespace
