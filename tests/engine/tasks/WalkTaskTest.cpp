#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Flows.h"
#include "engine/core/Log.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Flows.h"
#include "engine/world/Item.h"
#include "engine/world/PathFinding.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

class WalkTaskTest : public fixtures::MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        ana = Character("mcAna", "ANA", 101.5, 451.5);
        MakePlayer(ana);
        floor = terrain->AddFriend("MOUSE");
        walk = Add(floor, "CAMINA", "WALK", "MOUSE");
        terrain->LinkFriends();
        Prepare(floor);
    }
    bool Walking() const { return ana->MovieCharacter->swWalking; }
    // Frames until the walk ends (at most `limit`).
    int WalkToTheEnd(int limit = 200) {
        int frames = 0;
        while (Walking() && frames < limit) {
            WalkFrame();
            ++frames;
        }
        return frames;
    }

    objItem* ana = nullptr;
    objFriend* floor = nullptr;
    objTask* walk = nullptr;
};

TEST_F(WalkTaskTest, ATapOnTheFloorWalksTheCharacterThere) {
    room->Movie->setVisible(true);  // the room is the one on show
    doc.Press(301, 481);
    doc.Release(301, 481);
    doc.Tick();
    ASSERT_EQ(engine().curFlowFriend, floor) << logState().LogText;
    ASSERT_TRUE(Walking());
    EXPECT_EQ(walk->State, TASK_RUNNING);
    WalkToTheEnd();
    EXPECT_EQ(ana->mc->x(), 301);
    EXPECT_EQ(ana->mc->y(), 481);
    EXPECT_NE(walk->State, TASK_RUNNING);
    WalkFrame(5);
    EXPECT_EQ(engine().curFlowFriend, nullptr);  // the flow ends once its walk has
}

TEST_F(WalkTaskTest, AWalkRequestedDuringAWalkFinishesWithIt) {
    InitTasks(floor);
    engine().ReleaseXMouse = 301;
    engine().ReleaseYMouse = 451;
    walk->PerformWalk();
    ASSERT_TRUE(Walking());
    objFriend* other = Flow("OTRA", caja);
    objTask* second = Add(other, "OTRA_CAMINA", "WALK", "MOVIE", "");
    second->MovieName = "mcCaja";
    Prepare(other);
    InitTasks(other, rt::Value(), nullptr, true);  // a free flow asks the walking character to walk
    EXPECT_TRUE(Walking());
    WalkToTheEnd();
    EXPECT_NE(walk->State, TASK_RUNNING);
    EXPECT_NE(second->State, TASK_RUNNING);
    EXPECT_NE(second->State, TASK_READY);
    EXPECT_EQ(ana->mc->x(), 301);  // the running walk kept its destination
}

TEST_F(WalkTaskTest, ARefusedWalkBlocksTheOverlappingBasesAgain) {
    // A box whose base lies under the character's base.
    objItem* box = Prop("mcBulto", "BULTO", 90, 420, 30, 40);
    BlockItemBase(room, box, true);
    ana->BaseBlocked = true;
    walk->StopFlowIfNotWalkable = false;
    walk->Subtype = "MOVIE";
    walk->MovieName = "mcNoExiste";  // walks toward (100000, 100000): not walkable
    InitTasks(floor);
    EXPECT_TRUE(HasAction("NOT_WALKABLE"));
    EXPECT_FALSE(Walking());
    EXPECT_TRUE(box->BaseBlocked);
    GridCell c;
    PointToCell(100, 455, c);
    EXPECT_FALSE(GridCellSet(room->Terrain, c.Row, c.Col));
}

TEST_F(WalkTaskTest, AFloorTapOnABlockWalkClipStopsTheFlow) {
    fixtures::AddBoxClip(room->Movie.get(), "mcBlockWalk", 280, 460, 40, 40);
    engine().ReleaseXMouse = 301;
    engine().ReleaseYMouse = 481;
    InitTasks(floor);
    EXPECT_FALSE(Walking());
    EXPECT_TRUE(Logged("El BlockWalk contiene el punto deseado"));
}

}  // namespace
