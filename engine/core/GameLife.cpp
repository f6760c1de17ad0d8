/*
 * Carries the game from its loading screen to its end. BeginPlay, reached from the start button,
 * either runs StartGame or resumes a loaded game through RestartGame; FinishGame saves, computes
 * the score, detaches the engine and sends the root clip to the closing label. Both StartGame,
 * when it has no start scene, and FinishGame rely on RemoveEngineListeners to halt the engine.
 * Around that path sit the audio check, the intro music, the application events and some
 * diagnostic helpers, with state kept in the shared Engine object.
 */
#include "engine/core/GameLife.h"

#include <cmath>
#include <string>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SavedGame.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/PopUps.h"
#include "engine/world/Conditions.h"
#include "engine/world/DepthSort.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"

namespace {

// Can be null when no sound service is registered, so callers test it before use.
rt::SoundMixer* Mixer() { return rt::services().sound.get(); }

}  // namespace

std::string IntroMusicName() {
    const rt::Value name = RootSetting("IntroMusic");
    return name.isText() && !name.asText().empty() ? name.asText() : "fondo_cherry";
}

// ---- Audio check ----

void DetectAudio() {
    // A missing channel settles the answer as false at once. Otherwise AudioDetected becomes true
    // only when the sound has played to its end, in OnDetectAudioComplete.
    Engine& e = engine();
    auto channel = PlaySound("detect_audio", 1);
    if (!channel) {
        e.AudioDetected = false;
        return;
    }
    e.DetectAudioChannel = channel;
    channel->onComplete([] { OnDetectAudioComplete(); });
}

void OnDetectAudioComplete() {
    Engine& e = engine();
    e.DetectAudioChannel = nullptr;
    e.AudioDetected = true;
}

// ---- Start button and loading screen ----

void SetStartButton(std::shared_ptr<rt::Clip> button) {
    Engine& e = engine();
    e.StartButtonMovie = button;
    // Passing null just clears the stored button; a real one starts hidden and must be shown
    // elsewhere.
    if (!button) return;
    button->setVisible(false);
    button->addEventListener(rt::events::Click, EngineListenerId("OnStartButtonClick"),
                             [](rt::Event&) { OnStartButtonClick(); });
}

std::shared_ptr<rt::Clip> GetStartButton() { return engine().StartButtonMovie; }

void OnStartButtonClick() {
    StopIntroMusic();
    BeginPlay();
}

void SetStageLoader(std::shared_ptr<rt::Clip> loader) {
    Engine& e = engine();
    e.StageLoaderMovie = loader;
    if (!loader) return;
    if (rt::DisplayObject* bar = loader->getChildByName("mcBar")) {
        // The full width is saved before the bar is collapsed to 0, as it could not be read back
        // afterwards.
        e.LoadBarWidth = bar->width();
        bar->setWidth(0);
    }
    loader->setVisible(true);
}

std::shared_ptr<rt::Clip> GetStageLoader() { return engine().StageLoaderMovie; }

// ---- Intro music ----

void PlayIntroMusic() {
    Engine& e = engine();
    rt::Clip* root = document().Root.get();
    // The mark lives on the root clip and makes a second call return before StopAllSounds, so the
    // music is not restarted.
    if (root && LooseEquals(root->props().get("SonidoIntro"), true)) return;
    if (root) root->props().set("SonidoIntro", true);
    StopAllSounds();
    // Only music that can be stopped again is started: its channel is kept.
    if (e.AmbientMusicOn) e.IntroMusicChannel = PlaySound(IntroMusicName(), 9999999, true);
    e.IntroMusicOn = true;
}

void StopIntroMusic() {
    Engine& e = engine();
    if (!e.IntroMusicChannel) return;
    e.IntroMusicChannel->stop();
    e.IntroMusicChannel = nullptr;
    e.IntroMusicOn = false;
}

// ---- Play ----

