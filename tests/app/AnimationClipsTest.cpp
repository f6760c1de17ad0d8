// The animated clips' frame rules: rest on frame 1, the table's end frames finish the waiting task, the
// walk-cycle frame plays only the character's current view, and nothing of it while a game is restored.
#include <gtest/gtest.h>

#include <set>

#include "app/shell/AnimationClips.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Library.h"

namespace {

using fixtures::AddBoxClip;
using fixtures::AddClip;

// Fixture that drives clip animation and task flow together. Its own library holds a 40-frame taxi
// graphic and a 40-frame character, and the helpers put them in the room as items and build tasks
// that wait on their animation. Tests call doc.Tick() to move only the clips, or Tick() to let the
// flow take a step as well.
class AnimationClipsTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        rt::Library::setCurrent(&library);
        app::RegisterAnimationClipBehaviours();
        // The taxi: end frames 4 and 19 close "Sube" (2) and "EchaSeguro" (5).
        library.loadText(R"({"symbols": [
            {"id": "TaxiGraph", "linkage": "mcTaxi_Graph_163", "frames": 40,
             "labels": {"Quieto": 1, "Sube": 2, "EchaSeguro": 5}},
            {"id": "Fenwo", "linkage": "mcFenwo_118", "frames": 40,
             "labels": {"Stand_Front": 1, "Walk_Front": 10, "Walk_Lateral": 20, "Walk_Back": 30},
             "children": [{"name": "mcBlock", "symbol": {"kind": "clip", "shapes": [{"width": 10, "height": 10}]}},
                          {"name": "mcBase", "symbol": {"kind": "clip", "shapes": [{"width": 10, "height": 4}]}}]}
        ]})", "clips");
    }
    // The current library is a pointer to this fixture's member, so it is cleared before the
    // member is destroyed.
    void TearDown() override { rt::Library::setCurrent(nullptr); }

    // The taxi item: a clip whose graphic is the library's taxi graphics clip.
    objItem* Taxi() {
        // The graphic must be named mcGraph, because the tests find it with getChildByName and use
        // the result without a null check.
        rt::Clip* clip = AddClip(room->Movie.get(), "mcTaxi");
        auto graph = library.createClip("mcTaxi_Graph_163");
        graph->setName("mcGraph");
        clip->addChild(graph);
        objItem* item = AddItem(rt::Value("mcTaxi"), "TAXI", "W", rt::Value(""));
        BuildItemIndex();
        return item;
    }
    // The task starts after the one named in `after`, so passing "SUBE" chains it behind that
    // task; WAIT_ANIMATION keeps it running until the clip reaches an end frame.
    objTask* Play(objFriend* flow, const std::string& id, const std::string& label, const std::string& after) {
        objTask* t = Add(flow, id, "ITEM", "GOTOANDPLAY", "", after);
        t->ItemName = "TAXI";
        t->FrameLabel = label;
        t->WaitMode = "WAIT_ANIMATION";
        return t;
    }
    // Clips move first and the flow steps second, so a task finished by an end frame is seen by
    // the flow within the same pass.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            doc.Tick();
            Frame();
        }
    }
    rt::Library library;
};

TEST_F(AnimationClipsTest, TableMatchesTheClipClasses) {
    const auto& table = app::AnimationClipTable();
    ASSERT_EQ(table.size(), 12u);
    int characters = 0;
    std::set<std::string> names;
    for (const auto& cls : table) {
        names.insert(cls.linkage);
        // The comparison adds 1 for a row with a walk-cycle frame and 0 for any other.
        characters += cls.walkCycleFrame > 0;
        EXPECT_TRUE(std::is_sorted(cls.endFrames.begin(), cls.endFrames.end())) << cls.linkage;
        EXPECT_TRUE(rt::Library::hasBehaviour(cls.linkage)) << cls.linkage;
    }
    // Twelve rows giving twelve distinct names means no linkage is listed twice.
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(characters, 3);
    EXPECT_TRUE(rt::Library::hasBehaviour("mcTarget_102"));
}

TEST_F(AnimationClipsTest, ClipRestsOnFrameOneUntilATaskIsSet) {
    // This clip belongs to no item and has no task, so it must stay on 1 where a playing clip
    // would reach 2.
    auto bare = library.createClip("mcTaxi_Graph_163");
    doc.root->addChild(bare);
    doc.Tick();
    EXPECT_EQ(bare->currentFrame(), 1);
    EXPECT_FALSE(bare->isPlaying());
    // With the null task the clip plays on through its end frames and past frame 1.
    objItem* taxi = Taxi();
    rt::Clip* graph = taxi->mc->getChildByName("mcGraph")->asClip();
    EXPECT_EQ(ClipTask(*graph), engine().DefaultTask);
    // Four ticks from 38 give 39, 40, 1, 2: the clip wraps and is not held on frame 1.
    graph->gotoAndPlay(38);
    Tick(4);
    EXPECT_EQ(graph->currentFrame(), 2);
    EXPECT_TRUE(graph->isPlaying());
}

