// The ends of a game: beginning play, the start scene's start flow, the score, finishing, the intro
// music flag and the application's deactivation.
#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "tests/platform/ServicesTestSupport.h"

namespace {

using fixtures::EngineTest;

// Each case sets engine fields by hand, calls one or two entry points and reads back the engine
// state. Some outcomes are also checked through the log text, which Logged searches for a
// fragment, so suffixes added to a line do not matter.
class GameLifeTest : public EngineTest {
protected:
    // The clip comes first because the scene is registered with a shared pointer to it. Clip and
    // scene get the same name, and that is the name the tests put in StartSceneName.
    objScene* Room(const std::string& name) {
        rt::Clip* clip = doc.AddRoom(name);
        return AddScene(name, std::static_pointer_cast<rt::Clip>(clip->self()), "");
    }
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }
};

// The expected values fit 100 x (3000000 / clock + 1000) + 20000, with a clock below 1 taken as 1.
// For clock 1 that is 100 x 3001000 + 20000 = 300120000, and 0 and -5 must give the same.
TEST_F(GameLifeTest, ScoreFallsWithTheClockAndNeverDividesByZero) {
    struct Case {
        int clock;
        int score;
    } cases[] = {
        {0, 300120000},      // counts as one frame
        {1, 300120000},
        {3000, 220000},      // 100 x (1000 + 1000) + 20000
        {3000000, 120100},   // 100 x (1 + 1000) + 20000
        {-5, 300120000},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeScore(c.clock), c.score) << c.clock;
}

TEST_F(GameLifeTest, FinishGameComputesTheScoreAndStopsTheEngine) {
    Engine& e = engine();
    e.NewVersion = 3000;
    e.NewVersion2 = 1;  // a clock that reads exactly 1 takes the frame counter
    e.FinishLabel = "Ganaste";
    e.FinishScene = "Scene2";
    FinishGame();
    // This is the score for 3000 frames, so NewVersion was used. Scoring the 1 in NewVersion2
    // would have given 300120000.
    EXPECT_EQ(e.Puntaje, 220000);
    EXPECT_EQ(e.pais, 4);
    EXPECT_TRUE(e.GameOver);
    EXPECT_TRUE(Logged("Eliminamos todos los listeners"));
    // A finish label that cannot be found is only logged; the game still counts as over.
    EXPECT_TRUE(Logged("No se encontró el label: Ganaste en la escena Scene2"));
}

// The mere presence of this clip on the root diverts FinishGame: the root goes fully transparent,
// a line is logged and GameOver stays false.
TEST_F(GameLifeTest, FinishGameWithTheSkipIntroTextShownBlanksTheRootAndDoesNotFinish) {
    fixtures::AddClip(doc.root.get(), "mcSkipIntroText");
    FinishGame();
    EXPECT_FALSE(engine().GameOver);
    EXPECT_DOUBLE_EQ(doc.root->alpha(), 0);
    EXPECT_TRUE(Logged("NO SE HA OCULTADO EL BOTON DE SALTAR INTRO"));
}

TEST_F(GameLifeTest, BeginPlayStartsTheStartSceneWithItsStartFlow) {
    Engine& e = engine();
    objScene* start = Room("CUARTO_UNO");
    objItem* item = AddItem(rt::Value(), "SCENE_START", "S");
    objFriend* flow = item->AddFriend("SCENE_START");
    // The parent START makes this the task the flow begins with, which is why it is the one
    // expected to be running after BeginPlay.
    objTask* first = flow->AddTask("INICIO", "DATA", "", "", "START");
    e.StartSceneName = "CUARTO_UNO";
    e.NewVersion = 50;
    e.NewVersion2 = 7;
    BeginPlay();
    EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    // Beginning play restarts the frame counter from 50 to 0 but leaves NewVersion2 at 7, so the
    // two must not be reset together.
    EXPECT_EQ(e.NewVersion, 0);
    EXPECT_EQ(e.NewVersion2, 7);
    EXPECT_EQ(e.curScene, start);
    EXPECT_EQ(e.curFlowFriend, flow);
    EXPECT_EQ(first->State, TASK_RUNNING);
    // The start flow is still running, so the player stays blocked; the next test covers a scene
    // that has no such flow.
    EXPECT_TRUE(e.MouseBlocked);
}

