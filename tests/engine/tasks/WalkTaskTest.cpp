/*
 * Drives walk tasks from the tap or flow that asks for them to the frame where the character
 * stands still. The first fixture builds one room with a walker, a floor and a MOUSE walk task;
 * its tests either send a press through the document or write the release point into the engine
 * and start the flow with InitTasks. A started walk advances only as frames are stepped, so tests
 * read the destination first and the final position after WalkToTheEnd. The second fixture boots
 * the whole engine with registered test content and taps the floor there.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Loader.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Languages.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/PathFinding.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/Walking.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

// The tests share one walker, ana, who is made the player, and one floor flow whose only task is
// walk. A test may change the fields of walk after SetUp, but has to do so before it starts the
// flow.
class WalkTaskTest : public fixtures::MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        // The start lies on half multiples of 7, the cell step of the slow walk test: 101.5 = 14.5
        // * 7 and 451.5 = 64.5 * 7.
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
        // The limit keeps a walk that never ends from hanging the run. Reaching it raises no
        // failure here, so callers must check the position or the task state afterwards.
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
    // The comparison is exact: the walk has to end on the tapped point itself, not merely close to
    // it.
    EXPECT_EQ(ana->mc->x(), 301);
    EXPECT_EQ(ana->mc->y(), 481);
    EXPECT_NE(walk->State, TASK_RUNNING);
    WalkFrame(5);
    EXPECT_EQ(engine().curFlowFriend, nullptr);  // the flow ends once its walk has
}

TEST_F(WalkTaskTest, ASecondFloorTapCutsTheWalkShortAndWalksToTheNewPoint) {
    room->Movie->setVisible(true);
    // No release follows, so this press alone has to start the flow and its walk.
    doc.Press(501, 481);
    doc.Tick();
    WalkFrame(5);
    ASSERT_TRUE(Walking());
    // The box spans x 600 to 700 and y 300 to 600, so the press at (650, 400) falls inside it. Its
    // mouse is disabled so that it marks ground without becoming the target of the press.
    fixtures::AddBoxClip(room->Movie.get(), "mcBlockWalk", 600, 300, 100, 300)->setMouseEnabled(false);
    doc.Press(650, 400);  // not walkable: the running walk goes on
    doc.Tick();
    // The message says that nothing was invoked and the current flow is left to continue. MouseX
    // still holding 501 shows that the running walk kept its destination.
    EXPECT_TRUE(Logged("Salimos y no invocamos nada dejamos que el flujo actual continue"));
    EXPECT_EQ(ana->MovieCharacter->MouseX, 501);
    doc.Press(201, 351);
    doc.Tick();
    ASSERT_TRUE(Walking());
    EXPECT_EQ(ana->MovieCharacter->MouseX, 201);
    // The same flow record serves both taps, so the new walk shows in MouseX and not in
    // curFlowFriend.
    EXPECT_EQ(engine().curFlowFriend, floor);
    WalkToTheEnd();
    EXPECT_EQ(ana->mc->x(), 201);
    EXPECT_EQ(ana->mc->y(), 351);
}

TEST_F(WalkTaskTest, WalksTowardExitArrowsArePlacedAtOnceUnlessADelayFlowWalks) {
    objItem* arrow = Prop("mcFlecha", "FLECHA_SALIDA", 600, 400, 40, 40);
    fixtures::AddBoxClip(arrow->mc.get(), "mcTarget", 10, 40, 10, 10);  // centre (615, 445)
    objFriend* tap = arrow->AddFriend("MOUSE");
    objTask* direct = Add(tap, "SALE", "WALK", "FLOW_ITEM");
    direct->Position = "BACK";
    arrow->LinkFriends();
    Prepare(tap);
    // The walk finishes inside this call, without a frame being stepped: the position, the pose
    // named by Position and the task state are all final right after it.
    InitTasks(tap);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(ana->mc->x(), 615);
    EXPECT_EQ(ana->mc->y(), 445);
    EXPECT_EQ(ana->mc->currentLabel(), "Stand_Back");
    EXPECT_NE(direct->State, TASK_RUNNING);
    EXPECT_TRUE(direct->DirectWalk.asBool());
    FinishAllFlows();
    // Moves the walker off the arrow's target again; standing at x 615 already, the second walk
    // would have almost no way to go and could not show the difference.
    ana->mc->setX(101.5);
    objFriend* story = Flow("DELAY_SALIDA", arrow);
    // The target is the same arrow as before, so what differs is the flow that asks: this one
    // walks frame by frame where the tap flow placed the character at once.
    story->TargetItem = arrow;
    Add(story, "SALE", "WALK", "FLOW_ITEM");
    Prepare(story);
    InitTasks(story);
    EXPECT_TRUE(Walking());
}

TEST_F(WalkTaskTest, AWalkRequestedDuringAWalkFinishesWithIt) {
    InitTasks(floor);
    // A MOUSE walk takes its destination from the release point, so writing it here stands in for
    // a tap. PerformWalk is then called directly to walk to this point within the flow already
    // started.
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
    // Ruling out READY as well as RUNNING proves that the second task was started and then ended,
    // not just left waiting.
    EXPECT_NE(second->State, TASK_READY);
    EXPECT_EQ(ana->mc->x(), 301);  // the running walk kept its destination
}

TEST_F(WalkTaskTest, ARefusedWalkBlocksTheOverlappingBasesAgain) {
    // A box whose base lies under the character's base.
    objItem* box = Prop("mcBulto", "BULTO", 90, 420, 30, 40);
    BlockItemBase(room, box, true);
    // The walker counts as blocking its own ground, and that ground overlaps the box's. The
    // attempt to walk must not leave the box's cells free once it is refused.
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
    // A set cell is walkable and an unset one blocked. The point (100, 455) lies in the box, which
    // spans x 90 to 120 and y 420 to 460, so false means its ground is blocked again.
    EXPECT_FALSE(GridCellSet(room->Terrain, c.Row, c.Col));
}

// A slow walk takes half a cell per frame: a path of 4 cells becomes 7 points, the midpoints between them.
TEST_F(WalkTaskTest, ASlowWalkGoesThroughTheMidpoints) {
    walk->WalkSpeed = "SLOW";
    // The goal is x 122.5. The cell centres 101.5, 108.5, 115.5 and 122.5 gain the midpoints 105,
    // 112 and 119, which gives the 7 points expected below.
    engine().ReleaseXMouse = 101.5 + 3 * 7;  // three cells to the right
    engine().ReleaseYMouse = 451.5;
    InitTasks(floor);
    ASSERT_TRUE(Walking());
    const auto& path = *ana->MovieCharacter->Path;
    ASSERT_EQ(path.size(), 7u);
    // Odd indexes 1, 3 and 5 are the inserted midpoints; the bound i + 1 keeps the right neighbour
    // inside the path.
    for (size_t i = 1; i + 1 < path.size(); i += 2) {
        EXPECT_DOUBLE_EQ(path[i].x, (path[i - 1].x + path[i + 1].x) / 2) << i;
        EXPECT_DOUBLE_EQ(path[i].y, (path[i - 1].y + path[i + 1].y) / 2) << i;
    }
    // One frame is spent on each point, the starting one included.
    EXPECT_EQ(WalkToTheEnd(), 7);
    EXPECT_EQ(ana->mc->x(), 101.5 + 3 * 7);
}

// A free flow's walk that cannot be made stops that free flow and finishes its walk task; the main flow
// that runs meanwhile goes on.
TEST_F(WalkTaskTest, AFailedWalkOfAFreeFlowStopsThatFlowOnly) {
    objFriend* main = Flow("TOQUE");
    objTask* waiting = Add(main, "ESPERA", "DATA");
    objFriend* free = terrain->AddFriend("LIBRE");
    objTask* lost = Add(free, "PERDIDA", "WALK", "MOVIE");
    lost->MovieName = "mcNoExiste";  // walks toward (100000, 100000): not walkable
    // This task waits for PERDIDA. Since PERDIDA ends as finished, the flow itself must be stopped
    // or it would go on to this one.
    Add(free, "DESPUES", "DATA", "", "", "PERDIDA");
    Prepare(free);
    // The main flow starts first and becomes curFlowFriend; the last argument of the next call
    // starts the other as a free flow, which must not replace it.
    InitTasks(main);
    InitTasks(free, rt::Value(), nullptr, true);
    EXPECT_EQ(lost->State, TASK_REBLOCK_AFTER_ANIMATION) << "finished, its base to be blocked again";
    EXPECT_EQ(ana->MovieCharacter->WalkTask, nullptr);
    EXPECT_FALSE(IsFreeFlowRunning(free));
    EXPECT_EQ(engine().curFlowFriend, main);
    EXPECT_EQ(waiting->State, TASK_RUNNING);
}

// A walker named by the task that has no clip in this scene cannot walk: the task says so and finishes.
TEST_F(WalkTaskTest, AWalkerWithoutAClipInTheSceneFinishesTheTask) {
    objItem* beto = Character("mcBeto", "BETO", 400, 451.5);
    // Only the clip leaves the room; the item and its character record stay, so the name is known
    // but has nothing to move.
    room->Movie->removeChild(beto->mc.get());
    walk->Subtype = "MOVIE";
    walk->MovieName = "mcAna";
    walk->CharacterMovieName = "mcBeto";
    InitTasks(floor);
    EXPECT_TRUE(Logged("WARNING: No existe el caracter: mcBeto en la escena para efectuar la caminata"));
    EXPECT_EQ(walk->State, TASK_REBLOCK_AFTER_ANIMATION) << "finished, its base to be blocked again";
    EXPECT_EQ(engine().curFlowFriend, floor) << "the flow goes on";
}

TEST_F(WalkTaskTest, AFloorTapOnABlockWalkClipStopsTheFlow) {
    // The box covers x 280 to 320 and y 460 to 500, around the release point (301, 481). That
    // point is written straight into the engine, so the clip cannot intercept a press.
    fixtures::AddBoxClip(room->Movie.get(), "mcBlockWalk", 280, 460, 40, 40);
    engine().ReleaseXMouse = 301;
    engine().ReleaseYMouse = 481;
    InitTasks(floor);
    EXPECT_FALSE(Walking());
    EXPECT_TRUE(Logged("El BlockWalk contiene el punto deseado"));
}

// One approach to a target at x 400 whose two sides are at 360 and 440. The action names the side
// chosen and destX is where the walker must stop.
struct SideCase {
    const char* name;
    double walkerX;
    double blockedX;  // blocked cells around this x on the target's line (0: none)
    const char* action;
    double destX;
};

TEST_F(WalkTaskTest, ACharacterWalkTakesTheNearerFreeSideOfItsTarget) {
    objItem* beto = Character("mcBeto", "BETO", 400, 451.5);
    // The marker sits 40 to the right of the target, and the left side mirrors it: 400 + 40 = 440
    // and 400 - 40 = 360.
    fixtures::AddClip(beto->mc.get(), "mcTarget")->setX(40);
    // From 101.5 the left side is nearer; from 400 both are 40 away and the right wins. From 700
    // the right is nearer, 260 against 340, but a patch from 444 to 452 spoils its clearance
    // although 440 itself is free, so the left is taken.
    const SideCase cases[] = {
        {"walker on the left", 101.5, 0, "WALK_CHARACTER_LEFT", 360},
        {"walker midway takes the right", 400, 0, "WALK_CHARACTER_RIGHT", 440},
        {"the left side is blocked", 101.5, 360, "WALK_CHARACTER_RIGHT", 440},
        {"only the clearance of the right side is blocked", 700, 448, "WALK_CHARACTER_LEFT", 360},
    };
    for (const auto& c : cases) {
        FinishAllFlows();
        ana->mc->setX(c.walkerX);
        ana->mc->setY(451.5);
        // Frees the whole area first, or the patch of the previous case would still block its
        // side.
        SetCells(0, 300, 800, 300, true);
        if (c.blockedX > 0) SetCells(c.blockedX - 4, 445, 8, 13, false);  // a small patch of blocked cells
        objFriend* flow = Flow(std::string("HABLA_") + c.name, caja);
        objTask* t = Add(flow, "ACERCA", "WALK", "CHARACTER");
        t->TargetMovieCharacter = "mcBeto";
        Prepare(flow);
        InitTasks(flow);
        EXPECT_TRUE(HasAction(c.action)) << c.name;
        EXPECT_EQ(ana->FaceToFaceAction, c.action) << c.name;
        EXPECT_EQ(ana->MovieCharacter->MouseX, c.destX) << c.name;
        WalkToTheEnd();
        EXPECT_EQ(ana->mc->x(), c.destX) << c.name;
    }
}

}  // namespace

// ---- The whole engine, headless ----

namespace {

class EngineTapTest : public fixtures::EngineTest {
protected:
    // The test content with a player character in the first room and a floor that walks to a tap.
    void SetUp() override {
        EngineTest::SetUp();
        fixtures::RegisterTestContent(doc);
        // The labels are the poses the player can take; the test ends by checking one of them.
        rt::Clip* player = fixtures::AddClip(doc.Child("mcCuartoUno"), "mcFenwo", 1,
                                             {"Stand_Front", "Stand_Lateral", "Walk_Front", "Walk_Lateral", "Walk_Back",
                                              "Stand_Back"});
        fixtures::AddBoxClip(player, "mcBlock", -10, -40, 20, 40);
        fixtures::AddBoxClip(player, "mcBase", -10, -6, 20, 6);
        player->setX(100);
        player->setY(450);
        // The builder and the hooks are registered before InitEngine, because startup is what
        // calls them to fill the rooms.
        RegisterRoomBuilder("SF_CuartoUnoTasks", [] {
            // AddItem is given no scene, so the current one is set before anything is added.
            engine().curScene = FindScene("CUARTO_UNO");
            objItem* start = AddItem(rt::Value(), "SCENE_START", "S");
            start->AddFriend("SCENE_START")->AddTask("INICIO", "DUMMY", rt::Value(""), rt::Value(""), "START");
            AddItem(rt::Value(), "DELAY_CUARTO_UNO", "D");
            AddItem(rt::Value(), "INVENTARIO_UNO", "I");
            AddItem(rt::Value(), "MOUSE_UNO", "M");
            objItem* floor = AddItem(rt::Value("mcWalkRange"), "TERRENO_UNO", "T");
            floor->AddFriend("MOUSE")->AddTask("CAMINA", "WALK", rt::Value("MOUSE"), rt::Value(""), "START");
            AddItem(rt::Value("mcFenwo"), "FENWO_CUARTO_UNO", "W");
        });
        RegisterContentHook("InitMovieCharacters", [] {
            if (objMovieCharacter* fenwo = FindMovieCharacter("mcFenwo")) {
                fenwo->StartScene = "CUARTO_UNO";
                fenwo->StartCharacter = true;
            }
        });
        RegisterContentHook("InitSceneTerrains", [] {
            AddTerrainMap("CUARTO_UNO", "1,-1");
            AddTerrainMap("CUARTO_DOS", "-1");
        });
        document().SoundDisabled = true;
        RegisterLanguages();
        InitEngine();
        // Startup is spread over frames. The bound of 80 stops a startup that never completes, and
        // the test then fails on GameState with the log as its message.
        for (int frame = 0; frame < 80 && engine().GameState != Engine::GAME_RUNNING; ++frame) doc.Tick();
    }
};

TEST_F(EngineTapTest, ATapOnTheFloorWalksThePlayerThere) {
    Engine& e = engine();
    ASSERT_EQ(e.GameState, Engine::GAME_RUNNING) << logState().LogText.substr(0, 3000);
    objScene* room = FindScene("CUARTO_UNO");
    ASSERT_EQ(e.curScene, room);
    ASSERT_TRUE(room->Personaje);
    rt::Clip* player = room->Personaje.get();
    doc.Tick(5);  // the start flow ends
    doc.Press(300, 480);
    doc.Release(300, 480);
    int frames = 0;
    doc.Tick();
    ASSERT_TRUE(AnyCharacterWalking());
    while (AnyCharacterWalking() && frames < 200) {
        doc.Tick();
        ++frames;
    }
    // The way is 200 across and 30 down; taking more than 10 frames shows that the player walked
    // and was not placed at once.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(player->x(), 300);
    EXPECT_EQ(player->y(), 480);
    EXPECT_EQ(player->currentLabel(), "Stand_Lateral");
}

}  // namespace
