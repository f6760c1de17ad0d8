// State and switch tasks: actions, variables, the input switches, restrictions, depth and mask commands,
// expressions and the end of the game.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::FlowTest;

// Performs single tasks and reads their effect from the engine's switches, the variables, the
// room's clips or the log. Run gives each task a flow of its own, lets a lambda fill in fields
// that Add does not take, and starts the flow. No test advances a frame, so whatever is checked
// has happened by the time InitTasks returns. Several runs in one test share the same engine, so
// later checks often build on what earlier runs left, and their order matters.
class StateTasksTest : public FlowTest {
protected:
    // Performs one task of the given type in a free flow of its own; answers it.
    objTask* Run(const std::string& type, const rt::Value& subtype, const rt::Value& val,
                 const std::function<void(objTask&)>& setUp = nullptr) {
        // The counter gives every run a new flow name: PASO1, PASO2 and so on.
        objFriend* flow = Flow("PASO" + std::to_string(++run));
        objTask* t = Add(flow, "T", type, subtype, val);
        // InitTasks performs the task straight away, so the extra fields have to be in place
        // before it. The default nullptr makes an empty function, which is skipped.
        if (setUp) setUp(*t);
        // The trailing true starts the flow as a free one, which leaves a main flow alone; the
        // FINISH_GAME test has one running beside it.
        InitTasks(flow, rt::Value(), nullptr, true);
        return t;
    }
    // Answers the value as text. A check for a variable that does not exist asks GetDynamicVar
    // directly, because only the raw value tells unset apart.
    std::string Var(const std::string& name) { return ToText(GetDynamicVar(name, false)); }
    int run = 0;
};

TEST_F(StateTasksTest, ActionAddRecordsTheWholeTextAndEachPart) {
    objTask* t = Run("ACTION", "ADD", "A;B");
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_TRUE(HasAction("A"));
    EXPECT_TRUE(HasAction("B"));
    // Adding A;B makes three names known: the two parts and the unsplit text.
    EXPECT_TRUE(HasAction("A;B"));
    Run("ACTION", "DELETE", "A;B");
    EXPECT_FALSE(HasAction("A"));
    EXPECT_FALSE(HasAction("B"));
}

TEST_F(StateTasksTest, VariableSubtypes) {
    SetDynamicVar("CUATRO", "4");
    SetDynamicVar("PALABRA", "hola");
    SetDynamicVar("SUMA", "10");
    // The variable holds the text 4, which INC reads as a number and turns into 5. Text that is no
    // number stays as it is, and a missing variable is not created.
    Run("VARIABLE", "INC", "CUATRO");
    EXPECT_EQ(Var("CUATRO"), "5");
    Run("VARIABLE", "DEC", "CUATRO");
    EXPECT_EQ(Var("CUATRO"), "4");
    Run("VARIABLE", "INC", "PALABRA");
    EXPECT_EQ(Var("PALABRA"), "hola");
    Run("VARIABLE", "INC", "NO_EXISTE");
    EXPECT_TRUE(GetDynamicVar("NO_EXISTE", false).isUnset());
    Run("VARIABLE", "ADD", "SUMA", [](objTask& t) { t.VarValue = "2.5"; });
    EXPECT_EQ(Var("SUMA"), "12.5");
    Run("VARIABLE", "ADD", "SUMA", [](objTask& t) { t.VarValue = "mucho"; });
    EXPECT_EQ(Var("SUMA"), "12.5") << "a value that is not a number leaves the variable";
    // A name in angle brackets is replaced by that variable's value, so COPIA gets 12.5 and not
    // the text <SUMA>.
    Run("VARIABLE", "ASSIGN", "COPIA", [](objTask& t) { t.VarValue = "<SUMA>"; });
    EXPECT_EQ(Var("COPIA"), "12.5");
    // PUNTOS is not one of the commands, so the subtype is taken as the variable's name and the
    // value is assigned to it.
    Run("VARIABLE", "PUNTOS", "3");
    EXPECT_EQ(Var("PUNTOS"), "3");
    // Here the value names the variable that receives the current scene's name.
    Run("VARIABLE", "SAVE_CURRENT_SCENE", "ESCENA");
    EXPECT_EQ(Var("ESCENA"), "CUARTO_PRUEBA");
}

