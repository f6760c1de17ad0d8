// Freezing the game for a pause: clip frames by identity, walking clips, open menus and timer widgets.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Freezing.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"

namespace {

using fixtures::AddClip;
using fixtures::EngineTest;

class FreezingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        room = doc.AddRoom("CUARTO_UNO");
        AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(room->self()), "");
        taxi = AddClip(room, "mcTaxi", 20);
        still = AddClip(room, "mcPuerta", 5);
        still->gotoAndStop(2);
        graph = AddClip(taxi, "mcGraph", 20);
    }
    rt::Clip* room = nullptr;
    rt::Clip* taxi = nullptr;
    rt::Clip* still = nullptr;
    rt::Clip* graph = nullptr;
};

// A clip that moves between the two scans is put back and frozen; one that stands still is left alone; a
// child added between the scans (which shifts every position) sends no clip to another clip's frame.
TEST_F(FreezingTest, ClipsThatMovedAreFrozenByIdentityAndReplayedFromTheirFrame) {
    Engine& e = engine();
    taxi->gotoAndPlay(3);
    graph->gotoAndStop(7);
    SnapshotClipFrames(1);
    doc.Tick(2);
    AddClip(room, "mcNuevo", 9)->gotoAndStop(8);  // the last child: scanned first
    SnapshotClipFrames(2);

    ASSERT_EQ(e.nPlayingMovies.value_or(-1), 1);
    EXPECT_EQ(e.PlayingMovies[1].get(), taxi);
    EXPECT_EQ(e.PlayingMoviesFrame[1], 3);
    EXPECT_EQ(taxi->currentFrame(), 3);
    EXPECT_FALSE(taxi->isPlaying());
    EXPECT_EQ(graph->currentFrame(), 7);
    EXPECT_EQ(still->currentFrame(), 2);

    doc.Tick(3);
    EXPECT_EQ(taxi->currentFrame(), 3);  // stands still while paused

    ReplayFrozenClips();
    EXPECT_TRUE(taxi->isPlaying());
    doc.Tick(1);
    EXPECT_EQ(taxi->currentFrame(), 4);

    // The next pause starts from empty lists.
    taxi->stop();
    SnapshotClipFrames(1);
    SnapshotClipFrames(2);
    EXPECT_EQ(e.nPlayingMovies.value_or(-1), 0);
    EXPECT_EQ(e.PlayingMovies.Count(), 0);
    EXPECT_EQ(e.FramesBeforePause.size(), e.FramesAfterPause.size());
}

TEST_F(FreezingTest, WalkingClipsMenusAndTimerWidgets) {
    Engine& e = engine();
    auto* who = e.MovieCharacters.Emplace("mcTaxi", e.curScene);
    auto* idle = e.MovieCharacters.Emplace("mcPuerta", e.curScene);
    who->swWalking = true;
    who->CurMovie = std::static_pointer_cast<rt::Clip>(taxi->self());
    who->Path = std::vector<rt::Point>{{1, 2}, {3, 4}};
    idle->CurMovie = std::static_pointer_cast<rt::Clip>(still->self());
    still->play();

    PauseWalkingClips(true);
    EXPECT_FALSE(taxi->isPlaying());
    EXPECT_TRUE(still->isPlaying());  // not walking: left alone
    PauseWalkingClips(false);
    EXPECT_TRUE(taxi->isPlaying());

    SaveWalkingPaths();
    EXPECT_EQ(who->fPath1, (std::vector<double>{1, 3}));
    EXPECT_EQ(who->fPath2, (std::vector<double>{2, 4}));
    who->Path.reset();
    RestoreWalkingPaths();
    ASSERT_TRUE(who->Path);
    EXPECT_EQ(who->Path->size(), 2u);
    EXPECT_FALSE(idle->Path);

    rt::Clip* timer = AddClip(doc.root.get(), "mcTimer");
    auto field = rt::makeTextField();
    field->setName("txtTimer");
    field->setText("01:30");
    timer->addChild(field);
    AddClip(doc.root.get(), "btnTimerPausar")->setVisible(false);
    SaveTimerWidgets();
    EXPECT_TRUE(e.mcTimerVisible);
    EXPECT_EQ(e.mcTimerText, "01:30");
    EXPECT_FALSE(e.mcTimerVisible2);  // missing
    EXPECT_EQ(e.mcTimerText2, "");
    EXPECT_FALSE(e.btnPausarVisible);
}

}  // namespace
