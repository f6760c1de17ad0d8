// ITEM and MOVIE tasks: play-throughs finished by the clip's frame script, the walk-grid refresh decision,
// alpha and resize tweens.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::AddClip;

// Builds animated items in the room and plays them frame by frame, clips and scheduler together.
class MovieTasksTest : public fixtures::FlowTest {
protected:
    // An item whose graphic has 6 frames: "Quieto" on 1, "Salta" on 2, and a frame script on 6 that reports
    // the end of the segment to the waiting task (as the art's clips do).
    objItem* AnimatedItem(const std::string& id, const std::string& clipName, int baseFrames = 0) {
        rt::Clip* clip = AddClip(room->Movie.get(), clipName);
        rt::Clip* graph = AddClip(clip, "mcGraph", 6, {"Quieto", "Salta"});
        // The script holds a bare pointer to the very clip it is attached to, so it must not be
        // run once that clip is gone.
        graph->addFrameScript(6, [graph] { OnClipSegmentEnd(*graph); });
        // 0 gives the item no base at all, 1 a static box, and more than 1 an animated base with
        // that many frames. The walk-grid decision depends on which of the three it finds.
        if (baseFrames > 0) fixtures::AddBoxClip(clip, "mcBase", 0, 0, 20, 10);
        if (baseFrames > 1) {
            // A base with several frames: replace it by a clip of that many frames.
            clip->removeChild(clip->getChildByName("mcBase"));
            AddClip(clip, "mcBase", baseFrames);
        }
        objItem* item = AddItem(rt::Value(clipName), id, "W", rt::Value(""));
        // Tasks name their item by its id, so the index is rebuilt once the new item is in the
        // room.
        BuildItemIndex();
        return item;
    }

    // One played frame: clips advance (the stage), then the scheduler runs.
    void Play(int frames = 1) {
        // The order matters: a frame script that fires during Tick reports the segment's end
        // before the scheduler runs, so the waiting task can be dealt with in the same round.
        for (int i = 0; i < frames; ++i) {
            doc.Tick();
            Frame();
        }
    }
};

// The clip does the same in both modes: it plays from "Salta" on frame 2 to frame 6 and stops
// there. What differs is the task, which is either finished as soon as the command is given or
// stays RUNNING until the clip reports the end.
TEST_F(MovieTasksTest, GotoAndPlayFinishesAtOnceOrWaitsForTheSegmentEnd) {
    for (const char* mode : {"FINISH_AT_ONCE", "WAIT_ANIMATION"}) {
        SCOPED_TRACE(mode);
        // Called again for each mode, so that the second one starts with a new room and does not
        // find the PUERTA and mcPuerta of the first.
        SetUp();
        objItem* item = AnimatedItem("PUERTA", "mcPuerta");
        objFriend* flow = Flow("ABRIR");
        objTask* play = Add(flow, "SALTA", "ITEM", "GOTOANDPLAY");
        play->ItemName = "PUERTA";
        play->FrameLabel = "Salta";
        play->WaitMode = mode;
        objTask* next = Add(flow, "SIGUE", "DUMMY", "", "", "SALTA");
        Prepare(flow);
        InitTasks(flow);
        rt::Clip* graph = item->mc->getChildByName("mcGraph")->asClip();
        EXPECT_EQ(graph->currentFrame(), 2);
        EXPECT_TRUE(graph->isPlaying());
        if (std::string(mode) == "FINISH_AT_ONCE") {
            EXPECT_EQ(play->State, TASK_FINISHED);
            // The finished task does not start SIGUE by itself; the scheduler does that on its
            // next pass.
            Frame();
            EXPECT_EQ(next->State, TASK_FINISHED);
        } else {
            EXPECT_EQ(play->State, TASK_RUNNING);
            // The clip is tied to the task that waits for it. That is how the script on frame 6,
            // which knows only its clip, gets to the right task.
            EXPECT_EQ(ClipTask(*graph), play);
        }
        Play(4);  // frames 3 .. 6: the script on frame 6 reports the end
        EXPECT_EQ(graph->currentFrame(), 6);
        EXPECT_FALSE(graph->isPlaying()) << "the clip holds the last frame of its segment";
        EXPECT_FALSE(graph->props().get("IsPlaying").asBool());
        // Leaves the scheduler time to see that SALTA is over and to run SIGUE after it.
        Play(2);
        EXPECT_EQ(play->State, TASK_FINISHED);
        EXPECT_EQ(next->State, TASK_FINISHED);
    }
}

