// Reading time and timed panel texts: the formula, the frames a text stays, replacement by a later
// PANEL, the two pop-ups of main and free flows, and the text of an option's spare phrase.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "PresentationFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Input.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"

namespace {

using presentation_test::PresentationTest;

struct DelayCase {
    std::string text;
    int speed;
    int frames;
};

TEST(GetTextDelayTest, FiftyFramesPlusLengthTimesTheSpeedFactor) {
    ResetEngine();
    const DelayCase cases[] = {
        {"abcde", 0, 55}, {"abcde", 1, 57}, {"abcde", 2, 61},
        {"", 0, 50}, {"", 2, 50},
        {"abcdefghijklmnopqrst", 0, 68}, {"abcdefghijklmnopqrst", 1, 78}, {"abcdefghijklmnopqrst", 2, 94},
        {"abcdefghijklmno", 0, 64},  // 13.5 rounds up
        {"abcd", 1, 56},             // 5.6 rounds up
        {"ñandú", 1, 57},            // counted in characters, not bytes
    };
    for (const DelayCase& c : cases) {
        engine().TextSpeed = c.speed;
        EXPECT_EQ(GetTextDelay(c.text), c.frames) << "'" << c.text << "' at speed " << c.speed;
    }
}

TEST(GetTextDelayTest, ExpandsVariablesFirst) {
    ResetEngine();
    SetDynamicVar("NOMBRE", "abcde");
    EXPECT_EQ(GetTextDelay("<NOMBRE>"), 57);
}

class PanelTest : public PresentationTest {
protected:
    objTask* Panel(objFriend* flow, const std::string& id, const std::string& text, const rt::Value& subtype = 0,
                   const std::string& after = "START") {
        objTask* t = Add(flow, id, "PANEL", subtype, text, after);
        return t;
    }
};

TEST_F(PanelTest, VisibleDuringItsReadingTimeThenFinished) {
    objFriend* flow = Flow("HABLA");
    objTask* panel = Panel(flow, "P1", "abcd", 30);  // own reading time of 30 frames
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });  // shown in frame f = 1
    for (int f = 1; f <= 30; ++f) {
        EXPECT_TRUE(PopUpVisible()) << "frame " << f;
        EXPECT_EQ(engine().PanelTask, panel);
        Frame();
    }
    // frame 31 = f + D: hidden and finished
    EXPECT_FALSE(PopUpVisible());
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_EQ(engine().PanelTask, nullptr);
    EXPECT_EQ(PopUpText(), "abcd");
    EXPECT_TRUE(engine().LastPopUpSource.empty());
}

TEST_F(PanelTest, ComputedTimeAndEmptyText) {
    objFriend* flow = Flow("HABLA");
    Panel(flow, "P1", "abcd");
    Prepare(flow);
    InitTasks(flow);
    EXPECT_EQ(engine().curDelay, 56);

    objFriend* quiet = Flow("CALLA");
    objTask* empty = Panel(quiet, "P1", "");
    Prepare(quiet);
    FinishAllFlows();
    Frame(1, [&] { InitTasks(quiet); });
    EXPECT_EQ(engine().curDelay, 0);
    EXPECT_EQ(empty->State, TASK_FINISHED);  // in the frame it was performed
}