TEST_F(StateTasksTest, EnableSwitches) {
    Engine& e = engine();
    e.DraggableItems = "LLAVE";
    Run("ENABLE", "ALL", "DISABLED");
    EXPECT_TRUE(e.WalkBlocked && e.MenuSceneBlocked && e.InventoryBlocked && e.MouseDisabled);
    EXPECT_EQ(e.DraggableItems, "");
    Run("ENABLE", "WALK", "QUIZAS");
    EXPECT_TRUE(e.WalkBlocked) << "another value changes nothing";
    Run("ENABLE", "WALK", "ENABLED");
    EXPECT_FALSE(e.WalkBlocked);
    Run("ENABLE", "MENUSCENE", "DISABLED", [](objTask& t) { t.EnabledMenuItems = "CAJA;MESA"; });
    EXPECT_EQ(e.EnabledMenuItems, "CAJA;MESA");
    // With DISABLED as the subtype, each switch is copied from the task's own field. One task can
    // therefore block and release at once: the menu scene, blocked by ALL above, is freed while
    // walking is blocked. DisabledDraggableItems becomes the engine's list of draggable items.
    Run("ENABLE", "DISABLED", "", [](objTask& t) {
        t.WalkBlocked = true;
        t.MenuSceneBlocked = false;
        t.InventoryBlocked = false;
        t.DisabledDraggableItems = "LLAVE";
    });
    EXPECT_TRUE(e.WalkBlocked);
    EXPECT_FALSE(e.MenuSceneBlocked);
    EXPECT_EQ(e.DraggableItems, "LLAVE");
}

TEST_F(StateTasksTest, SwitchTasks) {
    Engine& e = engine();
    Run("VISIBILITY", "DISABLED", "");
    EXPECT_TRUE(e.VisibilityDisabled);
    Run("VISIBILITY", "PROCESS", "");
    EXPECT_TRUE(e.CheckVisibilityEnterFrame);
    Run("PROXIMITY", "OTRA", "");
    EXPECT_FALSE(e.CheckProximity);
    Run("SCORE_TIMER", "STOP", "");
    EXPECT_FALSE(e.ProcessScoreTimer);
    // The restriction item's own flows stay allowed.
    objTask* r = Run("ITEM_RESTRICTION", "START", "", [](objTask& t) { t.ItemName = "CAJA"; });
    EXPECT_EQ(e.ItemRestrictionTask, r);
    Run("ITEM_RESTRICTION", "ADD", "taxi%");
    // The name is stored in upper case, so taxi% is read back as TAXI%.
    EXPECT_EQ(e.AllowedItems[1], "TAXI%");
    Run("ITEM_RESTRICTION", "END", "");
    EXPECT_EQ(e.ItemRestrictionTask, nullptr);
}

TEST_F(StateTasksTest, FreezeAndData) {
    Run("FREEZE", "START", "", [](objTask& t) { t.CharacterName = "CAJA"; });
    EXPECT_TRUE(caja->Frozen);
    Run("FREEZE", "END", "", [](objTask& t) { t.CharacterName = "CAJA"; });
    EXPECT_FALSE(caja->Frozen);
    objTask* data = Run("DATA", "REMOVE", "");
    // A DATA task does not finish when it is performed; the FINISH_GAME test uses one to keep a
    // flow alive.
    EXPECT_EQ(data->State, TASK_RUNNING);
}

