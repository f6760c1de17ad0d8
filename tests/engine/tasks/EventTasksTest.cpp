// EVENT tasks: the countdown, trigger bounds, arming and disarming in one frame, and OnlyWhenIdle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

// Drives EVENT tasks one frame at a time and checks when they arm, fire, hold or abort. Event
// builds a flow in the room around one EVENT task and registers the room as an event scene;
// AddAction then supplies the arming action and Frame lets the engine take it and test the
// trigger. A firing shows as Waiting turning false and engine().FriendToLunch pointing at target,
// the flow that SetUp prepares. Trigger fields must therefore be set on the returned task before
// the Frame that arms it, since arming and the first test share that frame.
class EventTasksTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        target = Flow("ALCANZADO");
        Add(target, "FIN", "DUMMY");
        Prepare(target);
    }

    // An event of the room that schedules the flow ALCANZADO of CAJA when it fires.
    objTask* Event(const std::string& subtype, const std::string& enable = "ARMA", const std::string& disable = "") {
        // The subtype becomes part of the flow's name, which the log checks below look for: TIMER
        // gives VIGIA_TIMER.
        objFriend* flow = Flow("VIGIA_" + subtype);
        objTask* t = Add(flow, "EV", "EVENT", subtype, "");
        t->EnableAction = enable;
        t->DisableAction = disable;
        t->FriendToLunch = "ALCANZADO";
        Prepare(flow);
        Engine& e = engine();
        // Registers the room just while no event scene is counted, so a second event built in the
        // same room does not add it again.
        if (e.nEventScenes == 0) e.nEventScenes = e.EventScenes.Add(room);
        return t;
    }

    // SetUp assigns this anew, so a test that calls SetUp again must compare with the current
    // value, not with a copy from an earlier round.
    objFriend* target = nullptr;
};

// 78 ticks for 3 seconds make 26 ticks to each counted second. The counter holds whole seconds:
// still 3 after tick 1, 1 after tick 77, and 0 on tick 78, when the event fires.
TEST_F(EventTasksTest, ATimerOfThreeSecondsFiresOnItsSeventyEighthTick) {
    objTask* t = Event("TIMER");
    t->TimerSeconds = 3;
    AddAction("ARMA");
    Frame();  // armed and ticked once
    EXPECT_TRUE(t->Waiting);
    EXPECT_EQ(t->TimerState, "E");
    EXPECT_EQ(t->TimerCounter, 2 + 1);
    // One tick has already run, so these 76 stop at tick 77, the last one before the firing.
    Frame(76);
    EXPECT_TRUE(t->Waiting);
    EXPECT_EQ(engine().FriendToLunch, nullptr);
    EXPECT_EQ(t->TimerText(), "00:01");
    Frame();  // tick 78
    EXPECT_FALSE(t->Waiting);
    EXPECT_EQ(t->TimerCounter, 0);
    EXPECT_EQ(engine().FriendToLunch, target);
    EXPECT_TRUE(Logged("***************TIMER ALCANZADO :VIGIA_TIMER"));
}

// Sets the counter directly, with no frames run. 75 splits into 1 minute and 15 seconds, and 6000
// gives 100 minutes: minutes are padded to two digits but never carried into hours.
TEST_F(EventTasksTest, TimerTextWritesMinutesAndSeconds) {
    objTask* t = Event("TIMER");
    for (auto [seconds, text] : {std::pair{0, "00:00"}, {75, "01:15"}, {600, "10:00"}, {6000, "100:00"}}) {
        t->TimerCounter = seconds;
        EXPECT_EQ(t->TimerText(), text);
    }
}

// The distance from 100 must be below 50: x = 50.5 is 49.5 away and fires, while 50 and 150 are
// exactly 50 away and do not.
TEST_F(EventTasksTest, XValueFiresStrictlyWithinFiftyOfTheValue) {
    rt::Clip* car = fixtures::AddClip(doc.root.get(), "mcCoche");
    objTask* t = Event("X_VALUE");
    t->XValueMovie = "mcCoche";
    t->XValue = 100;
    for (auto [x, fires] : {std::pair{50.0, false}, {50.5, true}, {149.5, true}, {150.0, false}}) {
        SCOPED_TRACE(x);
        car->setX(x);
        // Arms the task by hand and performs it directly, so each position is tested on its own,
        // without an enabling action or a frame.
        t->Waiting = true;
        t->State = TASK_READY;
        t->PerformTask();
        EXPECT_EQ(!t->Waiting, fires);
        EXPECT_EQ(t->CheckCode, fires ? 5 : 0);
        // Clears the 5 left by a firing, or the next position that does not fire would still read
        // it.
        t->CheckCode = 0;
    }
}