// A time the counters cannot reach would keep the text up for good: it is bounded, with a warning.
TEST_F(PanelTest, AnOwnTimeOutOfRangeIsBounded) {
    struct Case {
        double subtype;
        int frames;
    };
    const Case cases[] = {{-5, 1}, {0.5, 1}, {1e12, std::numeric_limits<int>::max() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        FinishAllFlows();
        objFriend* flow = Flow("HABLA" + std::to_string(c.frames));
        objTask* panel = Panel(flow, "P1", "abcd", c.subtype);
        Prepare(flow);
        Frame(1, [&] { InitTasks(flow); });
        EXPECT_EQ(engine().curDelay, c.frames);
        EXPECT_TRUE(Logged("WARNING: la tarea PANEL P1 tiene un tiempo fuera de rango"));
        if (c.frames == 1) {
            Frame();
            EXPECT_EQ(panel->State, TASK_FINISHED) << "a short text still expires";
        }
    }
}

TEST_F(PanelTest, NoWaitFinishesAtOnceAndTheTextStays) {
    objFriend* flow = Flow("HABLA");
    objTask* panel = Panel(flow, "P1", "abcd", "NO_WAIT");
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_TRUE(PopUpVisible());
    EXPECT_EQ(engine().curDelay, 56);  // a subtype that is not a number reads the text's own time
}

TEST_F(PanelTest, ASecondPanelOfTheMainFlowReplacesTheFirst) {
    objFriend* flow = Flow("HABLA");
    objTask* first = Panel(flow, "P1", "primero", "NO_WAIT");
    objTask* second = Panel(flow, "P2", "segundo", 0, "P1");
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_EQ(PopUpText(), "primero");
    Frame();
    EXPECT_EQ(PopUpText(), "segundo");
    EXPECT_EQ(engine().PanelTask, second);
    EXPECT_EQ(first->State, TASK_FINISHED);
}

TEST_F(PanelTest, ARelaunchedFlowsPanelIsNotFinishedBeforeItRuns) {
    // P1 stays recorded in PanelTask after the flow ends; when the flow runs again, P0's text must not
    // finish P1 (reset to ready, waiting for its parent), or the flow would skip it.
    objFriend* flow = Flow("HABLA");
    Panel(flow, "P0", "cero", "NO_WAIT");
    Add(flow, "D", "DUMMY", "", "", "P0");
    objTask* p1 = Panel(flow, "P1", "uno", 5, "D");
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    Frame(3);
    EXPECT_EQ(PopUpText(), "uno");
    FinishFlow(flow);
    EXPECT_EQ(engine().PanelTask, p1);
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_EQ(PopUpText(), "cero");
    EXPECT_NE(p1->State, TASK_FINISHED);
    Frame(3);
    EXPECT_EQ(PopUpText(), "uno");
    EXPECT_EQ(engine().PanelTask, p1);
}

TEST_F(PanelTest, FreeFlowTextsUseTheSecondPopUpBesideTheMainOne) {
    objFriend* main = Flow("HABLA");
    Panel(main, "P1", "principal", 20);
    objFriend* side = Flow("LIBRE");
    objTask* sidePanel = Panel(side, "P1", "libre", 10);
    Prepare(main);
    Prepare(side);
    Frame(1, [&] {
        InitTasks(main);
        InitTasks(side, rt::Value(), nullptr, true);
    });
    EXPECT_TRUE(PopUpVisible("mcPopUp"));
    EXPECT_TRUE(PopUpVisible("mcPopUp2"));
    EXPECT_EQ(PopUpText("mcPopUp2"), "libre");
    EXPECT_EQ(engine().PanelTaskFreeFlow, sidePanel);
    // While the main text is still counting, the expired free-flow text waits for the first frame in
    // which the main one is not counting.
    Frame(10);
    EXPECT_TRUE(PopUpVisible("mcPopUp2"));
    Frame(9);
    EXPECT_TRUE(PopUpVisible("mcPopUp"));
    EXPECT_TRUE(PopUpVisible("mcPopUp2"));
    Frame();  // frame 21: the main text ends, and the free-flow text with it
    EXPECT_FALSE(PopUpVisible("mcPopUp"));
    EXPECT_FALSE(PopUpVisible("mcPopUp2"));
    EXPECT_EQ(sidePanel->State, TASK_FINISHED);
}

TEST_F(PanelTest, AMissingPhrasePoolIsLoggedAndTheTaskSaysItsOwnText) {
    objFriend* flow = Flow("HABLA");
    objTask* panel = Panel(flow, "P1", "propio");
    panel->CommentSource = "NO_EXISTE";
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_TRUE(Logged("no existe el pool de frases: NO_EXISTE"));
    EXPECT_EQ(PopUpText(), "propio");
}

TEST_F(PanelTest, NoSpeakerFallsBackToTheSceneClip) {
    objFriend* flow = Flow("HABLA");
    objTask* panel = Panel(flow, "P1", "hola");
    panel->ItemName = "NADIE";
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_TRUE(Logged("NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!"));
    EXPECT_TRUE(PopUpVisible());
}

TEST_F(PanelTest, ASparePhraseExpiresAfterItsReadingTime) {
    // An option's phrase is a PANEL text without a task; it must not hold the pop-up for good.
    auto block = std::make_shared<objBlock>("OPC", "CURRENT_CHAR", "", "O");
    objOption* option = block->AddOption("Pregunta", "");
    option->Phrases = {"abcde"};
    option->nPhrases = 1;
    AddBlock(block);
    Frame(1, [&] { option->SayNextPhrase(); });
    EXPECT_EQ(PopUpText(), "abcde");
    EXPECT_EQ(engine().LastPopUpSource, "PANEL");
    Frame(56);
    EXPECT_TRUE(PopUpVisible());
    Frame();
    EXPECT_FALSE(PopUpVisible());
    EXPECT_TRUE(engine().LastPopUpSource.empty());
}

}  // namespace

