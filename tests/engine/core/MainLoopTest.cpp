/*
 * Drives the main loop frame by frame and checks which phases run, in what order, and what ends a
 * frame early. SetUp swaps the phase callbacks for recorders that append to one string; Frame
 * sends an enter-frame and an exit-frame event, and Take hands the string over and empties it.
 * Tests steer the loop through engine flags and through fixture fields that the recorders return
 * or act on. InPlay puts the engine past loading and walk grids, and tests of earlier stages then
 * set back the fields they need. The last two tests call the pause-request and auto-save functions
 * directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/SavedGame.h"
#include "engine/presentation/Inventario.h"
#include "engine/core/PauseControl.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/EngineFixture.h"

namespace {

// Every phase the main loop takes from another subsystem is replaced by a recorder.
class MainLoopTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FramePhases& p = framePhases();
// The macro uses one name both for the slot it replaces and for the recorded text, so the two
// cannot drift apart. The lambdas capture this and must not be called once the fixture is gone.
#define SPY(name) p.name = [this] { Record(#name); }
        SPY(CreateDialogManager);
        SPY(AbortLoadAndExit);
        SPY(BeginPlay);
        SPY(CancelDialog);
        SPY(DialogTimerTick);
        SPY(CheckAllWalking);
        SPY(BeforeFrameTasks);
        SPY(ProcessInventoryMouse);
        SPY(ProcessDialogs);
        SPY(CheckPanelDelay);
        SPY(ProcessHints);
        SPY(UpdateCharacterHeads);
        SPY(RefreshDisfraces);
        SPY(CheckVisibility);
        SPY(ProcessMiniGames);
        SPY(AfterFrameTasks);
#undef SPY
        // Raises GameOver from within the phase, when the frame's earlier work is already done; a
        // flag set before the frame would not test that.
        p.ProcessFlows = [this] {
            Record("ProcessFlows");
            if (gameOverInFlows) engine().GameOver = true;
        };
        p.ControlBackPressedMobile = [this] {
            Record("ControlBackPressedMobile");
            return static_cast<int>(mobileResult);
        };
        // LoadStep is left alone here, so loading never completes by itself and each loading frame
        // records another step.
        p.LoadingStep = [this] {
            Record("LoadingStep");
            return 0;
        };
        // The throw comes before the result is returned, so loadThrows overrides whatever
        // loadResult holds.
        p.LoadGame = [this](const std::string& player) {
            Record("LoadGame:" + player);
            if (loadThrows) throw std::runtime_error("archivo roto");
            return loadResult;
        };
        // Moves TerrainScene past the last scene, which finishes the walk grids in a single call.
        p.TerrainPhaseStep = [this] {
            Record("TerrainPhaseStep");
            engine().TerrainScene = engine().nScenes + 1;
            return true;
        };
        p.UploadTerrainMap = [this](int scene) { Record("UploadTerrainMap:" + std::to_string(scene)); };
        p.UploadItemBaseCache = [this](int scene) { Record("UploadItemBaseCache:" + std::to_string(scene)); };
        // Replaces the check only for the loop; the real AutoSaveDue function is tested on its own
        // at the end.
        p.AutoSaveDue = [this] {
            Record("AutoSaveDue");
            return autoSaveDue;
        };
        dialogWindow = fixtures::MakeClip("mcDialogWindow");
    }

    // A call made while ProcessingExitFrame is off gets the suffix "(outside)". Comparing a whole
    // trace therefore also proves that its phases ran inside the loop.
    void Record(const std::string& name) {
        calls += (calls.empty() ? "" : " ") + name;
        if (!engine().ProcessingExitFrame) calls += "(outside)";
    }

    // The engine in play: loading and walk grids done, the dialogue window known, the game running.
    void InPlay() {
        Engine& e = engine();
        // Both counters mean "done" when they stand one past their last step: with no scenes,
        // TerrainScene becomes 1. nScenes is read here, so scenes must be registered before InPlay
        // is called.
        e.LoadStep = e.nLoadSteps + 1;
        e.TerrainScene = e.nScenes + 1;
        e.DialogWindow = dialogWindow;
        e.FirstFrame = false;
        e.GameState = Engine::GAME_RUNNING;
    }

    // Both events are needed, because an exit-frame without an enter-frame before it does nothing.
    void Frame() {
        rt::Event enter, exit;
        OnEnterFrame(enter);
        OnExitFrame(exit);
    }

    // Emptying the trace makes each check cover only the frames since the previous Take.
    std::string Take() {
        std::string out = calls;
        calls.clear();
        return out;
    }

    std::string calls;
    PauseResult mobileResult = PauseResult::Continue;
    LoadResult loadResult = LoadResult::Loaded;
    bool loadThrows = false;
    bool autoSaveDue = false;
    bool gameOverInFlows = false;
    std::shared_ptr<rt::Clip> dialogWindow;
};

// The trace of a running frame with nothing special pending. CheckVisibility is absent because it
// runs on request, and CancelDialog and DialogTimerTick are absent because no dialogue task is
// set.
const char* const kPlayFrame =
    "ControlBackPressedMobile AutoSaveDue CheckAllWalking BeforeFrameTasks ProcessInventoryMouse ProcessFlows "
    "ProcessDialogs CheckPanelDelay ProcessHints UpdateCharacterHeads RefreshDisfraces ProcessMiniGames "
    "AfterFrameTasks";

TEST_F(MainLoopTest, APlayFrameRunsEveryPhaseInOrder) {
    InPlay();
    Frame();
    EXPECT_EQ(Take(), kPlayFrame);
    // NewVersion counts played frames, while NewVersion2 advances only with ProcessScoreTimer on.
    // The second frame below turns that off, so the counters part at 2 and 1.
    EXPECT_EQ(engine().NewVersion, 1);
    EXPECT_EQ(engine().NewVersion2, 1);
    EXPECT_FALSE(engine().ProcessingExitFrame);

    // A request for one frame: the phase runs between RefreshDisfraces and ProcessMiniGames, and
    // the loop then clears the flag.
    engine().CheckVisibilityEnterFrame = true;
    engine().ProcessScoreTimer = false;
    Frame();
    EXPECT_NE(Take().find("RefreshDisfraces CheckVisibility ProcessMiniGames"), std::string::npos);
    EXPECT_FALSE(engine().CheckVisibilityEnterFrame);
    EXPECT_EQ(engine().NewVersion, 2);
    EXPECT_EQ(engine().NewVersion2, 1);
}

TEST_F(MainLoopTest, TheGateRunsTheLoopAtMostOncePerEnteredFrame) {
    InPlay();
    rt::Event e;
    OnExitFrame(e);  // no enter-frame before it
    EXPECT_EQ(Take(), "");
    OnEnterFrame(e);
    OnExitFrame(e);
    // The exit-frame before this one used up the gate, so two exits after one enter still give a
    // single played frame.
    OnExitFrame(e);
    EXPECT_EQ(Take(), kPlayFrame);
    EXPECT_EQ(engine().NewVersion, 1);
}

TEST_F(MainLoopTest, AFrozenEngineKeepsItsGate) {
    InPlay();
    // The freeze is a property on the document's root and must be tested before the gate is used
    // up; otherwise the entered frame would be lost on thawing.
    doc.root->props().set("EngineFrozen", 1);
    Frame();
    EXPECT_EQ(Take(), "");
    EXPECT_TRUE(engine().CanProcessExitFrame);
    doc.root->props().set("EngineFrozen", 0);
    rt::Event e;
    OnExitFrame(e);  // the kept gate lets the next exit-frame run
    EXPECT_EQ(Take(), kPlayFrame);
}

TEST_F(MainLoopTest, WaitsEndTheFrameBeforeAnyWork) {
    Engine& e = engine();
    e.DialogWindow = dialogWindow;
    doc.Child("mcExit")->setVisible(true);  // the pause menu before play: loading waits
    Frame();
    EXPECT_EQ(Take(), "");
    doc.Child("mcExit")->setVisible(false);
    doc.Child("mcComenzar")->setVisible(true);  // the start button waits for its click
    // Called only now because the first wait belongs to the loading stage, while the start button
    // has to hold back even a fully loaded engine.
    InPlay();
    Frame();
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(e.ProcessingExitFrame);
    doc.Child("mcComenzar")->setVisible(false);
    e.DialogWindow = nullptr;  // no dialogue window: every frame ends at the pause control
    Frame();
    EXPECT_EQ(Take(), "");
    // None of the waiting frames counted as played.
    EXPECT_EQ(e.NewVersion, 0);
}

TEST_F(MainLoopTest, PauseControlResultsEndTheFrame) {
    InPlay();
    struct Case {
        PauseResult result;
        const char* logLine;
    } cases[] = {
        {PauseResult::SaveFailed, "3.b\r\n"},
        {PauseResult::Exiting, ""},
        {PauseResult::EndFrame, "Sale por ControlBackPressedMobile\r\n"},
    };
    for (const auto& c : cases) {
        mobileResult = c.result;
        // The log is compared as a whole below, so text from the previous case has to go; this
        // also shows that Exiting logs nothing.
        logState().LogText.clear();
        Frame();
        EXPECT_EQ(Take(), "ControlBackPressedMobile");
        EXPECT_EQ(logState().LogText, c.logLine);
        // The flag has to drop on early exits too. If it stayed set, Record could no longer tell
        // calls made between frames.
        EXPECT_FALSE(engine().ProcessingExitFrame);
    }
    EXPECT_EQ(engine().NewVersion, 0);
}

TEST_F(MainLoopTest, AFrameInWhichAnAutoSaveBecomesDueProcessesNothing) {
    InPlay();
    engine().Started = true;
    autoSaveDue = true;
    Frame();
    EXPECT_EQ(Take(), "ControlBackPressedMobile AutoSaveDue");
    // The frame ends before NewVersion moves, so it does not count as play time.
    EXPECT_EQ(engine().NewVersion, 0);
    EXPECT_TRUE(engine().AutoSavePending);
    EXPECT_TRUE(engine().BackPressed);  // the pause menu was requested
    EXPECT_FALSE(engine().ProcessingExitFrame);
}

TEST_F(MainLoopTest, GameOverInsideTheFlowsSkipsTheRestOfTheFrame) {
    InPlay();
    gameOverInFlows = true;
    Frame();
    // Everything after ProcessFlows is dropped, AfterFrameTasks included, so no later phase can
    // rely on running in the frame that ends the game.
    EXPECT_EQ(Take(),
              "ControlBackPressedMobile AutoSaveDue CheckAllWalking BeforeFrameTasks ProcessInventoryMouse "
              "ProcessFlows");
    EXPECT_FALSE(engine().ProcessingExitFrame);
}

TEST_F(MainLoopTest, MiniGamesOnly) {
    InPlay();
    engine().JustProcessMiniGames = true;
    Frame();
    // Pause control and the auto-save check still come first, and the frame counts as played
    // although no other play phase runs.
    EXPECT_EQ(Take(), "ControlBackPressedMobile AutoSaveDue ProcessMiniGames");
    EXPECT_EQ(engine().NewVersion, 1);
}

TEST_F(MainLoopTest, TheFirstFrameMakesTheDialogueManagerThenLoadingTakesTheFrames) {
    // Without a dialogue window the frames would end before loading is reached.
    engine().DialogWindow = dialogWindow;
    Frame();
    Frame();
    // The first frame does both the creation and a loading step; the second does only a step.
    EXPECT_EQ(Take(), "CreateDialogManager LoadingStep LoadingStep");
    EXPECT_EQ(engine().NewVersion, 0);
}

TEST_F(MainLoopTest, TheDelayedFlowCounterStopsAtItsTotal) {
    InPlay();
    objFriend flow("PASO_1");
    Engine& e = engine();
    e.FriendToLunch = &flow;
    e.TotalFramesDelay = 2;
    for (int i = 0; i < 4; ++i) Frame();
    // Four frames against a total of 2: the counter reaches 2 and stays there.
    EXPECT_EQ(e.curFramesDelay, 2);
    // The engine holds a plain pointer to this local flow, so it must be cleared before the flow
    // goes out of scope.
    e.FriendToLunch = nullptr;
}

TEST_F(MainLoopTest, ASavedGameLoadsInOneFrameAndPlayBeginsInTheNext) {
    Engine& e = engine();
    AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(doc.AddRoom("CUARTO_UNO")->self()), "");
    InPlay();
    // Undoes part of InPlay: the game has not started and scene 1 still lacks its walk grid, which
    // is the state in which a saved game is loaded.
    e.GameState = Engine::GAME_NOT_STARTED;
    e.TerrainScene = 1;
    e.LoadSavedGame = true;
    objFriend flow("PASO_1");
    e.FriendToLunch = &flow;
    e.TotalFramesDelay = 5;
    Frame();
    EXPECT_EQ(Take(), "LoadGame:Player1");
    EXPECT_EQ(e.GameState, Engine::GAME_PAUSED);
    // A good load skips building the walk grids: with one scene, TerrainScene jumps from 1 to 2
    // and TerrainPhaseStep is never recorded.
    EXPECT_EQ(e.TerrainScene, e.nScenes + 1);
    Frame();
    EXPECT_EQ(Take(), "BeginPlay");
    EXPECT_EQ(e.curFramesDelay, 0);  // no counting while a saved game is loaded
    e.FriendToLunch = nullptr;
}

TEST_F(MainLoopTest, ASavedGameThatCannotBeLoadedIsAborted) {
    Engine& e = engine();
    // A refusal and an exception must take the same road. Both rounds use the same engine, so the
    // state is set up again each time.
    for (bool throws : {false, true}) {
        InPlay();
        e.GameState = Engine::GAME_NOT_STARTED;
        e.TerrainScene = 1;
        e.LoadSavedGame = true;
        loadResult = LoadResult::Refused;
        loadThrows = throws;
        Frame();
        EXPECT_EQ(Take(), "LoadGame:Player1 AbortLoadAndExit");
        EXPECT_EQ(e.GameState, Engine::GAME_PAUSED);
    }
    EXPECT_NE(logState().LogText.find("archivo roto"), std::string::npos);
    // The test button's load is guarded the same way: nothing escapes, and play goes on untouched.
    e.GameState = Engine::GAME_RUNNING;
    // The loop above already logged "archivo roto"; clearing the log makes the last check find
    // only the click's own message.
    logState().LogText.clear();
    rt::Event click;
    // loadThrows is still true from the loop's last round, so the click really meets the
    // exception.
    EXPECT_NO_THROW(onReadClick(click));
    EXPECT_EQ(Take(), "LoadGame:Player1(outside)");  // a click comes between frames
    EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    EXPECT_NE(logState().LogText.find("FATAL ERROR al cargar la partida: archivo roto"), std::string::npos);
}

// Also when folder mode's saved game is refused: its abort only logs, and nothing was loaded.
TEST_F(MainLoopTest, WithoutASavedGameANewGameBegins) {
    Engine& e = engine();
    for (bool refusedFolder : {false, true}) {
        InPlay();
        e.GameState = Engine::GAME_NOT_STARTED;
        e.TerrainScene = 1;
        e.LoadSavedGame = true;
        // SingleSlotFile off selects folder mode, so the round with a refusal runs with it off and
        // the one without a saved game with it on.
        e.SingleSlotFile = !refusedFolder;
        loadResult = refusedFolder ? LoadResult::Refused : LoadResult::NoSavedGame;
        Frame();
        EXPECT_EQ(Take(), refusedFolder ? "LoadGame:Player1 AbortLoadAndExit" : "LoadGame:Player1");
        EXPECT_FALSE(e.LoadSavedGame);
        EXPECT_EQ(e.TerrainScene, 1);  // the walk grids are still to be built
        EXPECT_EQ(e.GameState, Engine::GAME_NOT_STARTED);
    }
}

TEST_F(MainLoopTest, FastTestingBeginsPlayAndPlaysInTheSameFrame) {
    Engine& e = engine();
    InPlay();
    e.GameState = Engine::GAME_NOT_STARTED;
    e.TerrainScene = 1;
    document().FastTesting = true;
    Frame();
    // The 36 characters end inside CheckAllWalking. That is enough to show play phases following
    // BeginPlay in the same frame, with no pause-control call before them.
    EXPECT_EQ(Take().substr(0, 36), "BeginPlay AutoSaveDue CheckAllWalkin");
    EXPECT_EQ(e.TerrainScene, e.nScenes + 1);
    EXPECT_EQ(e.NewVersion, 1);
}

TEST_F(MainLoopTest, WalkGridsAndUploadsTakeWholeFrames) {
    Engine& e = engine();
    InPlay();
    e.GameState = Engine::GAME_NOT_STARTED;
    // Set by hand with no scene behind it, just to give the loop one scene to work on; it goes
    // back to 0 at the end.
    e.nScenes = 1;
    e.TerrainScene = 1;
    Frame();
    EXPECT_EQ(Take(), "TerrainPhaseStep");
    e.TerrainUploadState = 1;
    Frame();
    e.TerrainUploadScene = 2;  // the chain goes on from the upload's completion handlers
    Frame();
    e.TerrainUploadState = 2;
    e.BaseUploadState = 1;
    Frame();
    // Three frames but two uploads: the middle one, with TerrainUploadScene at 2, starts nothing.
    // BeginPlay is absent throughout, so uploads hold play back.
    EXPECT_EQ(Take(), "UploadTerrainMap:1 UploadItemBaseCache:1");
    e.nScenes = 0;
}

TEST_F(MainLoopTest, EscapeAndTextTimers) {
    Engine& e = engine();
    InPlay();
    // A task without a flow is enough here. It is local, so DialogTask and PanelTask are both set
    // back to null before the test ends.
    objTask talk("T1", "TALK", rt::Value(""), rt::Value(""), nullptr, "START");
    objTask* fake = &talk;
    e.DialogTask = fake;
    e.Started = true;
    Key::Setup();
    doc.Key(rt::InputEvent::Type::KeyDown, 27);
    doc.Tick();  // delivers the key
    Frame();
    // The 61 characters stop inside AutoSaveDue and fix the order: Escape cancels first, then the
    // text timer ticks, and only then is the auto-save considered.
    EXPECT_EQ(Take().substr(0, 61), "ControlBackPressedMobile CancelDialog DialogTimerTick AutoSav");
    e.DialogsLocked = true;
    Frame();
    EXPECT_EQ(Take().find("CancelDialog"), std::string::npos);
    e.DialogTask = nullptr;

    doc.Child("mcPopUp")->setVisible(true);
    e.PanelTask = fake;
    e.curDelay = 2;
    e.curDelayTexto = 0;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(e.curDelayTexto, 2);  // capped at its delay
    // One above the delay marks the text as expired. Limiting the counter with a plain minimum
    // would pull 3 back to 2 and undo that.
    e.curDelayTexto = e.curDelay + 1;  // expired stays expired
    Frame();
    EXPECT_EQ(e.curDelayTexto, 3);
    e.PanelTask = nullptr;
}

TEST_F(MainLoopTest, ThePreGameLoopHasItsOwnGate) {
    Engine& e = engine();
    e.AppDeactivated = true;
    rt::Event ev;
    // The deactivation flag serves as the probe: it stays set while the gate is closed and is
    // cleared once the loop body runs.
    OnExitFrame2(ev);  // no enter-frame before it
    EXPECT_TRUE(e.AppDeactivated);
    OnEnterFrame2(ev);
    OnExitFrame2(ev);
    EXPECT_FALSE(e.AppDeactivated);
    EXPECT_TRUE(e.BackPressed);  // the deactivation requested the pause menu
    EXPECT_FALSE(e.CanProcessExitFrame3);
}

TEST_F(MainLoopTest, BackRequestsAreDroppedWhileAMenuTransitionRuns) {
    Engine& e = engine();
    e.OpeningExitMenu = true;
    HandleBackPressed();
    EXPECT_FALSE(e.BackPressed);
    EXPECT_NE(logState().LogText.find("sale de HandleBackPressed por  1"), std::string::npos);
    e.OpeningExitMenu = false;
    e.AppDeactivated = true;
    // A save in progress postpones the deactivation instead of dropping it, so the flag has to
    // survive this call.
    e.SaveRequested = true;
    CheckDeactivation();  // looked at again once the save is done
    EXPECT_TRUE(e.AppDeactivated);
    e.SaveRequested = false;
    // Stands in for the slow rate of a paused game, so that the return to 20 below is visible.
    doc.stage->setFrameRate(1);
    doc.Child("mcExit")->setVisible(true);
    CheckDeactivation();  // the menu is shown already: no request, the flag is cleared
    EXPECT_FALSE(e.AppDeactivated);
    EXPECT_FALSE(e.BackPressed);
    HandleBackPressed();  // with the menu shown the paused game's frame rate comes back
    EXPECT_TRUE(e.BackPressed);
    EXPECT_EQ(doc.stage->frameRate(), 20);
}

TEST_F(MainLoopTest, AutoSaveBecomesDueAfterItsSeconds) {
    Engine& e = engine();
    objFriend flow("PASO_1");
    e.LocalStorageEnabled = true;
    struct Case {
        int frames;          // played frames since the last save (20 a second)
        bool mainFlow, freeFlow, timer, shareShown;
        bool due;
    } cases[] = {
        {5999, false, false, false, false, false},
        {6000, false, false, false, false, true},
        {6000, true, false, false, false, false},   // a running main flow holds it back ...
        {9000, true, false, false, false, false},   // ... however long it is overdue (a save cannot keep it)
        {6000, false, true, false, false, false},
        {6000, false, false, true, false, false},
        {6000, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        // The offset of 100 shows that the time since the last save counts, not the total played.
        // At 20 frames a second, 6000 frames are 300 seconds and due, while 5999 are 299.95 and
        // not.
        e.NewVersion = 100 + c.frames;
        e.NewVersionSaved = 100;
        e.curFlowFriend = c.mainFlow ? &flow : nullptr;
        e.nFreeFlows = c.freeFlow ? 1 : 0;
        e.TimerRunning = c.timer;
        doc.Child("mcFacebookShare")->setVisible(c.shareShown);
        EXPECT_EQ(AutoSaveDue(), c.due) << c.frames << " " << c.mainFlow << c.freeFlow << c.timer << c.shareShown;
    }
    e.curFlowFriend = nullptr;
    e.nFreeFlows = 0;
    e.TimerRunning = false;
    doc.Child("mcFacebookShare")->setVisible(false);
    // NewVersion still holds 6100 from the last case and the other obstacles are gone, so only the
    // drag holds the save back.
    Inventario::Dragging = true;  // nor during a drag
    EXPECT_FALSE(AutoSaveDue());
    Inventario::Dragging = false;
    // The same 7000 frames would be 350 seconds at 20 a second, and so overdue; at 25 a second
    // they are 280, short of 300.
    e.NewVersion = 100 + 7000;
    document().MobileVersion = false;  // 25 frames a second: 280 seconds
    EXPECT_FALSE(AutoSaveDue());
    EXPECT_EQ(e.SecondsSinceSave, 280);
    // Back at the mobile rate the save is overdue again at 350 seconds, so the false result comes
    // from this switch alone.
    e.AutoSave = false;
    document().MobileVersion = true;
    EXPECT_FALSE(AutoSaveDue());
}

}  // namespace