TEST_F(EventTasksTest, EnableAndDisableInOneFrameAbortsTheStart) {
    objTask* t = Event("HAVE_ACTION", "ARMA", "DESARMA");
    t->TriggerAction = "DISPARADO";
    AddAction("ARMA");
    AddAction("DESARMA");
    // AddAction raises both flags at once, before a frame runs; the frame then settles them
    // together and uses up both actions.
    EXPECT_TRUE(t->HasEnableAction);
    EXPECT_TRUE(t->HasDisableAction);
    Frame();
    EXPECT_FALSE(t->Waiting);
    EXPECT_FALSE(t->HasEnableAction);
    EXPECT_FALSE(t->HasDisableAction);
    EXPECT_FALSE(HasAction("ARMA"));
    EXPECT_FALSE(HasAction("DESARMA"));
    // The message speaks of a timer although this event is a HAVE_ACTION; the text is matched as
    // logged.
    EXPECT_TRUE(Logged("*************SE ABORTA EL INICIO  DEL TIMER :VIGIA_HAVE_ACTION"));
    // HAVE_ACTION fires at its first test, so an event that had been armed even briefly would have
    // scheduled the flow here.
    EXPECT_EQ(engine().FriendToLunch, nullptr);
}

TEST_F(EventTasksTest, HaveActionFiresAtItsFirstTestAndSchedulesTheFlow) {
    objTask* t = Event("HAVE_ACTION");
    // These are actions handed out by the firing, split at the semicolon, not conditions that it
    // waits for.
    t->TriggerActions = "UNO;DOS";
    AddAction("ARMA");
    Frame();
    EXPECT_FALSE(t->Waiting);
    EXPECT_EQ(engine().FriendToLunch, target);
    EXPECT_TRUE(HasAction("UNO"));
    EXPECT_TRUE(HasAction("DOS"));
    // It fires again only after it has been armed again.
    RemoveAction("UNO");
    Frame(30);
    EXPECT_FALSE(t->Waiting);
    EXPECT_FALSE(HasAction("UNO")) << "it did not fire again unarmed";
    AddAction("ARMA");
    Frame();
    EXPECT_TRUE(HasAction("UNO")) << "armed again, it fired again";
}

