// The task record: what the constructor derives per type, the after-task name, texts per language and
// the parent links.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::FlowTest;

// Builds tasks with Add and reads their fields without performing any of them, so what is checked
// comes from construction, from an accessor or from preparing the flow. Parents pass through two
// stages: while a flow is built they are kept as names, and preparing it turns the names into
// pointers. Bad content is reported through the log, and only some of it makes preparation fail.
class TaskTest : public FlowTest {};

TEST_F(TaskTest, AfterTaskNameDecidesHowTheTaskStarts) {
    objFriend* flow = Flow("TOQUE");
    // START and START_INV mark a starting task and are not counted as parents. Another name
    // becomes a parent with mode NORMAL, and an empty one leaves the task MANUAL.
    objTask* root = Add(flow, "A", "DUMMY", "", "", "START");
    objTask* inv = Add(flow, "I", "DUMMY", "", "", "START_INV");
    objTask* child = Add(flow, "B", "DUMMY", "", "", "A");
    objTask* manual = Add(flow, "M", "DUMMY", "", "", "");

    EXPECT_TRUE(root->IsStartTask);
    EXPECT_TRUE(inv->IsStartTask);
    EXPECT_EQ(inv->nParents, 0);
    EXPECT_EQ(child->StartMode, "NORMAL");
    ASSERT_EQ(child->nParents, 1);
    EXPECT_EQ(child->ParentNames[0], "A");
    EXPECT_EQ(manual->StartMode, "MANUAL");
    EXPECT_EQ(manual->nParents, 0);
    // A finish parent alone is enough to turn a MANUAL task NORMAL. It is counted in
    // nFinishParents, apart from the ordinary parents.
    manual->AddFinishParent("A");
    EXPECT_EQ(manual->StartMode, "NORMAL");
    EXPECT_EQ(manual->nFinishParents, 1);
}

TEST_F(TaskTest, ConstructorDerivesFieldsFromTypeAndValue) {
    objFriend* flow = Flow("TOQUE");
    objTask* delay2 = Add(flow, "D2", "DELAY", "", "2");
    objTask* delay0 = Add(flow, "D0", "DELAY", "", "0");
    objTask* panel = Add(flow, "P", "PANEL", 40, "Hola");
    objTask* orient = Add(flow, "O", "ORIENT", "", "LEFT");
    objTask* finish = Add(flow, "F", "FINISH_GAME", "", "Fin");
    objTask* talk = Add(flow, "T", "TALK", "", "BLOQUE1");
    objTask* mirror = Add(flow, "X", "MOVIE", "ORIENTATION", "NEGATIVE");
    objTask* walk = Add(flow, "W", "WALK", "MOUSE", "");
    objTask* play = Add(flow, "G", "ITEM", "GOTOANDPLAY", "");
    objTask* alpha = Add(flow, "AL", "ITEM", "ALPHA", "");
    objTask* activate = Add(flow, "C", "CHARACTER", "ACTIVATE", "mcFenwo");

    // The value is scaled by 15 frames per unit, so 2 becomes 30 and 0 stays 0. It is not taken
    // for a flow name, hence FriendToLunch stays unset.
    EXPECT_EQ(ToNumber(delay2->DelayFrames), 30);
    EXPECT_EQ(ToNumber(delay0->DelayFrames), 0);
    EXPECT_TRUE(delay2->FriendToLunch.isUnset());
    // For PANEL a numeric subtype is the delay and the value is the text.
    EXPECT_EQ(ToNumber(panel->PopUpDelay), 40);
    EXPECT_EQ(ToText(panel->PanelText), "Hola");
    EXPECT_TRUE(panel->UnblockMouseOnStart);
    EXPECT_EQ(orient->Position, "LEFT");
    EXPECT_EQ(finish->FinishLabel, "Fin");
    EXPECT_EQ(finish->FinishScene, "Scene 2");
    EXPECT_EQ(ToText(talk->BlockName), "BLOQUE1");
    EXPECT_EQ(ToText(mirror->ScaleXSign), "NEGATIVE");
    // One value is copied into several fields whatever the type: Fin is the finish label and also
    // the scene and action name.
    EXPECT_EQ(ToText(finish->SceneName), "Fin");
    EXPECT_EQ(ToText(finish->ActionName), "Fin");
    EXPECT_EQ(activate->CharacterMovieName, "mcFenwo");
    // Re-blocking the walk grid after the task.
    EXPECT_TRUE(walk->RefreshTerrain());
    EXPECT_TRUE(walk->WaitTerrainUntilFinish);
    EXPECT_TRUE(play->RefreshTerrain());
    EXPECT_FALSE(play->WaitTerrainUntilFinish);
    EXPECT_FALSE(alpha->RefreshTerrain());
}

