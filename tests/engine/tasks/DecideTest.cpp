// DECIDE: cases in order, parts joined by ";", the first holding case starts its target.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Flows.h"
#include "engine/core/Log.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/Flows.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::FlowTest;

class DecideTest : public FlowTest {
protected:
    // A flow whose DECIDE has one case per text, each with its own target task ("T0", "T1", ...); answers
    // the index of the target that started, or -1 when none did.
    int Decide(const std::vector<std::string>& conditions) {
        objFriend* flow = Flow("DECIDIR" + std::to_string(++run));
        decide = Add(flow, "D", "DECIDE");
        std::vector<objTask*> targets;
        for (size_t i = 0; i < conditions.size(); ++i) {
            decide->AddCondition(conditions[i], "T" + std::to_string(i));
            targets.push_back(Add(flow, "T" + std::to_string(i), "DATA", "", "", ""));
        }
        InitTasks(flow, rt::Value(), nullptr, true);
        int started = -1;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (targets[i]->State != TASK_READY) {
                EXPECT_EQ(started, -1) << "only one target starts";
                started = static_cast<int>(i);
            }
        }
        return started;
    }
    int run = 0;
    objTask* decide = nullptr;
};

TEST_F(DecideTest, ConditionTable) {
    AddAction("A");
    AddAction("CELULAR2");
    SetDynamicVar("PUNTOS", "9");
    SetDynamicVar("ESTADO", "ABIERTO");
    engine().MenuSceneBlocked = true;
    struct Case {
        const char* condition;
        bool holds;
    } cases[] = {
        {"HAVE@CELULAR2", true},
        {"HAVE@celular2", true},  // the action name is upper-cased
        {"DONTHAVE@CELULAR2", false},
        {"HAVE@A;DONTHAVE@B", true},
        {"HAVE@A;HAVE@B", false},
        {"HAVE@A;ELSE", true},  // ELSE inside a longer text is an unknown key
        {"HAVE", false},        // a bare key: HAVE of no value, not an action named HAVE
        {"", true},
        {"HAVE@A;", true},
        {"PALABRA_RARA@X", true},
        {"DYNVAR@PUNTOS>=10", false},
        {"DYNVAR@PUNTOS<10", true},
        {"DYNVAR@PUNTOS!=9", false},
        {"DYNVAR@PUNTOS=9", true},
        {"DYNVAR@PUNTOS==9", true},
        {"DYNVAR_IS@estado=abierto", true},
        {"DYNVAR_ISNOT@ESTADO=CERRADO", true},
        {"DYNVAR_ISNOT@ESTADO=ABIERTO", false},
        {"LANGUAGE_IS@Spanish", false},
        {"LANGUAGE_IS@SPANISH", true},
        {"MENUSCENE_STATE@DISABLED", true},
        {"MENUSCENE_STATE@ENABLED", false},
        {"MENUSCENE_STATE@QUIZAS", true},
        {"IN_SCENE@cuarto_prueba", true},
        {"NOT_IN_SCENE@CUARTO_PRUEBA", false},
        {"PREVIOUS_SCENE@CUARTO_PRUEBA", false},
        {"FREE_FLOW_RUNNING", true},  // the DECIDE's own free flow runs
        {"MOUSE_IS_BLOCKED", true},
        {"CURDELAY_IS@NADA", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decide({c.condition}), c.holds ? 0 : -1) << c.condition;
    }
}

TEST_F(DecideTest, FirstHoldingCaseWinsAndElseCatchesTheRest) {
    EXPECT_EQ(Decide({"HAVE@CELULAR2", "ELSE"}), 1);
    EXPECT_EQ(decide->State, TASK_FINISHED);
    AddAction("CELULAR2");
    EXPECT_EQ(Decide({"HAVE@CELULAR2", "ELSE"}), 0);
}

TEST_F(DecideTest, TheFirstFailingPartEndsTheCase) {
    EXPECT_EQ(Decide({"HAVE@NADA;IS_FROZEN@FANTASMA"}), -1);
    EXPECT_FALSE(Logged("IS_FROZEN No existe el item: FANTASMA"));
    EXPECT_EQ(Decide({"IS_FROZEN@FANTASMA"}), -1);
    EXPECT_TRUE(Logged("IS_FROZEN No existe el item: FANTASMA en la escena actual!!!!! REVISAR!!!"));
    caja->Frozen = true;
    EXPECT_EQ(Decide({"IS_FROZEN@caja"}), 0);
}

TEST_F(DecideTest, TheTargetStartsBeforeTheDecideFinishes) {
    objFriend* flow = Flow("ORDEN");
    objTask* d = Add(flow, "D", "DECIDE");
    d->AddCondition("ELSE", "T");
    objTask* target = Add(flow, "T", "DATA", "", "", "");
    InitTasks(flow, rt::Value(), nullptr, true);
    EXPECT_EQ(target->State, TASK_RUNNING);
    EXPECT_EQ(d->State, TASK_FINISHED);
    const std::string& log = logState().LogText;
    EXPECT_LT(log.find("######Empieza la tarea:  T "), log.find("######Finaliza la Tarea : D"));
}

TEST_F(DecideTest, NoHoldingCaseLeavesItRunningWithAWarning) {
    EXPECT_EQ(Decide({"HAVE@A"}), -1);
    EXPECT_EQ(decide->State, TASK_RUNNING);
    EXPECT_TRUE(Logged("WARNING: ningun caso del DECIDE D"));
    Frame(3);
    EXPECT_EQ(decide->ParentFlow->State, 1) << "its flow stays active";
}

TEST_F(DecideTest, MissingTargetStartsNothingButTheDecideFinishes) {
    objFriend* flow = Flow("SIN_DESTINO");
    objTask* d = Add(flow, "D", "DECIDE");
    d->AddCondition("ELSE", "NO_EXISTE");
    InitTasks(flow, rt::Value(), nullptr, true);
    EXPECT_EQ(d->State, TASK_FINISHED);
}

TEST_F(DecideTest, HitTestWithoutItsClipStopsEveryFlow) {
    objFriend* other = Flow("OTRO");
    Add(other, "X", "DATA");
    InitTasks(other, rt::Value(), nullptr, true);
    EXPECT_EQ(Decide({"HIT_CHAR@mcNoExiste", "ELSE"}), -1);
    EXPECT_EQ(decide->State, TASK_FINISHED);
    EXPECT_EQ(engine().nFreeFlows, 0);
}

}  // namespace
