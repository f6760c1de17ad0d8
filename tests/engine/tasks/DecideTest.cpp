// DECIDE: cases in order, parts joined by ";", the first holding case starts its target.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/Groups.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

// The movement room: a walk grid over the whole walk range, characters made in code.
class DecideTest : public fixtures::MovementTest {
protected:
    // A flow whose DECIDE has one case per text, each with its own target task ("T0", "T1", ...); answers
    // the index of the target that started, or -1 when none did. `set` completes each case.
    int Decide(const std::vector<std::string>& conditions, const std::function<void(objCondition&)>& set = {}) {
        objFriend* flow = Flow("DECIDIR" + std::to_string(++run));
        decide = Add(flow, "D", "DECIDE");
        std::vector<objTask*> targets;
        for (size_t i = 0; i < conditions.size(); ++i) {
            objCondition* condition = decide->AddCondition(conditions[i], "T" + std::to_string(i));
            if (set) set(*condition);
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

// The keys that read the world: families, orientations, walkable clips, the current character, positions,
// depth, the pointer and hits. Ana is the current character at (300, 450); Beto stands at (305, 452).
TEST_F(DecideTest, WorldKeyTable) {
    objItem* ana = Character("mcAna", "ANA", 300, 450);
    objItem* beto = Character("mcBeto", "BETO", 305, 452);
    MakePlayer(ana);
    fixtures::AddClip(ana->mc.get(), "mcTarget");
    fixtures::AddBoxClip(room->Movie.get(), "mcZona", 280, 430, 40, 40);
    fixtures::AddClip(room->Movie.get(), "mcFuera")->setY(100);  // above the walk range
    ana->mc->props().set("Facing", "LEFT");
    beto->mc->setScaleX(-beto->mc->scaleX());  // turned against its design
    Item("MONEDA")->JoinFamily("MONEDAS");
    FindItemFamily("MONEDAS")->nCollected = 1;
    Item("LLAVE")->JoinFamily("LLAVES");
    room->SceneFamily = "CASA";
    engine().ReleaseXMouse = 300;
    engine().ReleaseYMouse = 430;  // on Ana's drawing
    struct Case {
        const char* condition;
        bool holds;
        std::function<void(objCondition&)> set;
    } cases[] = {
        {"HAVE_FAMILY@monedas", true, {}},
        {"HAVE_FAMILY@LLAVES", false, {}},
        {"DONTHAVE_FAMILY@LLAVES", true, {}},
        {"DONTHAVE_FAMILY@NINGUNA", true, {}},
        {"IN_SCENE_FAMILY@casa", true, {}},
        {"NOT_IN_SCENE_FAMILY@CASA", false, {}},
        {"CHAR_ORIENTATION@mcAna=LEFT", true, {}},
        {"CHAR_POSITION@mcAna=RIGHT", false, {}},
        {"ORIENTATION_DESIGN@ana", true, {}},
        {"ORIENTATION_DESIGN@BETO", false, {}},
        {"NOT_ORIENTATION_DESIGN@BETO", true, {}},
        {"NOT_ORIENTATION_DESIGN@NADIE", false, {}},
        {"MOVIE_IS_WALKABLE@mcAna", true, {}},
        {"MOVIE_ISNOT_WALKABLE@mcFuera", true, {}},
        {"MOVIE_ISNOT_WALKABLE@mcNoExiste", false, {}},
        {"TARGETITEM_IS_WALKABLE@ANA", true, {}},
        {"TARGETITEM_ISNOT_WALKABLE@ANA", false, {}},
        {"TARGETITEM_IS_WALKABLE@CAJA", false, {}},  // no target clip
        {"CURCHAR_IS@mcAna", true, {}},
        {"CURCHAR_ISNOT@mcAna", false, {}},
        {"CURCHAR_IS_VISIBLE", true, {}},
        {"CURCHAR_IS_NOT_VISIBLE", false, {}},
        {"CURCHAR_HAS_ITEM@CAJA", false, {}},
        {"CHARACTER_IN_CURSCENE@mcBeto", true, {}},
        {"CHARACTER_NOTIN_CURSCENE@mcBeto", false, {}},
        {"MATCHXY_CHAR@mcBeto", true, [](objCondition& c) { c.DeltaX = c.DeltaY = 5; }},
        {"MATCHXY_CHAR@mcBeto", false, [](objCondition& c) { c.DeltaX = c.DeltaY = 4; }},
        {"MATCHXY_MOVIES", true,
         [](objCondition& c) {
             c.MoviePath1 = "mcCuartoPrueba/mcAna";
             c.MoviePath2 = "mcCuartoPrueba/mcBeto";
         }},
        {"DEPTH_ITEM_GREATER_THAN_CHAR", true, [](objCondition& c) { c.ItemName = "BETO"; }},
        {"DEPTH_ITEM_LESS_THAN_CHAR", false, [](objCondition& c) { c.ItemName = "BETO"; }},
        {"MOUSE_OVER_MOVIE@mcAna", true, {}},
        {"MOUSE_NOT_OVER_MOVIE@mcAna", false, {}},
        {"MOUSE_OVER_MOVIE@mcFuera", false, {}},
        {"HIT_CHAR@mcZona", true, {}},
        {"DONTHIT_CHAR@mcZona", false, {}},
        {"HIT_CHAR@mcFuera", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decide({c.condition}, c.set) == 0, c.holds) << c.condition;
        FinishAllFlows();
    }
}

// The keys that compare numbers, at each boundary and on both sides of it: the four orderings of DYNVAR
// with the variable at 10, the distances of MATCHXY (at most DeltaX and DeltaY), and the child indices of
// the DEPTH keys (at least / at most as high, each clip in its own parent).
TEST_F(DecideTest, NumberComparisonsAtTheirBoundaries) {
    SetDynamicVar("PUNTOS", "10");
    objItem* ana = Character("mcAna", "ANA", 300, 450);
    Character("mcBeto", "BETO", 307, 445);  // 7 to the right of Ana, 5 above her
    MakePlayer(ana);
    // The box's clip at index 1 of a layer of its own; Ana's index in the room is set per case.
    rt::Clip* layer = fixtures::AddClip(room->Movie.get(), "mcCapa");
    fixtures::AddClip(layer, "mcFondo");
    layer->addChild(room->Movie->removeChild(caja->mc.get()));
    auto anaAt = [this, ana](int index) {
        return [this, ana, index](objCondition& c) {
            room->Movie->setChildIndex(ana->mc.get(), index);
            c.ItemName = "CAJA";
        };
    };
    auto within = [](double dx, double dy) {
        return [dx, dy](objCondition& c) {
            c.DeltaX = dx;
            c.DeltaY = dy;
        };
    };
    struct Case {
        const char* condition;
        bool holds;
        std::function<void(objCondition&)> set;
    } cases[] = {
        {"DYNVAR@PUNTOS>=9", true, {}},         {"DYNVAR@PUNTOS>=10", true, {}},
        {"DYNVAR@PUNTOS>=11", false, {}},       {"DYNVAR@PUNTOS<=9", false, {}},
        {"DYNVAR@PUNTOS<=10", true, {}},        {"DYNVAR@PUNTOS<=11", true, {}},
        {"DYNVAR@PUNTOS>9", true, {}},          {"DYNVAR@PUNTOS>10", false, {}},
        {"DYNVAR@PUNTOS>11", false, {}},        {"DYNVAR@PUNTOS<9", false, {}},
        {"DYNVAR@PUNTOS<10", false, {}},        {"DYNVAR@PUNTOS<11", true, {}},
        {"MATCHXY_CHAR@mcBeto", true, within(7, 5)},
        {"MATCHXY_CHAR@mcBeto", false, within(6, 5)},
        {"MATCHXY_CHAR@mcBeto", false, within(7, 4)},
        {"DEPTH_ITEM_GREATER_THAN_CHAR", true, anaAt(0)},  // the box higher
        {"DEPTH_ITEM_LESS_THAN_CHAR", false, anaAt(0)},
        {"DEPTH_ITEM_GREATER_THAN_CHAR", true, anaAt(1)},  // as high
        {"DEPTH_ITEM_LESS_THAN_CHAR", true, anaAt(1)},
        {"DEPTH_ITEM_GREATER_THAN_CHAR", false, anaAt(2)},  // Ana higher
        {"DEPTH_ITEM_LESS_THAN_CHAR", true, anaAt(2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decide({c.condition}, c.set) == 0, c.holds) << c.condition << " " << c.holds;
        FinishAllFlows();
    }
}

TEST_F(DecideTest, FirstHoldingCaseWinsAndElseCatchesTheRest) {
    EXPECT_EQ(Decide({"HAVE@CELULAR2", "ELSE"}), 1);
    EXPECT_EQ(decide->State, TASK_FINISHED);
    AddAction("CELULAR2");
    EXPECT_EQ(Decide({"HAVE@CELULAR2", "ELSE"}), 0);
}

// The build's switches, as the shell publishes them (a test build only with --param TestVersion=1).
TEST_F(DecideTest, BuildWordsFollowTheSwitches) {
    for (bool on : {false, true}) {
        document().TestVersion = on;
        document().MobileVersion = on;
        EXPECT_EQ(Decide({"TEST_VERSION", "ELSE"}), on ? 0 : 1) << on;
        EXPECT_EQ(Decide({"HAVE_MOBILE_DEVICE", "ELSE"}), on ? 0 : 1) << on;
    }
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