// The triggers that read the room: a character's base on a clip, a point clip on a target clip, a clip's
// frame in a range (alone or with a hit), a complete family. The box CAJA covers (100, 350) to (160, 410).
TEST_F(EventTasksTest, TriggerTable) {
    // The set function fills in the trigger's fields after Event has made the task and before it
    // is armed.
    struct Case {
        const char* what;
        const char* subtype;
        std::function<void(objTask&)> set;
        bool fires;
    };
    const Case cases[] = {
        {"the character's base on the box", "HIT_CHAR", [](objTask& t) { t.HitMovieName = "mcCaja"; }, true},
        {"the character's base beside a clip", "HIT_CHAR", [](objTask& t) { t.HitMovieName = "mcLejos"; }, false},
        {"a point on the box", "HIT_MOVIE",
         [](objTask& t) {
             t.HitPointMovie = "mcCuartoPrueba/mcPunto";
             t.HitTargetMovie = "mcCaja";
         },
         true},
        {"a point off the clip", "HIT_MOVIE",
         [](objTask& t) {
             t.HitPointMovie = "mcCuartoPrueba/mcPunto";
             t.HitTargetMovie = "mcCuartoPrueba/mcLejos";
         },
         false},
        {"frame 3 in 2..4", "MATCH_FRAME",
         [](objTask& t) {
             t.FrameMovie = "mcCuartoPrueba/mcReloj";
             t.MinFrame = 2;
             t.MaxFrame = 4;
         },
         true},
        {"frame 3 not in 4..5", "MATCH_FRAME",
         [](objTask& t) {
             t.FrameMovie = "mcCuartoPrueba/mcReloj";
             t.MinFrame = 4;
             t.MaxFrame = 5;
         },
         false},
        {"in range and the point on the box", "HIT_MOVIE_FRAME",
         [](objTask& t) {
             t.FrameMovie = "mcCuartoPrueba/mcReloj";
             t.MinFrame = t.MaxFrame = 3;
             t.HitPointMovie = "mcCuartoPrueba/mcPunto";
             t.HitTargetMovie = "mcCuartoPrueba/mcCaja";
             t.HitByPoint = true;
         },
         true},
        {"in range and the boxes apart", "HIT_MOVIE_FRAME",
         [](objTask& t) {
             t.FrameMovie = "mcCuartoPrueba/mcReloj";
             t.MinFrame = t.MaxFrame = 3;
             t.HitPointMovie = "mcCuartoPrueba/mcLejos";
             t.HitTargetMovie = "mcCuartoPrueba/mcCaja";
         },
         false},
        {"the point on the box out of range", "HIT_MOVIE_FRAME",
         [](objTask& t) {
             t.FrameMovie = "mcCuartoPrueba/mcReloj";
             t.MinFrame = t.MaxFrame = 1;
             t.HitPointMovie = "mcCuartoPrueba/mcPunto";
             t.HitTargetMovie = "mcCuartoPrueba/mcCaja";
             t.HitByPoint = true;
         },
         false},
        {"a complete family", "FAMILY_COMPLETE", [](objTask& t) { t.Family = "MONEDAS"; }, true},
        {"an incomplete family", "FAMILY_COMPLETE", [](objTask& t) { t.Family = "LLAVES"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row from a new setup, so that a flow scheduled by one row is not taken for
        // the next row's result.
        SetUp();
        rt::Clip* scene = room->Movie.get();
        rt::Clip* hero = fixtures::AddClip(scene, "mcHeroe");
        // Puts the base at (120, 370), inside the box; mcPunto at (130, 380) is inside it too, and
        // mcLejos at (500, 500) is far from both.
        hero->setX(120);
        hero->setY(370);
        fixtures::AddClip(hero, "mcBase");
        room->Personaje = std::static_pointer_cast<rt::Clip>(hero->self());
        fixtures::AddClip(scene, "mcPunto")->setX(130);
        scene->getChildByName("mcPunto")->setY(380);
        fixtures::AddBoxClip(scene, "mcLejos", 500, 500, 20, 20);
        fixtures::AddClip(scene, "mcReloj", 5)->gotoAndStop(3);
        Item("MONEDA")->JoinFamily("MONEDAS");
        // One member and one collected make MONEDAS complete; LLAVES also has one member but none
        // collected.
        FindItemFamily("MONEDAS")->nCollected = 1;
        Item("LLAVE")->JoinFamily("LLAVES");
        objTask* t = Event(c.subtype);
        c.set(*t);
        AddAction("ARMA");
        Frame();
        EXPECT_EQ(engine().FriendToLunch == target, c.fires);
        // Still waiting shows that a row which does not fire was armed and tested, rather than
        // never started.
        EXPECT_EQ(t->Waiting, !c.fires);
    }
}

// A pause action held while the timer counts stops the count, once, and is used up.
TEST_F(EventTasksTest, APauseActionHoldsTheTimer) {
    objTask* t = Event("TIMER");
    t->TimerSeconds = 3;
    t->PauseAction = "PAUSA";
    AddAction("ARMA");
    Frame(5);
    const double counter = t->TimerCounter;
    AddAction("PAUSA");
    Frame();
    EXPECT_FALSE(HasAction("PAUSA"));
    EXPECT_EQ(t->TimerState, "P");
    // Well past the 78 ticks that a three-second timer needs, so a count that was still running
    // would have fired.
    Frame(100);
    EXPECT_EQ(t->TimerCounter, counter);
    EXPECT_TRUE(t->Waiting);
    EXPECT_EQ(engine().FriendToLunch, nullptr) << "a held timer is never reached";
}

TEST_F(EventTasksTest, OnlyWhenIdleWaitsForTheMainFlowToEndUnlessItIsAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed flow" : "any flow");
        SetUp();
        objTask* t = Event("HAVE_ACTION");
        t->OnlyWhenIdle = true;
        // The busy flow is second in the list, so the match has to look beyond the first name.
        if (allowed) t->SetAllowedFlows("OTRO;OCUPADO");
        objFriend* busy = Flow("OCUPADO");
        objTask* wait = Add(busy, "ESPERA", "WAIT_FOR_ACTION", "", "LISTO");
        // Far more frames than the test runs, so the wait ends through LISTO and not by running
        // out.
        wait->MaxWaitForActionFrames = 1000;
        Prepare(busy);
        InitTasks(busy);
        AddAction("ARMA");
        Frame(5);
        EXPECT_EQ(t->Waiting, !allowed);
        if (allowed) continue;
        AddAction("LISTO");
        Frame(2);  // the wait ends, then the second pass without an active task ends the flow
        EXPECT_EQ(engine().curFlowFriend, nullptr);
        // The event is still held on the frame that ends the flow and fires one frame later.
        EXPECT_TRUE(t->Waiting);
        Frame();
        EXPECT_FALSE(t->Waiting);
        EXPECT_EQ(engine().FriendToLunch, target);
    }
}

}  // namespace
