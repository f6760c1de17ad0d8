/*
 * Feeds key and mouse events to the engine's input handlers and checks what they leave behind: a
 * back request in BackPressed, a closed panel text, a recorded release or an event marked as
 * handled. Most cases queue input on the stage and run a tick so that it travels through the
 * attached listeners; others call a handler directly with a hand-made event, to read its flags
 * afterwards. A manual clock decides whether two back presses count as a fast repeat.
 * PanelPressTest builds on the same setup and adds a main and a free flow, each showing a timed
 * text.
 */
#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"

namespace {

using T = rt::InputEvent::Type;

class InputTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock = std::make_shared<rt::ManualClock>();
        rt::services().clock = clock;
        ResetEngine();  // LastBackKeyTime from this clock
        engine().Started = true;
        // A filled shape covering the whole 800 x 600 area gives presses on empty ground something
        // to hit. It goes in at index 0 so that it lies under the other clips and does not take
        // their presses.
        auto background = fixtures::MakeClip("mcFondoJuego");
        background->graphics().beginFill(0);
        background->graphics().drawRect(0, 0, 800, 600);
        doc.root->addChildAt(background, 0);
        AttachBackKeyDown();
        AddMouseEvents();
        // Moves time a full second past LastBackKeyTime, so the first press of a test is not taken
        // for a fast repeat.
        clock->advance(1000);
    }
    void BackDown() {
        doc.Key(T::KeyDown, rt::keys::Back);
        doc.Tick();
    }
    void BackUp() {
        doc.Key(T::KeyUp, rt::keys::Back);
        doc.Tick();
    }
    // Whether a back request was made since the last call.
    bool Requested() {
        // Reading clears the flag, so each check covers only what happened since the previous one.
        // Two requests between checks still read as a single true.
        bool requested = engine().BackPressed;
        engine().BackPressed = false;
        return requested;
    }
    std::shared_ptr<rt::ManualClock> clock;
};

// The request comes from the key-down; the key-up that follows must not add a second one.
TEST_F(InputTest, OneBackPressMakesOneRequest) {
    BackDown();
    EXPECT_TRUE(Requested());
    BackUp();
    EXPECT_FALSE(Requested());
    EXPECT_NE(logState().LogText.find("Presiono tecla BACK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"), std::string::npos);
    EXPECT_EQ(doc.root->alpha(), 1);
}

// The second press comes 50 ms after the first and counts as a repeat: it makes no request, dims
// the root to 0.5 and stops key-downs from being heard. The release then makes the held-back
// request and undoes all of this.
TEST_F(InputTest, AFastRepeatDimsTheScreenAndTheReleaseMakesTheRequest) {
    BackDown();
    EXPECT_TRUE(Requested());
    clock->advance(50);
    BackDown();
    EXPECT_FALSE(Requested());
    EXPECT_TRUE(engine().BackKeyRepeat);
    EXPECT_EQ(engine().nBackKeyRepeats, 1);
    EXPECT_EQ(doc.root->alpha(), 0.5);
    clock->advance(30);
    BackDown();  // key-downs are not listened to until the release
    EXPECT_EQ(engine().nBackKeyRepeats, 1);
    BackUp();
    EXPECT_TRUE(Requested());
    EXPECT_FALSE(engine().BackKeyRepeat);
    EXPECT_EQ(engine().nBackKeyRepeats, 0);
    EXPECT_EQ(doc.root->alpha(), 1);
    clock->advance(500);
    BackDown();  // listening to key-downs again
    EXPECT_TRUE(Requested());
}

// This event has no key-up to follow it. If a repeat 20 ms later waited for one, the screen would
// stay at half alpha and the request would never be made.
TEST_F(InputTest, TheRuntimesBackEventWithoutReleaseNeverLeavesTheScreenDimmed) {
    doc.stage->queueInput({T::Back});
    doc.Tick();
    EXPECT_TRUE(Requested());
    clock->advance(20);
    doc.stage->queueInput({T::Back});
    doc.Tick();
    EXPECT_TRUE(Requested());  // released at once: the release makes the request
    EXPECT_EQ(doc.root->alpha(), 1);
    EXPECT_FALSE(engine().BackKeyRepeat);
}

TEST_F(InputTest, AfterGameOverBackIsLeftToThePlatformUnlessItExits) {
    engine().GameOver = true;
    // Built by hand because the test has to read defaultPrevented after the handler returns.
    rt::Event e;
    e.type = rt::events::KeyDown;
    e.keyCode = rt::keys::Back;
    onBackKeyDown(e);
    EXPECT_FALSE(e.defaultPrevented);
    EXPECT_FALSE(Requested());
    EXPECT_FALSE(doc.stage->exitRequested());

    engine().ExitOnBack = true;
    // Copied while defaultPrevented is still false, so the true below can only come from the
    // second call.
    rt::Event again = e;
    onBackKeyDown(again);
    EXPECT_TRUE(again.defaultPrevented);
    EXPECT_TRUE(doc.stage->exitRequested());
    EXPECT_EQ(doc.stage->exitCode(), 0);
    EXPECT_NE(logState().LogText.find("Salimos con Keyboard Back porque ya grabo datos"), std::string::npos);
}

TEST_F(InputTest, DuringAnAdEveryKeyIsSwallowed) {
    engine().ShowingAd = true;
    rt::Event e;
    e.type = rt::events::KeyDown;
    // A key that has nothing to do with going back, to show that the ad blocks more than the back
    // key.
    e.keyCode = 'A';
    onBackKeyDown(e);
    EXPECT_TRUE(e.defaultPrevented);
    BackDown();
    EXPECT_FALSE(Requested());
}