// An item's base blocks part of the walk grid, so the grid needs a refresh only if the command can
// change that base. Going to another frame matters for an animated base and not for a static one,
// and a GOTOANDPLAY counts only when the task waits for the animation. STOP refreshes for an item
// at rest but not for one that is moving. ALWAYS_WALKABLE refreshes too, while drawing order,
// alpha and mouse settings leave the grid as it is.
TEST_F(MovieTasksTest, TheItemBaseIsFreedOnlyWhenTheCommandCanMoveIt) {
    struct Case {
        const char* subtype;
        const char* waitMode;
        int baseFrames;  // 0 none, 1 static, 2 animated
        bool moving;
        bool refresh;
    } cases[] = {
        {"GOTOANDPLAY", "FINISH_AT_ONCE", 2, false, false},
        {"GOTOANDPLAY", "WAIT_ANIMATION", 2, false, true},
        {"GOTOANDPLAY", "WAIT_ANIMATION", 1, false, false},
        {"GOTOANDSTOP", "FINISH_AT_ONCE", 1, false, false},
        {"GOTOANDSTOP", "FINISH_AT_ONCE", 2, false, true},
        {"GOTOANDSTOP", "FINISH_AT_ONCE", 0, false, false},
        {"STOP", "FINISH_AT_ONCE", 1, false, true},
        {"STOP", "FINISH_AT_ONCE", 1, true, false},
        {"ALWAYS_WALKABLE", "FINISH_AT_ONCE", 1, false, true},
        {"BRING_FORWARD", "FINISH_AT_ONCE", 1, false, false},
        {"ALPHA", "FINISH_AT_ONCE", 1, false, false},
        {"MOUSE_DISABLED", "FINISH_AT_ONCE", 1, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subtype) + " " + c.waitMode + " base " + std::to_string(c.baseFrames));
        // Each case gets its own item, clip and flow, so no earlier command has touched the base
        // it looks at.
        const std::string id = "COSA" + std::to_string(++n);
        objItem* item = AnimatedItem(id, "mcCosa" + std::to_string(n), c.baseFrames);
        // The flag is set by hand in place of a real MOVE; STOP reads it from the clip's
        // properties.
        if (c.moving) item->mc->props().set("IsMoving", true);
        objTask* t = Add(Flow("F" + id), "T", "ITEM", c.subtype, true);
        t->ItemName = id;
        t->FrameLabel = "Salta";
        t->WaitMode = c.waitMode;
        t->PerformTask();
        EXPECT_EQ(t->RefreshTerrain(), c.refresh);
        // The state is 1 after either answer, so it cannot be used to tell whether a refresh is
        // wanted.
        EXPECT_EQ(t->RefreshTerrainState, 1);
    }
}

// Task values are percentages while the clip's alpha runs from 0 to 1, so AlphaFrom 100 shows as
// 1. InitTasks only puts the clip on its start value; unlike a MOVE tween, it takes no step yet.
// Ten frames of 10 points each follow: 0.1 is left after the ninth, and the tenth finishes the
// task.
TEST_F(MovieTasksTest, AlphaTweenOverTenFramesLandsExactlyOnItsLastStep) {
    objItem* item = AnimatedItem("PUERTA", "mcPuerta");
    objFriend* flow = Flow("DESVANECE");
    objTask* fade = Add(flow, "FADE", "ITEM", "ALPHA");
    fade->ItemName = "PUERTA";
    fade->AlphaMode = "TWEEN";
    fade->AlphaFrom = 100;
    fade->AlphaTo = 0;
    fade->TweenFrames = 10;
    Prepare(flow);
    InitTasks(flow);
    EXPECT_DOUBLE_EQ(item->mc->alpha(), 1);
    EXPECT_EQ(fade->State, TASK_STEPPING);
    Frame(9);
    EXPECT_EQ(fade->State, TASK_STEPPING);
    EXPECT_NEAR(item->mc->alpha(), 0.1, 1e-9);
    Frame();
    EXPECT_EQ(fade->State, TASK_FINISHED);
    // The exact compare is deliberate: taking 0.1 from 1 ten times in doubles leaves about
    // 1.4e-16, which is not 0 and would keep the clip faintly visible.
    EXPECT_EQ(item->mc->alpha(), 0.0);

    // The other way round, 0 to 100, ends on exactly 1 after 10 steps too.
    objFriend* back = Flow("APARECE");
    objTask* rise = Add(back, "RISE", "ITEM", "ALPHA");
    rise->ItemName = "PUERTA";
    rise->AlphaMode = "TWEEN";
    rise->AlphaFrom = 0;
    rise->AlphaTo = 100;
    rise->TweenFrames = 10;
    Prepare(back);
    Frame(3);  // the first flow ends
    InitTasks(back);
    Frame(10);
    EXPECT_EQ(rise->State, TASK_FINISHED);
    // Adding 0.1 ten times in doubles stops just short of 1, so this end needs the exact value as
    // well.
    EXPECT_EQ(item->mc->alpha(), 1.0);
}