void BeginPlay() {
    Engine& e = engine();
    // Read before the loaded-game branch sets the master volume to 0; later, the user's level
    // would be lost.
    if (rt::SoundMixer* mixer = Mixer()) e.SavedVolume = mixer->masterVolume();
    SetRootChildVisible("mcGameLoader", false);
    SetRootChildVisible("mcComenzar", false);
    for (objScene* scene : e.Scenes) scene->UpdateGraphRects();
    if (!e.LoadSavedGame) {
        // A new game starts this counter at zero; FinishGame may hand it to ComputeScore as the
        // clock.
        e.NewVersion = 0;
        StartGame();
        if (e.SoundEffectsOn) SetScenesVolume(1);
    } else {
        // A loaded game resumes as after a full pause whatever the art: its clips were frozen at the save.
        e.FullPause = true;
        if (rt::SoundMixer* mixer = Mixer()) {
            mixer->setMasterVolume(0);
            mixer->stopAll();
        }
        if (e.SoundEffectsOn) SetScenesVolume(1);
        RestartGame();
        // Cleared only after RestartGame, so the flag still stands while the game resumes, and a
        // later BeginPlay starts a new game.
        e.LoadSavedGame = false;
        AddMouseDownEvent();
    }
    if (rt::DisplayObject* preGame = RootChild("mcMain2")) {
        preGame->removeEventListener(rt::events::EnterFrame, EngineListenerId("OnEnterFrame2"));
        preGame->removeEventListener(rt::events::ExitFrame, EngineListenerId("OnExitFrame2"));
    }
    e.GameState = Engine::GAME_RUNNING;
}

void StartGame() {
    Engine& e = engine();
    WriteLog("Entra a StartGame()!!!!");
    RefreshCaption();
    RefreshDisfraces("START_GAME", true);
    // This concerns the scene that was current before the start scene replaces it below.
    if (e.curScene && e.curScene->SortAtStart) CheckVisibility();
    objScene* start = e.StartSceneName ? FindScene(*e.StartSceneName) : nullptr;
    if (!document().MobileVersion && (document().OnOwnSite || document().IsLocal)) {
        AddAction("ENGINE_SHOW_FACEBOOK_SHARE");
    }
    if (!start) {
        // The game cannot begin without its scene: the engine stops instead of running with none.
        WriteLog("FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!");
        RemoveEngineListeners();
        return;
    }
    e.curScene = start;
    // The group takes the scene as its current one; its previous scene stays (a scene change moves it).
    if (objSceneGroup* group = FindFamilyOfScene(start->Name)) group->CurrentScene = start->Name;
    // The argument is true only when the scene names an ambient sound.
    start->Start(!start->AmbientalSound.empty());
    if (start->HasStartFlow) {
        InitTasks(start->StartFlow);
    } else {
        // With no start flow there is no main flow whose end would release the mouse, so it is
        // released here.
        e.MouseBlocked = false;
    }
}

// A shorter clock gives a higher score. A clock of 3000 gives 3000000 / 3000 + 1000 = 2000, times
// 100 is 200000, plus 20000 makes 220000. A clock of 0 or less counts as 1 and gives 300120000,
// while very long clocks approach 120000.
int ComputeScore(int scoreClock) {
    // A clock of 0 frames has no finite score: it counts as one frame.
    const double clock = scoreClock > 0 ? scoreClock : 1;
    const double score = RoundHalfUp(100 * (2000.0 * 25 * 60 / clock + 1000)) + 20000.0;
    if (score < 0) return 1000;
    return score > 2147483647.0 ? 2147483647 : static_cast<int>(score);
}

// Adds the decimal digits of Puntaje, which must be computed first: 220000 gives 4.
void ComputeScoreDigitSum() {
    Engine& e = engine();
    int sum = 0;
    for (char c : std::to_string(e.Puntaje)) {
        if (c >= '0' && c <= '9') sum += c - '0';
    }
    e.pais = sum;
}

void FinishGame(bool stopAllSounds) {
    Engine& e = engine();
    // While the skip-intro clip is still visible the game is not ended: the root is made
    // transparent and nothing is saved or scored.
    if (rt::DisplayObject* skip = RootChild("mcSkipIntroText"); skip && skip->visible()) {
        WriteLog("NO SE HA OCULTADO EL BOTON DE SALTAR INTRO!!!!!!!!!!!!!!!!!");
        if (document().Root) document().Root->setAlpha(0);
        return;
    }
    GlobalSaveFinishGame();
    WriteLog("Despues de GlobalSaveFinishGame");
    // The value 1 stands for "take the running counter"; any other value already in NewVersion2 is
    // used for the score unchanged.
    if (e.NewVersion2 == 1) e.NewVersion2 = e.NewVersion;
    e.Puntaje = ComputeScore(e.NewVersion2);
    ComputeScoreDigitSum();
    WriteLog("Eliminamos todos los listeners");
    // Detached before the root changes frame, so the engine's frame and input handlers do not run
    // against the closing screen.
    RemoveEngineListeners();
    WriteLog("4");
    Inventario::SetVisible(false);
    if (stopAllSounds) StopAllSounds();
    e.GameOver = true;
    WriteLog("5");
    // An unset label or scene becomes an empty string, and a jump that fails is only logged.
    const std::string label = e.FinishLabel.value_or("");
    const std::string scene = e.FinishScene.value_or("");
    WriteLog("Mandamos a :" + label);
    rt::Clip* root = document().Root.get();
    if (!root || !root->gotoAndStop(label, scene)) {
        WriteLog("No se encontró el label: " + label + " en la escena " + scene +
                 " ... o no existe la escena Scene2");
    }
}