TEST_F(AnimationClipsTest, TwoSegmentsFinishAtTheirOwnEndFrames) {
    objItem* taxi = Taxi();
    rt::Clip* graph = taxi->mc->getChildByName("mcGraph")->asClip();
    objFriend* flow = Flow("SUBIR");
    objTask* sube = Play(flow, "SUBE", "Sube", "START");
    objTask* seguro = Play(flow, "SEGURO", "EchaSeguro", "SUBE");
    Prepare(flow);
    InitTasks(flow);
    EXPECT_EQ(sube->State, TASK_RUNNING);
    // Plain document ticks leave the flow unstepped, which lets the test see "Sube" finished while
    // its successor is still only ready.
    doc.Tick();
    doc.Tick();  // frames 3 and 4: the end frame 4 finishes "Sube"
    EXPECT_EQ(graph->currentFrame(), 4);
    EXPECT_NE(sube->State, TASK_RUNNING);
    EXPECT_EQ(seguro->State, TASK_READY);
    // The bound makes a successor that never starts fail the assertion below instead of hanging.
    for (int i = 0; i < 5 && seguro->State == TASK_READY; ++i) Tick();
    ASSERT_EQ(seguro->State, TASK_RUNNING);
    EXPECT_EQ(ClipTask(*graph), seguro);
    // From label frame 5 to end frame 19 takes 14 ticks, well within 30; the loop leaves on the
    // tick that finishes the task, so the clip is still on 19.
    for (int i = 0; i < 30 && seguro->State == TASK_RUNNING; ++i) Tick();
    EXPECT_EQ(graph->currentFrame(), 19);
    EXPECT_NE(seguro->State, TASK_RUNNING);
}

TEST_F(AnimationClipsTest, NothingHappensWhileASavedGameIsRestored) {
    auto bare = library.createClip("mcTaxi_Graph_163");
    doc.root->addChild(bare);
    engine().IsLoadingGame = true;
    doc.Tick();
    EXPECT_TRUE(bare->isPlaying());  // the rest rule is inert
    objFriend* flow = Flow("ESPERA");
    objTask& waiting = *Add(flow, "T", "DATA");
    // The state is set by hand, so only the clip's end-frame rule could finish this task.
    waiting.State = TASK_RUNNING;
    SetClipTask(*bare, &waiting);
    bare->gotoAndPlay(3);
    doc.Tick();  // frame 4, an end frame
    EXPECT_EQ(bare->currentFrame(), 4);
    EXPECT_EQ(waiting.State, TASK_RUNNING);
    // The clip lets go of the task and the engine-wide flag is put back, so neither outlasts the
    // check.
    SetClipTask(*bare, nullptr);
    engine().IsLoadingGame = false;
}

TEST_F(AnimationClipsTest, WalkCycleFramePlaysOnlyTheCurrentView) {
    rt::Clip* holder = room->Movie.get();
    auto fenwo = library.createClip("mcFenwo_118");
    fenwo->setName("mcFenwo");
    holder->addChild(fenwo);
    objItem* item = AddItem(rt::Value("mcFenwo"), "FENWO_CUARTO_PRUEBA", "W", rt::Value(""));
    ASSERT_TRUE(item && item->MovieCharacter);
    objMovieCharacter* who = item->MovieCharacter;

    // Standing: the walk-cycle frame changes nothing.
    who->swWalking = false;
    // One tick leads from 8 to 9, and staying on 9 shows that no jump was made.
    fenwo->gotoAndPlay(8);
    doc.Tick();
    EXPECT_EQ(fenwo->currentFrame(), 9);

    for (const char* view : {"Front", "Lateral", "Back"}) {
        SCOPED_TRACE(view);
        who->swWalking = true;
        who->curWalkMode = view;
        // Each pass goes back to 8 because the previous view left the clip in its own walk
        // segment; "Lateral", for example, must jump from 9 to the segment that starts at 20.
        fenwo->gotoAndPlay(8);
        doc.Tick();  // enters frame 9, the walk-cycle frame
        EXPECT_EQ(fenwo->currentLabel(), std::string("Walk_") + view);
    }
    who->swWalking = false;
}

TEST_F(AnimationClipsTest, TargetMarkerHidesItself) {
    // This second load adds the marker's symbol beside those from SetUp; with no item or task
    // attached, a single tick has to hide it.
    library.loadText(R"({"symbols": [{"id": "Marca", "linkage": "mcTarget_102"}]})", "marker");
    auto marker = library.createClip("mcTarget_102");
    doc.root->addChild(marker);
    doc.Tick();
    EXPECT_FALSE(marker->visible());
}

}  // namespace