namespace {

class ClickCloseTest : public PresentationTest {
protected:
    objTask* Start(bool clickToClose, bool finishFlow) {
        flow = Flow("HABLA");
        objTask* panel = Add(flow, "P1", "PANEL", 200, "hola");
        panel->ClickToClose = clickToClose;
        panel->FinishFlowOnClose = finishFlow;
        Add(flow, "D1", "DUMMY", "", "", "P1");
        Prepare(flow);
        Frame(1, [&] { InitTasks(flow); });
        return panel;
    }
    void Press() {
        rt::Event event;
        event.type = rt::events::MouseDown;
        event.target = doc.root.get();
        OnMouseDown(event);
    }
    objFriend* flow = nullptr;
};

TEST_F(ClickCloseTest, APressClosesTheTextOnceItsFlowRanTwoFrames) {
    objTask* panel = Start(true, false);
    Frame();
    Press();
    EXPECT_TRUE(PopUpVisible());  // too early
    Frame(kFramesBeforePressCloses);
    Press();
    EXPECT_FALSE(PopUpVisible());
    EXPECT_EQ(panel->State, TASK_FINISHED);
    EXPECT_EQ(engine().curDelayTexto, engine().curDelay + 1);  // nothing left to expire
    Frame();
    EXPECT_NE(engine().curFlowFriend, nullptr);  // the flow goes on with its next task
}

TEST_F(ClickCloseTest, ClickToCloseOffKeepsTheTextAndFinishFlowOnCloseEndsTheFlow) {
    Start(false, false);
    Frame(kFramesBeforePressCloses);
    ASSERT_FALSE(PanelTextJustShown(false));
    Press();
    EXPECT_TRUE(PopUpVisible());
    FinishAllFlows();
    Start(true, true);
    Frame(kFramesBeforePressCloses);
    Press();
    EXPECT_FALSE(PopUpVisible());
    EXPECT_EQ(engine().curFlowFriend, nullptr);
}

// Closing a text whose flow then ends lets in a delayed flow whose first task is a text: that text keeps
// its slot and expires on its own time, whichever way the first was closed.
TEST_F(ClickCloseTest, ATextOfAFlowLetInByTheCloseKeepsItsSlot) {
    const std::function<void()> closes[] = {
        [&] { Press(); },
        [] { ClosePanel(true); },
        [&] { Inventario::ProcessRelease(Item("RATON_TEST"), caja, nullptr, true); },
    };
    for (size_t i = 0; i < std::size(closes); ++i) {
        SCOPED_TRACE(i);
        FinishAllFlows();
        objFriend* next = Flow("DELAY_" + std::to_string(i), delays);
        objTask* later = Add(next, "Q1", "PANEL", 20, "otra vez");
        objTask* panel = Start(true, true);
        objTask* delay = Add(flow, "D", "DELAY", "", "0");
        delay->ItemName = "DELAY_CUARTO_PRUEBA";
        delay->FriendToLunch = "DELAY_" + std::to_string(i);
        Frame(1, [&] { delay->PerformTask(); });
        Frame(kFramesBeforePressCloses);
        closes[i]();
        EXPECT_EQ(panel->State, TASK_FINISHED);
        EXPECT_EQ(engine().curFlowFriend, next);
        EXPECT_EQ(engine().PanelTask, later);
        EXPECT_EQ(PopUpText(), "otra vez");
        Frame(19);
        EXPECT_TRUE(PopUpVisible());
        Frame();
        EXPECT_EQ(later->State, TASK_FINISHED);
        EXPECT_FALSE(PopUpVisible());
    }
}

// Two texts in a row: the second press of a double click, two frames after the first, lands in the next
// text's first moment and leaves it up, whether it comes as a press or as a click's release; a press once
// that moment is over closes it.
TEST_F(ClickCloseTest, ATextJustShownTakesNoPressSoADoubleClickClosesOneText) {
    const std::function<void()> presses[] = {
        [&] { Press(); },
        [&] { Inventario::ProcessRelease(Item("RATON_TEST"), caja, nullptr, true); },
    };
    for (size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE(i);
        FinishAllFlows();
        flow = Flow("HABLA" + std::to_string(i));
        objTask* first = Add(flow, "P1", "PANEL", 200, "hola");
        objTask* second = Add(flow, "P2", "PANEL", 200, "otra vez", "P1");
        Prepare(flow);
        Frame(1, [&] { InitTasks(flow); });
        Frame(kFramesBeforePressCloses);
        presses[i]();
        ASSERT_EQ(first->State, TASK_FINISHED);
        Frame(2);
        ASSERT_EQ(engine().PanelTask, second);
        presses[i]();
        Frame();
        EXPECT_EQ(PopUpText(), "otra vez");
        EXPECT_TRUE(PopUpVisible());
        EXPECT_NE(second->State, TASK_FINISHED);
        Frame(kFramesBeforePressCloses);
        presses[i]();
        EXPECT_EQ(second->State, TASK_FINISHED);
        EXPECT_FALSE(PopUpVisible());
    }
}

// A text followed by a dialogue stays recorded after its end; a press during the dialogue's line (whose
// block may not be closed by a press) leaves the line up, whether the text finished at once or was
// running.
TEST_F(ClickCloseTest, APressDuringALaterDialogueLineLeavesTheLineUp) {
    auto block = std::make_shared<objBlock>("B1", "CURRENT_CHAR", "", "B");
    block->Texto = "Una linea de dialogo";
    block->ClickToClose = false;
    block->FinishDialog = true;
    AddBlock(block);
    for (const char* subtype : {"NO_WAIT", "200"}) {
        SCOPED_TRACE(subtype);
        FinishAllFlows();
        flow = Flow(std::string("HABLA") + subtype);
        const bool noWait = subtype == std::string("NO_WAIT");
        objTask* panel = Add(flow, "P1", "PANEL", subtype, "hola");
        Add(flow, "T1", "TALK", "", "B1", noWait ? "P1" : "NUNCA");
        Prepare(flow);
        Frame(1, [&] { InitTasks(flow); });
        if (!noWait) Frame(1, [&] { panel->StartTask("T1"); });  // the dialogue ends the running text
        Frame(3);
        ASSERT_EQ(engine().LastPopUpSource, "TALK");
        ASSERT_EQ(engine().PanelTask, panel);
        Press();
        EXPECT_TRUE(PopUpVisible());
        EXPECT_EQ(PopUpText(), "Una linea de dialogo");
        EXPECT_EQ(engine().PanelTask, panel) << "the press left the finished text alone";
    }
}

}  // namespace