// The activate, deactivate and exiting listeners from RegisterApplicationEvents are not named
// here.
void RemoveEngineListeners() {
    RemoveEnterFrameEvent();
    RemoveMouseListeners();
    if (rt::Stage* stage = document().MainStage) stage->removeEventListener(rt::events::KeyDown, EngineListenerId("OnKeyDown"));
}

// ---- Application life cycle ----

void RegisterApplicationEvents() {
    Engine& e = engine();
    rt::Stage* app = document().MainStage;
    // Stored even when the stage is null; the listeners below need a real one.
    e.NativeApp = app;
    if (!app) return;
    app->setKeepAwake(true);
    AttachBackKeyDown();
    app->addEventListener(rt::events::Activate, EngineListenerId("onApplicationActivate"),
                          [](rt::Event&) { onApplicationActivate(); });
    app->addEventListener(rt::events::Deactivate, EngineListenerId("onApplicationDeactivate"),
                          [](rt::Event&) { onApplicationDeactivate(); });
    app->addEventListener(rt::events::Exiting, EngineListenerId("onApplicationExiting"), onApplicationExiting);
}

void onApplicationActivate() {
    WriteLog("Se activa la aplicación de nuevo", true);
    SaveLogFile();
}

void onApplicationDeactivate() {
    Engine& e = engine();
    rt::DisplayObject* menu = RootChild("mcExit");
    // While a save runs the menu stands but the game resumes after it: the focus loss is taken then.
    if (!menu || (menu->visible() && !e.SaveRequested && !e.AutoSavePending)) return;
    // Set before HandleBackPressed so that the flag already stands while the back action runs.
    e.AppDeactivated = true;
    HandleBackPressed();
    WriteLog("--------Se desactiva la aplicacion!!!!!!!!!!!!!!!!", true);
    SaveLogFile();
}

void onApplicationExiting(rt::Event& event) {
    WriteLog("onApplicationExiting!!!!!!!!!!!!!", true);
    // The log is written before the exit is cancelled, so it is kept even if the event cannot be
    // cancelled.
    SaveLogFile();
    if (event.cancelable) event.preventDefault();
    event.stopPropagation();
}

// ---- Services ----

void StartFastTestingDelay() {
    Engine& e = engine();
    // Remembered first, because StopAllTasks below ends the current flow.
    e.CanceledDelayFlow = e.curFlowFriend;
    if (!e.curScene) return;
    for (objItem* item : e.curScene->Items) {
        if (!item || item->Tipo != "D") continue;
        for (objFriend* flow : item->Friends) {
            if (flow->Name != "DELAY_FAST_TESTING") continue;
            // Called without a flow, this ends all flows, including one started by an earlier
            // match, so with several matches the last one found stays running.
            StopAllTasks(true);
            InitTasks(flow);
        }
    }
}

void CallSceneClipHooks() {
    for (objScene* scene : engine().Scenes) {
        // The hook is called only if the scene asks for it and its clip really has the operation.
        if (scene->RunMovieInit && scene->Movie && scene->Movie->hasOperation("MovieInit")) {
            scene->Movie->callOperation("MovieInit");
        }
    }
}

void WarnAnimatingClips() {
    Engine& e = engine();
    auto animating = [](const rt::DisplayObject& clip) { return LooseEquals(clip.props().get("Animating"), true); };
    for (objScene* scene : e.Scenes) {
        // The current scene is expected to animate, so only the others are examined, and in them
        // just the direct children and their mcGraph.
        if (scene == e.curScene || !scene->Movie) continue;
        for (const auto& child : scene->Movie->children()) {
            rt::Clip* clip = child->asClip();
            if (!clip) continue;
            if (animating(*clip)) {
                WriteLog("WARNING Movie:" + clip->name() + " de la escena :" + scene->Name + " esta animandose frame(" +
                         std::to_string(clip->currentFrame()) + ")" + std::string(40, '!'));
                // One warning per clip is enough, so its mcGraph is not checked as well.
                continue;
            }
            rt::DisplayObject* graph = clip->getChildByName("mcGraph");
            if (graph && graph->asClip() && animating(*graph)) {
                WriteLog("WARNING  Movie:" + clip->name() + ".mcGraph de la escena :" + scene->Name +
                         " esta animandose frame(" + std::to_string(graph->asClip()->currentFrame()) + ")" +
                         std::string(40, '!'));
            }
        }
    }
}
