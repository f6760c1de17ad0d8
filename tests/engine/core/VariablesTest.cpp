/*
 * Exercises the dynamic variables, the expansion of references to them inside texts, the list of
 * actions, the conditions checked against that list, and random digit texts. The fixture seeds
 * four variables and a HUD clip before each test, and the tests then work on the engine's global
 * state through free functions. What SetDynamicVar stores, ExpandVars and GetDynamicVar read back;
 * what AddAction stores, HasAction and CheckConditions look up.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"

namespace {

class VariablesTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The pointer is static and outlasts a test, so it is cleared first; DRAGGED_ITEM reads
        // it.
        Inventario::LastItemDragged = nullptr;
        hud = fixtures::AddClip(doc.root.get(), "mcHud");
        SetDynamicVar("X", 12);
        // N holds the name of another variable, and AX is "A" plus N's value, so <<N>> and <A<N>>
        // resolve in two steps.
        SetDynamicVar("N", "X");
        SetDynamicVar("AX", "dentro");
        SetDynamicVar("RUTA", "Main.Root.mcHud");
    }
    rt::Clip* hud = nullptr;
};

// A text that is nothing but a reference to an unknown variable expands to unset; the same
// reference inside a longer text leaves the word "undefined" there.
TEST_F(VariablesTest, ExpandVarsTable) {
    struct Case {
        const char* text;
        rt::Value expected;  // unset: nothing
    } cases[] = {
        {"<X>", "12"},
        {"A<X>B", "A12B"},
        {"*X", "12"},
        {"A>B", "A>B"},
        {"A<B", "A<B"},
        {"<NOPE>", rt::Value()},
        {"*NOPE", rt::Value()},
        {"A<NOPE>B", "AundefinedB"},
        {"<<N>>", "12"},             // the inner reference first: <N> is X, then <X>
        {"<A<N>>", "dentro"},        // the inner value completes the outer name
        {"a>b<c", "a>b<c"},          // an unopened ">" and an unclosed "<" are kept
        {"<X><X>", "1212"},
        {"<X", "<X"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandVars(rt::Value(c.text)), c.expected) << c.text;
}

// A text that comes out as a Main.Root path gives the clip itself, whether written directly or
// reached through RUTA. A path to a missing child gives unset.
TEST_F(VariablesTest, RootPathsResolveToObjects) {
    for (const char* text : {"Main.Root.mcHud", "<RUTA>", "*RUTA"})
        EXPECT_EQ(ExpandVars(rt::Value(text)).asDisplay().get(), hud) << text;
    EXPECT_TRUE(ExpandVars(rt::Value("Main.Root.mcNada")).isUnset());
    EXPECT_EQ(ExpandVars(rt::Value(5)).asNumber(), 5);  // not a text: unchanged
}

TEST_F(VariablesTest, SetDynamicVarExpandsTheNameAndStoresText) {
    SetDynamicVar("<X>", 7);  // the variable named after X's value
    EXPECT_EQ(GetDynamicVar("12"), rt::Value("7"));
    SetDynamicVar("B", true);
    SetDynamicVar("U", rt::Value());
    SetDynamicVar("F", 2.5);
    EXPECT_EQ(GetDynamicVar("B"), rt::Value("true"));
    EXPECT_EQ(GetDynamicVar("U"), rt::Value("undefined"));
    EXPECT_EQ(GetDynamicVar("F"), rt::Value("2.5"));
    int before = engine().nDynamicVars;
    SetDynamicVar("F", "otro");  // a known name is overwritten
    EXPECT_EQ(engine().nDynamicVars, before);
    EXPECT_EQ(engine().nDynamicVars, engine().DynamicVars.Count());
    // Indexes start at 1, so 0 can mean that the variable does not exist.
    EXPECT_EQ(FindDynamicVar("X"), 1);
    EXPECT_EQ(FindDynamicVar("NADA"), 0);
}

TEST_F(VariablesTest, UnknownVariablesWarnOnlyWhenAsked) {
    // Cleared so that the whole log can be compared with the one warning.
    logState().LogText.clear();
    EXPECT_TRUE(GetDynamicVar("NADA", false).isUnset());
    EXPECT_EQ(logState().LogText, "");
    EXPECT_TRUE(GetDynamicVar("NADA").isUnset());
    EXPECT_EQ(logState().LogText, "WARNING!!!!!!!!!! La variable dinamica: NADA no existe\r\n");
}

TEST_F(VariablesTest, DraggedItemReadsTheLastDraggedItem) {
    doc.AddRoom("CUARTO_UNO", {"mcCaja"});
    AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(doc.Child("mcCuartoUno")->self()), "");
    EXPECT_TRUE(GetDynamicVar("DRAGGED_ITEM").isUnset());
    Inventario::LastItemDragged = AddItem(rt::Value("mcCaja"), "caja", "W");
    // The item was added as "caja" and its name reads back in upper case.
    EXPECT_EQ(GetDynamicVar("DRAGGED_ITEM"), rt::Value("CAJA"));
    Inventario::LastItemDragged = nullptr;
}

// Removal blanks the entry and keeps the count, so later actions keep their indexes: ABRIO, A and
// B still count 3 after two removals. A name already present is not added again.
TEST_F(VariablesTest, ActionsStayZeroBasedAndBlankOnRemoval) {
    Engine& e = engine();
    AddAction("ABRIO");
    AddAction("ABRIO");
    AddActions("A;B");
    EXPECT_EQ(e.nActions, 3);
    EXPECT_EQ(e.Actions[0], "ABRIO");
    RemoveAction("ABRIO");
    RemoveActions("B");
    EXPECT_EQ(e.nActions, 3);
    EXPECT_EQ(e.Actions[0], "");
    EXPECT_FALSE(HasAction("ABRIO"));
    EXPECT_TRUE(HasAction("A"));
    EXPECT_FALSE(HasAction(""));  // a blanked entry is not an action
    AddActions("");
    AddAction("");
    AddAction("");
    EXPECT_EQ(e.nActions, 3) << "a nameless action is never stored";
}

// An action that matches an event task's EnableAction or DisableAction sets a flag on that task
// and never enters the list, so nActions stays 0.
TEST_F(VariablesTest, EventActionsArmTheirTaskInsteadOfBeingStored) {
    doc.AddRoom("CUARTO_UNO");
    objScene* scene = AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(doc.Child("mcCuartoUno")->self()), "");
    objTask event("EV", "EVENT", rt::Value(""), rt::Value(""), nullptr, "START");
    event.EnableAction = "ARMAR";
    event.DisableAction = "DESARMAR";
    // The scene gets the address of a local task, and the lists and their separate counters are
    // filled by hand.
    scene->EventTasks.Add(&event);
    scene->nEventTasks = 1;
    engine().EventScenes.Add(scene);
    engine().nEventScenes = 1;

    AddAction("ARMAR");
    EXPECT_TRUE(event.HasEnableAction);
    EXPECT_FALSE(HasAction("ARMAR"));
    AddAction("DESARMAR");
    EXPECT_TRUE(event.HasDisableAction);
    EXPECT_EQ(engine().nActions, 0);
    EXPECT_FALSE(MarkEventAction(""));
}

// Parts are split at ";" and all must hold. A bare name means HAVE, letter case is ignored, and an
// unknown verb such as FOO holds. An empty text holds, yet the empty part that "X;" leaves behind
// does not.
TEST_F(VariablesTest, CheckConditionsTable) {
    AddActions("X;Y");
    struct Case {
        const char* conditions;
        bool holds;
    } cases[] = {
        {"", true},           {"HAVE@x", true},     {"x", true},       {"DONTHAVE@X", false},
        {"DONTHAVE@Z;Y", true}, {"X;", false},      {"FOO@bar", true}, {"HAVE@Z", false},
        {"X;Z", false},       {"DONTHAVE@z", true}, {"X;Y;HAVE@y", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckConditions(c.conditions), c.holds) << c.conditions;
}

// The last argument picks the digits: false leaves out 0 and true leaves out 9. Fifty runs are
// made because a single draw could miss a wrong digit by luck.
TEST_F(VariablesTest, RandomDigits) {
    for (int run = 0; run < 50; ++run) {
        std::string unique = RandomDigits(4, true, false);
        ASSERT_EQ(unique.size(), 4u);
        EXPECT_EQ(std::set<char>(unique.begin(), unique.end()).size(), 4u) << unique;
        EXPECT_EQ(unique.find('0'), std::string::npos);
        std::string withZero = RandomDigits(6, false, true);
        EXPECT_EQ(withZero.find('9'), std::string::npos) << withZero;
    }
    EXPECT_EQ(RandomDigits(12, true, true).size(), 9u);  // only nine digits can be unique
    EXPECT_EQ(RandomDigits(12, false, false).size(), 12u);
}

}  // namespace