TEST_F(StateTasksTest, SwapDepthsPutsTheFirstClipAboveTheSecondOnce) {
    rt::Clip* scene = room->Movie.get();
    fixtures::AddClip(scene, "mcArriba");
    // Within this test caja is a child index and hides the fixture's item of the same name. A
    // higher index is drawn on top.
    const int caja = scene->getChildIndex(scene->getChildByName("mcCaja"));
    const int arriba = scene->getChildIndex(scene->getChildByName("mcArriba"));
    ASSERT_LT(caja, arriba);
    auto swap = [](objTask& t) {
        t.SwapMovie1 = "mcCaja";
        t.SwapMovie2 = "mcArriba";
    };
    Run("FUNCTION", "SWAPDEPTHS", "", swap);
    EXPECT_EQ(scene->getChildIndex(scene->getChildByName("mcCaja")), arriba);
    // The command is not a toggle: it only makes sure that SwapMovie1 lies above SwapMovie2, so
    // repeating it keeps the order.
    Run("FUNCTION", "SWAPDEPTHS", "", swap);
    EXPECT_EQ(scene->getChildIndex(scene->getChildByName("mcCaja")), arriba) << "already above: no change";
}

TEST_F(StateTasksTest, CallFunctionCallsTheRootOperation) {
    int calls = 0;
    // The operation captures calls by reference, so it must not be called once the test body has
    // ended.
    doc.root->setOperation("AbrirTelon", [&calls](const rt::List&) {
        ++calls;
        return rt::Value();
    });
    Run("FUNCTION", "CALL_FUNCTION", "", [](objTask& t) { t.FunctionName = "AbrirTelon"; });
    EXPECT_EQ(calls, 1);
    Run("FUNCTION", "CALL_FUNCTION", "", [](objTask& t) { t.FunctionName = "Nada"; });
    EXPECT_TRUE(Logged("FATAL ERROR: No se pudo encontrar la funcion:Nada"));
}

TEST_F(StateTasksTest, ExpressionLockUnlockAndTheHead) {
    rt::Clip* pepeClip = fixtures::AddClip(room->Movie.get(), "mcPepe");
    // The head needs labelled frames, because an expression is shown by moving the head to the
    // frame with that label.
    rt::Clip* head = fixtures::AddClip(pepeClip, "mcCabeza", 3, {"Normal", "Triste", "Feliz"});
    Item("UNUSED");
    AddItem(rt::Value("mcPepe"), "PEPE", "W");
    // PEPE is added after the fixture was set up, so the index is rebuilt before FindItem looks
    // for it.
    BuildItemIndex();
    objItem* pepe = FindItem("PEPE");
    ASSERT_NE(pepe, nullptr);
    auto onPepe = [](objTask& t) { t.CharacterName = "PEPE"; };

    // LOCK does two things: it shows the expression on the head and records it, so that later
    // changes are refused.
    Run("EXPRESION", "LOCK", "Triste", onPepe);
    EXPECT_EQ(pepe->LockedExpresion, "Triste");
    EXPECT_EQ(head->currentFrameLabel(), "Triste");
    Run("EXPRESION", "", "Feliz", onPepe);
    EXPECT_EQ(head->currentFrameLabel(), "Triste") << "a locked expression stays";
    Run("EXPRESION", "UNLOCK", "", onPepe);
    EXPECT_EQ(pepe->LockedExpresion, "");
    // Unlocking returns the head to Normal; the Feliz refused during the lock is not applied
    // afterwards.
    EXPECT_EQ(head->currentFrameLabel(), "Normal");
    Run("EXPRESION", "", "Feliz", onPepe);
    EXPECT_EQ(head->currentFrameLabel(), "Feliz");
    // The expression is also kept as a property on the character's clip, not only as a frame of
    // the head.
    EXPECT_EQ(ToText(pepeClip->props().get("Expresion")), "Feliz");
}

TEST_F(StateTasksTest, ApplyExpresionOnAClipWithoutHeadOrGraphDoesNothing) {
    // ApplyExpresion is a method of the task, so a dummy serves as its carrier. With no head to
    // change, the clip's property is not written either.
    objTask* t = Run("DUMMY", "", "");
    t->Expresion = "Triste";
    t->ApplyExpresion(rt::Value(), false, caja);
    EXPECT_TRUE(caja->mc->props().get("Expresion").isUnset());
}