TEST_F(GameLifeTest, WithoutAStartFlowThePlayerMayActAtOnce) {
    Room("CUARTO_UNO");
    engine().StartSceneName = "CUARTO_UNO";
    // Set beforehand so that the false below can only come from StartGame.
    engine().MouseBlocked = true;
    StartGame();
    EXPECT_FALSE(engine().MouseBlocked);
}

TEST_F(GameLifeTest, MissingStartSceneStopsTheStart) {
    objScene* loaded = Room("CUARTO_UNO");
    // A current scene is put in place first, to show that a failed lookup leaves it alone instead
    // of replacing it with null.
    engine().curScene = loaded;
    engine().StartSceneName = "CUARTO_NINGUNO";
    engine().MouseBlocked = true;
    StartGame();
    EXPECT_TRUE(Logged("FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!"));
    EXPECT_EQ(engine().curScene, loaded) << "the engine never runs without a current scene";
    EXPECT_TRUE(engine().MouseBlocked);
}

TEST_F(GameLifeTest, IntroMusicStartsOncePerRun) {
    PlayIntroMusic();
    EXPECT_TRUE(engine().IntroMusicOn);
    EXPECT_TRUE(LooseEquals(doc.root->props().get("SonidoIntro"), true));
    StopIntroMusic();
    // Cleared by hand so that a second call which did start the music would show, by setting the
    // flag again.
    engine().IntroMusicOn = false;
    PlayIntroMusic();
    EXPECT_FALSE(engine().IntroMusicOn) << "a second call in the same run does nothing";
}

// The start-up probe: audio counts as heard once "detect_audio" has played to its end, and not at all when
// the probe cannot play.
TEST_F(GameLifeTest, TheAudioProbeSetsAudioDetectedWhenItEnds) {
    {
        // The probe lasts 100 ms and a frame takes 50 ms. One tick is too early, and by the third
        // the end has been noticed.
        rt::testing::SoundLibrary sounds{{{"detect_audio", 100}}};  // two frames at 20 a second
        engine().AudioDetected = false;
        DetectAudio();
        EXPECT_FALSE(engine().AudioDetected) << "not before the probe has ended";
        doc.Tick();
        EXPECT_FALSE(engine().AudioDetected);
        doc.Tick(2);
        EXPECT_TRUE(engine().AudioDetected);
        // The channel is let go when the probe ends, so a non-null value means a probe is still
        // under way.
        EXPECT_EQ(engine().DetectAudioChannel, nullptr);
    }
    // AudioDetected is still true from the block above, so the false at the end shows that a probe
    // which cannot play also clears an earlier result.
    rt::testing::SoundLibrary none{{}};
    DetectAudio();
    doc.Tick(3);
    EXPECT_FALSE(engine().AudioDetected) << "a library without the probe";
}

TEST_F(GameLifeTest, DeactivationRequestsThePauseOnlyWhileTheMenuIsHidden) {
    // With the menu already open there is nothing to request, so neither the flag nor the log line
    // may appear.
    doc.Child("mcExit")->setVisible(true);
    onApplicationDeactivate();
    EXPECT_FALSE(engine().AppDeactivated);
    EXPECT_FALSE(Logged("Se desactiva la aplicacion"));
    doc.Child("mcExit")->setVisible(false);
    onApplicationDeactivate();
    EXPECT_TRUE(engine().AppDeactivated);
    EXPECT_TRUE(Logged("--------Se desactiva la aplicacion!!!!!!!!!!!!!!!!"));
}

TEST_F(GameLifeTest, StartButtonAndLoadingScreen) {
    rt::Clip* button = fixtures::AddClip(doc.root.get(), "mcComenzar2");
    SetStartButton(std::static_pointer_cast<rt::Clip>(button->self()));
    EXPECT_FALSE(button->visible());
    EXPECT_EQ(GetStartButton().get(), button);
    rt::Clip* loader = fixtures::AddClip(doc.root.get(), "mcStageLoader");
    // Hidden first, so that the visible state checked below is the work of SetStageLoader.
    loader->setVisible(false);
    rt::Clip* bar = fixtures::AddBoxClip(loader, "mcBar", 0, 0, 200, 8);
    SetStageLoader(std::static_pointer_cast<rt::Clip>(loader->self()));
    EXPECT_TRUE(loader->visible());
    EXPECT_DOUBLE_EQ(bar->width(), 0);
    // The full width has to be stored before the bar is shrunk to 0; later loading steps scale the
    // bar from this 200.
    EXPECT_DOUBLE_EQ(engine().LoadBarWidth.value_or(0), 200);
}

}  // namespace