// OnKeyDown is a separate handler from onBackKeyDown. A key it takes is both prevented and
// stopped, while one it does not take passes on untouched.
TEST_F(InputTest, ControlIsASecondBackKeyAndEscapeIsNot) {
    rt::Event ctrl;
    ctrl.keyCode = rt::keys::Control;
    OnKeyDown(ctrl);
    EXPECT_TRUE(Requested());
    EXPECT_TRUE(ctrl.defaultPrevented);
    EXPECT_TRUE(ctrl.propagationStopped);
    rt::Event escape;
    escape.keyCode = rt::keys::Escape;
    OnKeyDown(escape);
    EXPECT_FALSE(Requested());
    EXPECT_FALSE(escape.defaultPrevented);
}

TEST_F(InputTest, TheSetupButtonRequestsThePauseMenuOnItsShapeOnly) {
    rt::Clip* setup = doc.Child("mcSetupGame");
    setup->addEventListener(rt::events::MouseDown, EngineListenerId("OnSetupGameMouseDown"), OnSetupGameMouseDown);
    doc.Press(760, 30);
    doc.Release(760, 30);
    doc.Tick();
    EXPECT_TRUE(Requested());
    // The handler is called directly with a point away from the button, so it must test stageX and
    // stageY itself and not rely on having been the event's target.
    rt::Event miss;
    miss.stageX = 10;
    miss.stageY = 500;
    OnSetupGameMouseDown(miss);
    EXPECT_FALSE(Requested());
    engine().ShowingAd = true;
    doc.Press(760, 30);
    doc.Tick();
    EXPECT_FALSE(Requested());
}

// Puts one timed text up in the main flow and one in the free flow, so that a single press can be
// checked against both. The engine holds plain pointers to the flows and tasks; the fixture owns
// them.
class PanelPressTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Engine& e = engine();
        main = std::make_unique<objFriend>("CAMINAR");
        free = std::make_unique<objFriend>("LIBRE");
        free->FreeFlow = true;
        panel = std::make_unique<objTask>("P1", "PANEL", rt::Value(""), rt::Value("hola"), main.get(), "START");
        freePanel = std::make_unique<objTask>("P2", "PANEL", rt::Value(""), rt::Value("hola"), free.get(), "START");
        e.curFlowFriend = main.get();
        e.PanelTask = panel.get();
        e.PanelTaskFreeFlow = freePanel.get();
        // The two delays differ so that mixing up the flows would show: an expired timer reads
        // delay + 1, which is 41 for the main flow and 31 for the free one.
        e.curDelay = 40;
        e.curDelayFreeFlow = 30;
        // Both texts have been up past the moment in which a press leaves a text alone.
        e.curDelayTexto = e.curDelayTextoFreeFlow = kFramesBeforePressCloses;
    }
    // The engine's pointers must be cleared here, before the fixture's members are destroyed, or
    // they would dangle.
    void TearDown() override {
        engine().curFlowFriend = nullptr;
        engine().PanelTask = engine().PanelTaskFreeFlow = nullptr;
    }
    // The flows are declared before the tasks because members are destroyed in reverse order, and
    // each task was given a pointer to its flow.
    std::unique_ptr<objFriend> main, free;
    std::unique_ptr<objTask> panel, freePanel;
};

// The limit lies between 2 and 3 passed frames: at 2 both texts survive the press, at 3 the same
// press closes both.
TEST_F(PanelPressTest, APressClosesTimedTextsOnlyAfterTheFlowsFirstTwoFrames) {
    Engine& e = engine();
    main->PassedFrames = 2;
    free->PassedFrames = 2;
    doc.Press(100, 500);
    doc.Tick();
    EXPECT_EQ(e.PanelTask, panel.get());
    EXPECT_EQ(e.PanelTaskFreeFlow, freePanel.get());

    main->PassedFrames = 3;
    free->PassedFrames = 3;
    doc.Press(100, 500);
    doc.Tick();
    EXPECT_EQ(e.PanelTask, nullptr);
    EXPECT_EQ(e.curDelayTexto, 41);  // the timer is expired
    EXPECT_EQ(e.PanelTaskFreeFlow, nullptr);
    EXPECT_EQ(e.curDelayTextoFreeFlow, 31);
    EXPECT_NE(logState().LogText.find("Se oculto el panel NORMAL por click en mcMain.onMouseDown"), std::string::npos);
}

// PassedFrames is well past the limit, so ClickToClose alone keeps the text up.
TEST_F(PanelPressTest, ATextThatMayNotBeClosedByAPressStays) {
    main->PassedFrames = 10;
    panel->ClickToClose = false;
    doc.Press(100, 500);
    doc.Tick();
    EXPECT_EQ(engine().PanelTask, panel.get());
    document().FastTesting = true;  // fast testing closes it anyway
    doc.Press(100, 500);
    doc.Tick();
    EXPECT_EQ(engine().PanelTask, nullptr);
}

TEST_F(PanelPressTest, PressesOnTheSetupButtonOrUnderThePauseMenuChangeNothing) {
    main->PassedFrames = 10;
    free->PassedFrames = 10;
    doc.Press(760, 30);  // on the setup button
    doc.Tick();
    EXPECT_EQ(engine().PanelTask, panel.get());
    doc.Child("mcExit")->setVisible(true);
    // A release stores the frame counter in LastMouseUpFrame. With the menu open it stays 0; the
    // same release with the menu hidden stores the 9.
    engine().NewVersion = 9;
    doc.Press(100, 500);
    doc.Release(100, 500);
    doc.Tick();
    EXPECT_EQ(engine().PanelTask, panel.get());
    EXPECT_EQ(engine().LastMouseUpFrame, 0);
    doc.Child("mcExit")->setVisible(false);
    doc.Release(100, 500);
    doc.Tick();
    EXPECT_EQ(engine().LastMouseUpFrame, 9);
}

}  // namespace
