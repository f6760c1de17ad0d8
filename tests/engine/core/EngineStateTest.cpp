/*
 * Checks the engine's state from its initial values through InitEngine to a running game. Most
 * tests adjust the document first, then call Start, and read what InitEngine left in the engine
 * and in the document's clips. The later ones tick the document to show that the stage drives the
 * main loop, first with a counting hook in place of the loading step and then with test content
 * that loads until the game runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Languages.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"

namespace {

class EngineStateTest : public fixtures::EngineTest {
protected:
    // Document settings and clips that a test depends on must be in place before this call, since
    // InitEngine reads them. The languages are registered first so that the index of the chosen
    // language can be set.
    void Start() {
        document().SoundDisabled = true;
        RegisterLanguages();
        InitEngine();
    }
};

TEST_F(EngineStateTest, AFreshEngineHoldsItsInitialValues) {
    const Engine& e = engine();
    EXPECT_EQ(e.GameState, Engine::GAME_NOT_STARTED);
    EXPECT_EQ(e.curScene, nullptr);
    for (int count : {e.nScenes, e.nItems, e.nTasks, e.nFriends, e.nMovieCharacters, e.nActions, e.nDynamicVars,
                      e.nFreeFlows, e.nVoices, e.nSortRules})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(e.Scenes[0], nullptr);  // entry 0 is never used
    EXPECT_EQ(e.Scenes[1], nullptr);
    EXPECT_FALSE(e.SavedVolume.has_value());
    EXPECT_FALSE(e.StartSceneName.has_value());
    EXPECT_FALSE(e.ItemIndex.has_value());
    EXPECT_EQ(e.SecondsAutoSave, 300);
    EXPECT_EQ(e.LoadStep, 1);
    EXPECT_EQ(e.nLoadSteps, 13);
    EXPECT_EQ(e.OffStageY, -3000);
    EXPECT_EQ(e.curWalking, -1);
    EXPECT_TRUE(e.FirstFrame);
    EXPECT_EQ(e.SlotFileSep, "_$#|_");
    EXPECT_EQ(e.SlotNameSep, "_$|#_");
    EXPECT_EQ(e.FrameInfoSep, "\xC2\xB0");
    // The two times are equal only because the service clock has not moved since the engine was
    // created.
    EXPECT_EQ(e.LastBackKeyTime, rt::services().clock->epochMs());
    EXPECT_EQ(e.SavedGameVersion, rt::Value(""));
}

TEST_F(EngineStateTest, SavedFieldsAreListedOnce) {
    // The set drops duplicates, so its size equals the length of the array only when no name is
    // repeated.
    std::set<std::string> names(std::begin(kSavedEngineFields), std::end(kSavedEngineFields));
    EXPECT_EQ(names.size(), std::size(kSavedEngineFields));
    for (const char* name : {"GameOver", "NewVersion", "curScene", "Actions", "nTasks", "CodigoIngresado"})
        EXPECT_TRUE(names.count(name)) << name;
    for (const char* name : {"GameState", "Started", "LoadSavedGame", "DefaultTask", "Volume"})
        EXPECT_FALSE(names.count(name)) << name;
}

// Actions start at entry 0, unlike tasks and scenes, whose first entry is 1.
TEST_F(EngineStateTest, ActionsAreZeroBased) {
    AddAction("PRIMERA");
    EXPECT_EQ(engine().Actions.at(0), "PRIMERA");
    EXPECT_EQ(engine().nActions, 1);
}

TEST_F(EngineStateTest, InitEnginePreparesTheFixedObjects) {
    document().Language = "English";
    document().TestVersion = false;
    // These clips must exist before Start, because InitEngine is what hides them.
    fixtures::AddClip(doc.root.get(), "btnFPS1");
    fixtures::AddClip(doc.root.get(), "mcCuartoTemplate");
    Start();
    Engine& e = engine();
    EXPECT_TRUE(e.Started);
    ASSERT_NE(e.DefaultTask, nullptr);
    EXPECT_EQ(e.DefaultTask->Index, 1);
    EXPECT_EQ(e.DefaultTask->ID, "NULL_TASK");
    EXPECT_EQ(e.DefaultTask->Type, "NULL_TASK");
    EXPECT_EQ(e.nTasks, 1);
    EXPECT_EQ(e.Tasks[1], e.DefaultTask);
    EXPECT_EQ(e.DialogWindow.get(), doc.Child("mcDialogWindow"));
    auto* help = e.DialogWindow->getChildByName("mcDialogHelp")->asClip();
    EXPECT_EQ(help->currentLabel(), "English");
    EXPECT_EQ(e.curDelayTexto, e.curDelay + 1);
    EXPECT_EQ(e.curDelayTextoFreeFlow, e.curDelayFreeFlow + 1);
    EXPECT_EQ(e.PopUpTextWidth, 240);
    EXPECT_NE(e.BlankPhrase, nullptr);
    EXPECT_FALSE(doc.Child("mcGlobalDrag")->visible());
    EXPECT_FALSE(doc.Child("btnFPS1")->visible());
    EXPECT_FALSE(doc.Child("mcCuartoTemplate")->visible());
    EXPECT_FALSE(e.AudioDetected);
    EXPECT_EQ(e.LanguageIndex, 2);
}

// Only a missing or false setting leaves precise bounds off.
TEST_F(EngineStateTest, PreciseBoundsAreOnForAnySettingButFalse) {
    struct Case {
        rt::Value setting;
        bool precise;
    };
    // Values are judged by truth, not by type: 0 counts as false, while 1 and the text "si" switch
    // precise bounds on.
    const Case cases[] = {{rt::Value(), false}, {false, false}, {0, false}, {true, true}, {1, true}, {"si", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.isUnset() ? std::string("unset") : ToText(c.setting));
        // A new document for each row keeps the setting of one row from reaching the next. The
        // unset row leaves the property out altogether.
        doc = fixtures::MakeTestDocument();
        if (!c.setting.isUnset()) doc.root->props().set("PreciseBounds", c.setting);
        Start();
        EXPECT_EQ(document().PreciseBounds, c.precise);
    }
}

// The fallback touches the index alone: LanguageIndex becomes 1, while the help page, having no
// label for this language, stays on its first frame.
TEST_F(EngineStateTest, AnUnknownLanguageFallsBackAndLeavesTheHelpPageAlone) {
    document().Language = "Klingon";
    Start();
    auto* help = engine().DialogWindow->getChildByName("mcDialogHelp")->asClip();
    EXPECT_EQ(help->currentFrame(), 1);
    EXPECT_EQ(engine().LanguageIndex, 1);
}

TEST_F(EngineStateTest, TheStageDrivesTheMainLoopOncePerFrame) {
    Start();
    FramePhases& p = framePhases();
    int steps = 0;
    // Replaces the loading step with a counter. It also checks from inside the frame that
    // ProcessingExitFrame is set, which can't be seen from outside because the flag is cleared
    // again before Tick returns.
    p.LoadingStep = [&] {
        ++steps;
        EXPECT_TRUE(engine().ProcessingExitFrame);
        return 0;
    };
    doc.Tick(3);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(engine().ProcessingExitFrame);
    // With the event removed the document still ticks but the loop is not called, so the count
    // stays at 3 until the event is added back.
    RemoveEnterFrameEvent();
    doc.Tick();
    EXPECT_EQ(steps, 3);
    AddEnterFrameEvent();
    EXPECT_NE(logState().LogText.find("Se agregan los eventos nuevamente AddEnterFrameEvent"), std::string::npos);
    doc.Tick();
    EXPECT_EQ(steps, 4);
}

TEST_F(EngineStateTest, TheTestDocumentLoadsAndPlaysHeadless) {
    fixtures::RegisterTestContent(doc);
    Start();
    // The limit of 60 ticks makes a load that gets stuck fail at the assertion below, which prints
    // the start of the log, instead of looping forever.
    for (int frame = 0; frame < 60 && engine().GameState != Engine::GAME_RUNNING; ++frame) doc.Tick();
    Engine& e = engine();
    ASSERT_EQ(e.GameState, Engine::GAME_RUNNING) << logState().LogText.substr(0, 3000);
    EXPECT_EQ(e.nScenes, 2);
    ASSERT_NE(e.curScene, nullptr);
    // While the game runs, NewVersion grows by one per frame, so five ticks add exactly five.
    int before = e.NewVersion;
    doc.Tick(5);
    EXPECT_EQ(e.NewVersion, before + 5);
}

}  // namespace