TEST_F(MovieTasksTest, DirectMovieAlphaUsesTheTaskValue) {
    rt::Clip* curtain = AddClip(doc.root.get(), "mcCortina");
    // AlphaMode is not set, so the task's value of 40 applies at once as 0.4, and AlphaFrom and
    // AlphaTo are not used.
    objTask* t = Add(Flow("CORTINA"), "A", "MOVIE", "ALPHA", 40);
    t->MovieName = "Main.Root.mcCortina";
    t->AlphaFrom = 100;
    t->AlphaTo = 0;
    t->PerformTask();
    EXPECT_DOUBLE_EQ(curtain->alpha(), 0.4);
    EXPECT_EQ(t->State, TASK_FINISHED);
}

// Brought forward, a clip is drawn over every sibling: with three and more of them, the top is not "one up".
TEST_F(MovieTasksTest, BringForwardPutsTheClipOverAllItsSiblings) {
    for (const char* name : {"mcFondo", "mcPregunta", "mcCortina", "mcTitulo"}) AddClip(doc.root.get(), name);
    objTask* movie = Add(Flow("ADELANTE"), "A", "MOVIE", "BRING_FORWARD");
    movie->MovieName = "Main.Root.mcPregunta";
    movie->PerformTask();
    EXPECT_EQ(doc.root->getChildIndex(doc.root->getChildByName("mcPregunta")), doc.root->numChildren() - 1);
    EXPECT_EQ(movie->State, TASK_FINISHED);

    objItem* first = AnimatedItem("PUERTA", "mcPuerta");
    AnimatedItem("MESA", "mcMesa");
    AnimatedItem("SILLA", "mcSilla");
    objTask* item = Add(Flow("ADELANTE_ITEM"), "I", "ITEM", "BRING_FORWARD");
    item->ItemName = "PUERTA";
    item->WaitMode = "FINISH_AT_ONCE";
    item->PerformTask();
    rt::Container* room = first->mc->parent();
    // With only two clips in the room, moving up by one place would reach the top too, and the
    // check below would show nothing.
    ASSERT_GE(room->numChildren(), 3);
    EXPECT_EQ(room->getChildIndex(first->mc.get()), room->numChildren() - 1);
}

TEST_F(MovieTasksTest, ResizeTweenShrinksByEqualStepsOntoTheTarget) {
    objItem* item = AnimatedItem("PUERTA", "mcPuerta");
    fixtures::AddBoxClip(item->mc.get(), "mcCuerpo", 0, 0, 100, 50);
    // The target is a share of the original size, not of the present one, so these are taken after
    // the body has given the clip its size.
    item->OriginalWidth = item->mc->width();
    item->OriginalHeight = item->mc->height();
    objFriend* flow = Flow("ENCOGE");
    objTask* t = Add(flow, "R", "ITEM", "RESIZE_TWEEN");
    t->ItemName = "PUERTA";
    t->ResizeScaleX = 0.3;
    t->ResizeScaleY = 0.7;
    t->TweenFrames = 7;
    Prepare(flow);
    InitTasks(flow);
    // Measured after InitTasks, which takes no step here. For a width of 100 the way to 30 is 70,
    // or 10 in each of the 7 frames; six frames leave the task stepping and the seventh ends on
    // the target.
    const double w0 = item->mc->width();
    Frame();
    const double step = w0 - item->mc->width();
    EXPECT_GT(step, 0);
    Frame(5);
    EXPECT_EQ(t->State, TASK_STEPPING);
    EXPECT_NEAR(w0 - item->mc->width(), 6 * step, 1e-9);
    Frame();
    EXPECT_NE(t->State, TASK_STEPPING);  // finished; the scheduler re-blocks the base next
    EXPECT_NEAR(item->mc->width(), item->OriginalWidth * 0.3, 1e-9);
    EXPECT_NEAR(item->mc->height(), item->OriginalHeight * 0.7, 1e-9);
}