TEST_F(StateTasksTest, MaskStartReplacesTheClipsEntry) {
    Engine& e = engine();
    rt::Clip* scene = room->Movie.get();
    fixtures::AddBoxClip(scene, "mcMascara1", 0, 0, 10, 10);
    fixtures::AddBoxClip(scene, "mcMascara2", 0, 0, 10, 10);
    Run("MASK", "START", "mcCaja", [](objTask& t) { t.MovieName = "mcMascara1"; });
    Run("MASK", "START", "mcCaja", [](objTask& t) { t.MovieName = "mcMascara2"; });
    // Pairs are kept from index 1 up to nMasks. The second START for the same clip overwrites
    // entry 1, so the count stays at 1.
    ASSERT_EQ(e.nMasks, 1);
    EXPECT_EQ(e.MaskMovies[1]->name(), "mcMascara2");
    EXPECT_EQ(caja->mc->mask()->name(), "mcMascara2");
    Run("MASK", "END", "mcCaja");
    EXPECT_EQ(e.nMasks, 0);
    EXPECT_EQ(caja->mc->mask(), nullptr);
    Run("MASK", "START", "mcNoExiste");
    EXPECT_TRUE(Logged("ERROR!!!! .... No se encontró el movie: mcNoExiste !!!!"));
}

// A mask drawn as a shape, and a masked object that is not a clip, are recorded as they are, so that END
// finds them; a START whose mask is missing leaves the object unmasked.
TEST_F(StateTasksTest, MaskPairsOfAnyDisplayObjectAndAMissingMask) {
    Engine& e = engine();
    rt::Clip* scene = room->Movie.get();
    auto shape = rt::makeShape();
    shape->setName("mcForma");
    scene->addChild(shape);
    Run("MASK", "START", "mcCaja", [](objTask& t) { t.MovieName = "mcForma"; });
    ASSERT_EQ(e.nMasks, 1);
    EXPECT_EQ(e.MaskMovies[1].get(), shape.get());
    auto field = rt::makeTextField();
    field->setName("txtRotulo");
    scene->addChild(field);
    Run("MASK", "START", "txtRotulo", [](objTask& t) { t.MovieName = "mcForma"; });
    // One shape can mask two objects; pairs are told apart by the masked object, so each needs its
    // own END.
    ASSERT_EQ(e.nMasks, 2);
    EXPECT_EQ(e.MaskedMovies[2].get(), field.get());
    Run("MASK", "END", "txtRotulo");
    Run("MASK", "END", "mcCaja");
    EXPECT_EQ(e.nMasks, 0);
    // Checks the list as well as the counter, so that no ended pair keeps its entry behind.
    EXPECT_EQ(e.MaskedMovies.Count(), 0);

    Run("MASK", "START", "mcCaja", [](objTask& t) { t.MovieName = "mcForma"; });
    // The clip already wears mcForma here. The failed START takes that mask off and drops its
    // entry instead of keeping the old pair.
    Run("MASK", "START", "mcCaja", [](objTask& t) { t.MovieName = "mcNoHay"; });
    EXPECT_EQ(caja->mc->mask(), nullptr);
    EXPECT_EQ(e.nMasks, 0);
    EXPECT_TRUE(Logged("WARNING: no existe la mascara: mcNoHay"));
}

TEST_F(StateTasksTest, FinishGameWithAnEmptyValueGoesToGanaste) {
    objFriend* other = Flow("OTRO");
    // The DATA task keeps running, so a main flow is still active when the game ends and the null
    // check below has something to prove.
    Add(other, "X", "DATA");
    InitTasks(other);
    objTask* t = Run("FINISH_GAME", "", "");
    EXPECT_EQ(t->State, TASK_FINISHED);
    // An empty label falls back to Ganaste. An unset optional would read as empty text and fail
    // the comparison.
    EXPECT_EQ(engine().FinishLabel.value_or(""), "Ganaste");
    EXPECT_EQ(engine().FinishScene.value_or(""), "Scene 2");  // the task's own default
    EXPECT_TRUE(engine().GameOver);
    EXPECT_EQ(engine().curFlowFriend, nullptr) << "every task was stopped";
    EXPECT_TRUE(Logged("Mandamos a :Ganaste"));
}

}  // namespace
