/*
 * Checks how MOVE and ALIGN tasks place a clip: tweens frame by frame, direct moves, and what
 * happens when a guide or reference is not found. The fixture keeps the latest MOVE task in
 * `task`; a test builds it with Move, sets its remaining fields, and only then starts its flow
 * through InitTasks or RunTween, because the first step is taken during that start. Later steps
 * come from direct StepMove calls, so the scheduler plays no part in them. The box is shared by
 * all steps of a test, and its position carries over from one move to the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

// The room's box "CAJA" (a clip at 100, 350) moved onto guide clips of the room.
class MoveTaskTest : public fixtures::FlowTest {
protected:
    objTask* Move(const std::string& mode, const std::string& guide) {
        // Tests call Move more than once, so a flow left over from the last call is ended before a
        // new MUEVE is made. `task` then points to the newest task only.
        FinishAllFlows();
        objFriend* flow = Flow("MUEVE");
        objTask* t = Add(flow, "MUEVE_CAJA", "MOVE", "ITEM");
        t->ItemName = "CAJA";
        t->MoveMode = mode;
        if (!guide.empty()) t->GuideMovieName = guide;
        Prepare(flow);
        task = t;
        return t;
    }
    void Guide(const std::string& name, double x, double y) {
        rt::Clip* g = fixtures::AddClip(room->Movie.get(), name);
        g->setX(x);
        g->setY(y);
    }
    // Runs the tween to its end; `each` sees the clip after every frame's step (1, 2, ...).
    int RunTween(int limit = 100, const std::function<void(int)>& each = nullptr) {
        InitTasks(task->ParentFlow);
        // InitTasks has already taken the first step, so the count starts at 1. `limit` only stops
        // a tween that would not end.
        int frames = 1;
        if (each) each(frames);
        while (task->State == TASK_STEPPING && frames < limit) {
            task->StepMove();
            ++frames;
            if (each) each(frames);
        }
        return frames;
    }
    objTask* task = nullptr;
};

// gx and gy are the guide's place; each case starts from the box at 100, 350. With lockY the
// guide's y is ignored and the box stays at 350.
struct TweenCase {
    const char* name;
    double gx, gy;
    int frames;
    bool lockY;
};

TEST_F(MoveTaskTest, TweensLandExactlyOnTheirGuide) {
    const TweenCase cases[] = {
        {"right in 20 frames", 200, 350, 20, false},
        {"a third of the way per frame", 200, 350, 3, false},
        {"left and up in 7 frames", 10.1, 123.7, 7, false},
        {"right and down in 10 frames", 300, 400, 10, false},
        {"down in 6 frames", 100, 410, 6, false},
        {"locked y", 160, 500, 4, true},
    };
    for (const auto& c : cases) {
        caja->mc->setX(100);
        caja->mc->setY(350);
        Guide("mcGuia", c.gx, c.gy);
        Move("TWEEN", "mcGuia");
        task->TweenFrames = c.frames;
        task->LockY = c.lockY;
        // On the straight line at an even pace, frame by frame: an axis that does not move stays put.
        const double toY = c.lockY ? 350 : c.gy;
        // The expected place is worked out afresh from the frame number, so errors cannot add up
        // in the test itself: at frame 5 of 20, done is 0.25 and x is 125.
        const int frames = RunTween(100, [&](int frame) {
            const double done = static_cast<double>(frame) / c.frames;
            EXPECT_NEAR(caja->mc->x(), 100 + (c.gx - 100) * done, 1e-9) << c.name << " frame " << frame;
            EXPECT_NEAR(caja->mc->y(), 350 + (toY - 350) * done, 1e-9) << c.name << " frame " << frame;
        });
        EXPECT_EQ(frames, c.frames) << c.name;
        // Compared exactly, unlike the steps on the way. Going from 100 to 10.1 in 7 frames takes
        // steps that doubles cannot hold exactly, so the last one has to land on the guide itself
        // and not on a running sum.
        EXPECT_EQ(caja->mc->x(), c.gx) << c.name;
        EXPECT_EQ(caja->mc->y(), c.lockY ? 350 : c.gy) << c.name;
        EXPECT_FALSE(caja->mc->props().get("IsMoving").asBool()) << c.name;
        // The next case adds a guide of the same name; with the old one still in the room, the
        // name would stand for two clips.
        room->Movie->removeChild(room->Movie->getChildByName("mcGuia"));
    }
}

// Content gives numbers as texts too; the tween reads "4" as alpha and resize tweens do.
TEST_F(MoveTaskTest, ATweenLengthGivenAsTextCounts) {
    Guide("mcGuia", 200, 350);
    Move("TWEEN", "mcGuia");
    task->TweenFrames = "4";
    EXPECT_EQ(RunTween(), 4);
    EXPECT_EQ(caja->mc->x(), 200);
}

// ALIGN moves a clip so that its origin meets the reference clip's on the axes asked for.
TEST_F(MoveTaskTest, AlignMovesTheShiftedClipOntoTheReference) {
    struct Case {
        const char* subtype;
        double x, y;
    };
    const Case cases[] = {{"X", 250, 350}, {"Y", 100, 80}, {"XY", 250, 80}};
    Guide("mcReferencia", 250, 80);
    for (const Case& c : cases) {
        caja->mc->setX(100);
        caja->mc->setY(350);
        objTask* t = Add(Flow("ALINEA"), "A", "ALIGN", c.subtype);
        // The fields read the other way round from a MOVE: MovieName is the reference that stays
        // put, and GuideMovieName is the clip that gets moved.
        t->MovieName = "mcCuartoPrueba/mcReferencia";
        t->GuideMovieName = "mcCuartoPrueba/mcCaja";
        t->PerformTask();
        EXPECT_EQ(caja->mc->x(), c.x) << c.subtype;
        EXPECT_EQ(caja->mc->y(), c.y) << c.subtype;
        EXPECT_EQ(t->State, TASK_FINISHED);
    }
    objTask* lost = Add(Flow("ALINEA"), "A", "ALIGN", "X");
    lost->MovieName = "mcNoHay";
    lost->GuideMovieName = "mcCuartoPrueba/mcCaja";
    lost->PerformTask();
    EXPECT_EQ(lost->State, TASK_FINISHED);
}

TEST_F(MoveTaskTest, TheFirstStepIsTakenAtOnce) {
    Guide("mcGuia", 200, 350);
    Move("TWEEN", "mcGuia");
    task->TweenFrames = 20;
    InitTasks(task->ParentFlow);
    // 100 units in 20 frames make 5 a step, so the box is at 105 before any StepMove call.
    EXPECT_EQ(caja->mc->x(), 105);
    task->StepMove();
    EXPECT_EQ(caja->mc->x(), 110);
}

TEST_F(MoveTaskTest, GivenStepsStopAtTheTarget) {
    Guide("mcGuia", 40, 350);
    Move("TWEEN", "mcGuia");
    task->DeltaX = -25;  // 75, 50, then 25 would pass the target
    RunTween();
    EXPECT_EQ(caja->mc->x(), 40);
}

TEST_F(MoveTaskTest, DirectMovesByADistanceOrOntoAGuide) {
    Move("DIRECT", "");
    // In DIRECT mode DeltaX is the whole distance, 100 + 30 = 130, where a tween takes it as the
    // step of one frame.
    task->DeltaX = 30;
    InitTasks(task->ParentFlow);
    EXPECT_EQ(caja->mc->x(), 130);
    EXPECT_EQ(task->State == TASK_STEPPING, false);
    Guide("mcGuiaDirecta", 420, 380);
    Move("DIRECT", "mcGuiaDirecta");
    // The offset is added to the guide's place, 420 + 5 = 425, and where the box stood before, at
    // 130, does not matter.
    task->OffsetX = 5;
    InitTasks(task->ParentFlow);
    EXPECT_EQ(caja->mc->x(), 425);
    EXPECT_EQ(caja->mc->y(), 380);
}

TEST_F(MoveTaskTest, AMissingGuideLeavesTheClipWhereItIs) {
    Move("DIRECT", "mcNoExiste");
    InitTasks(task->ParentFlow);
    EXPECT_EQ(caja->mc->x(), 100);
    // The flag must not stay set when the move comes to nothing, or other tasks would take the box
    // for a moving one; an ITEM STOP, for one, skips its walk-grid refresh then.
    EXPECT_FALSE(caja->mc->props().get("IsMoving").asBool());
    EXPECT_NE(task->State, TASK_STEPPING);
}

}  // namespace