TEST_F(MovieTasksTest, AGotoAndStopOnACharacterBecomesTheWholeClipCommand) {
    objItem* item = AnimatedItem("PERSONA", "mcPersona");
    item->IsCharacter = true;
    // Without mcGraph there is no inner graphic to send to a label, so the command has to go to
    // the character's whole clip.
    item->mc->removeChild(item->mc->getChildByName("mcGraph"));
    objTask* t = Add(Flow("POSE"), "P", "ITEM", "GOTOANDSTOP");
    t->ItemName = "PERSONA";
    t->FrameLabel = "Nada";
    t->PerformTask();
    EXPECT_EQ(ToText(t->Subtype), "GOTOANDSTOPMC");
    EXPECT_TRUE(Logged("WARNING!!!!! EL CARACTER NO TIENE EL LABEL:Nada"));
    // The new subtype is stored in the task, so a second run starts from GOTOANDSTOPMC. It must
    // stay like that and not gain another MC.
    t->PerformTask();
    EXPECT_EQ(ToText(t->Subtype), "GOTOANDSTOPMC");
}

// SINCRO_POSITION puts the item's origin on its sync point; SET_MESSAGES gives the item the task's texts.
TEST_F(MovieTasksTest, SincroPositionAndSetMessages) {
    objItem* item = AnimatedItem("SAPO", "mcSapo");
    item->mc->setX(10);
    item->mc->setY(20);
    rt::Clip* sincro = AddClip(item->mc.get(), "mcSincro");
    sincro->setX(30);
    sincro->setY(-5);
    objTask* sync = Add(Flow("SINCRO"), "S", "ITEM", "SINCRO_POSITION");
    sync->ItemName = "SAPO";
    sync->PerformTask();
    // The sync point is given in the item's own coordinates, so it is added to the item's
    // position: 10 + 30 = 40 and 20 - 5 = 15.
    EXPECT_EQ(item->mc->x(), 40);
    EXPECT_EQ(item->mc->y(), 15);

    objTask* texts = Add(Flow("TEXTOS"), "T", "ITEM", "SET_MESSAGES", "un sapo");  // the first language's
    texts->ItemName = "SAPO";
    texts->AddMessage("a toad");
    texts->PerformTask();
    // Messages count from 1: the task's value becomes number 1, and the text added after it number
    // 2.
    EXPECT_EQ(item->nMessages, 2);
    EXPECT_EQ(item->Messages[1], rt::Value("un sapo"));
    EXPECT_EQ(item->Messages[2], rt::Value("a toad"));
    EXPECT_EQ(texts->State, TASK_FINISHED);
}

// CHANGE_GRAPH_FRAME sends the item's graphic to a label; an item held in the inventory changes its box
// copies instead, and with no box showing it nothing in the room changes.
TEST_F(MovieTasksTest, ChangeGraphFrameOnTheRoomClipOrTheInventoryCopies) {
    objItem* item = AnimatedItem("SAPO", "mcSapo");
    rt::Clip* graph = item->mc->getChildByName("mcGraph")->asClip();
    struct Case {
        bool inInventory;
        const char* mode;
        int frame;
        bool playing;
    };
    // Only STOP treats a held item differently, leaving the room's graphic on frame 1. In the last
    // row PLAY sends that graphic to "Salta" and plays it although the item is held.
    const Case cases[] = {{false, "STOP", 2, false}, {true, "STOP", 1, false}, {true, "PLAY", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.inInventory ? " held" : " in the room"));
        // All cases share one graphic, so both its frame and the separate IsPlaying property go
        // back to their start values.
        graph->gotoAndStop(1);
        graph->props().set("IsPlaying", false);
        item->InInventory = c.inInventory;
        objTask* t = Add(Flow("CAMBIA"), "C", "ITEM", "CHANGE_GRAPH_FRAME", "Salta");
        t->ItemName = "SAPO";
        t->GraphFrameMode = c.mode;
        t->PerformTask();
        EXPECT_EQ(graph->currentFrame(), c.frame);
        EXPECT_EQ(graph->props().get("IsPlaying").asBool(), c.playing);
        // The label is remembered on the item in each case, even where the room's graphic did not
        // move.
        EXPECT_EQ(item->curGraphFrame, rt::Value("Salta"));
        EXPECT_EQ(t->State, TASK_FINISHED);
    }
}

// A task that cannot find its item still has to finish, or the tasks after it would never start.
TEST_F(MovieTasksTest, AMissingItemIsLoggedAndFinished) {
    objTask* t = Add(Flow("NADA"), "N", "ITEM", "VISIBLE", true);
    t->ItemName = "NO_EXISTE";
    t->PerformTask();
    EXPECT_TRUE(Logged("No se encontró el Item:NO_EXISTE!!!!!!!!!!!!!!"));
    EXPECT_EQ(t->State, TASK_FINISHED);
}

}  // namespace