TEST_F(TaskTest, DelayValueThatIsNotANumberCountsAsZeroWithAWarning) {
    objTask* delay = Add(Flow("TOQUE"), "D", "DELAY", "", "pronto");
    EXPECT_EQ(ToNumber(delay->DelayFrames), 0);
    EXPECT_TRUE(Logged("WARNING: la tarea DELAY D"));
}

TEST_F(TaskTest, PanelTextFollowsTheLanguageOfItsMessages) {
    struct Case {
        int language;
        const char* expected;
    } cases[] = {{1, "Hola"}, {2, "Hello"}, {3, "Hola"}};
    for (const Case& c : cases) {
        // The language is set before the task is built, so it already holds when the constructor
        // and AddMessage choose the text.
        engine().LanguageIndex = c.language;
        objTask* panel = Add(Flow("TOQUE"), "P", "PANEL", 0, "Hola");
        panel->AddMessage("Hello");
        // The constructor's text takes slot 1 and the added message slot 2. Language 3 has no
        // message of its own, so the panel falls back to slot 1.
        EXPECT_EQ(panel->nMessages, 2);
        EXPECT_EQ(panel->Messages[1], "Hola");
        EXPECT_EQ(panel->Messages[2], "Hello");
        EXPECT_EQ(ToText(panel->PanelText), c.expected) << "language " << c.language;
    }
    objTask* dummy = Add(Flow("TOQUE"), "D", "DUMMY");
    dummy->AddMessage("uno");
    // A DUMMY built without a value has no text, so the first added message takes slot 1.
    EXPECT_EQ(dummy->Messages[1], "uno");
}

TEST_F(TaskTest, LinkParentsTakesTheFirstTaskOfTheIdAndLogsMissingOnes) {
    objFriend* flow = Flow("TOQUE");
    objTask* first = Add(flow, "A", "DUMMY");
    // This repeats the id A. Lookup by id stops at the first match, so B is linked to the task
    // added earlier.
    Add(flow, "A", "DUMMY", "", "", "");
    objTask* child = Add(flow, "B", "DUMMY", "", "", "A");
    objTask* orphan = Add(flow, "C", "DUMMY", "", "", "NADA");
    orphan->AddFinishParent("TAMPOCO");
    Prepare(flow);
    EXPECT_EQ(child->Parents[0], first);
    // A missing parent keeps its slot with a null pointer, so code that walks Parents or
    // FinishParents has to allow for null.
    EXPECT_EQ(orphan->Parents[0], nullptr);
    EXPECT_EQ(orphan->FinishParents[0], nullptr);
    EXPECT_TRUE(Logged("No se encontró la tarea padre : NADA para la tarea: C"));
}

TEST_F(TaskTest, AParentThatCannotBeAParentStopsTheEngine) {
    objFriend* flow = Flow("TOQUE");
    Add(flow, "D", "DECIDE");
    Add(flow, "B", "DUMMY", "", "", "D");
    // PrepareTasks is called directly because its return code, -2 for a forbidden parent type, is
    // part of the check.
    EXPECT_EQ(flow->PrepareTasks(), -2);
    EXPECT_TRUE(Logged("tiene como padre a una tarea que no puede ser padre: D por ser de tipo : DECIDE"));
}

TEST_F(TaskTest, AccessorsRecordThatTheContentWroteThem) {
    objTask* t = Add(Flow("TOQUE"), "W", "WALK", "MOUSE");
    EXPECT_EQ(t->CanStopState, 1);
    t->CanStop(true);
    EXPECT_TRUE(t->CanStop());
    EXPECT_EQ(t->CanStopState, 2);
    t->RefreshTerrain(false);
    // The state records that a value was written, not which one: writing false also gives 2.
    EXPECT_EQ(t->RefreshTerrainState, 2);
}

}  // namespace
