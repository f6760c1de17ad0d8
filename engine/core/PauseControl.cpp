#include "engine/core/PauseControl.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Freezing.h"
#include "engine/core/GameLife.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/Voices.h"
#include "engine/tasks/SoundTask.h"
#include "engine/world/Conditions.h"
#include "engine/world/CustomData.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"

namespace {

bool TransitionInProgress() {
    const Engine& e = engine();
    return e.OpeningExitMenu || e.ClosingExitMenu || e.SaveRequested;
}

// From the auto-save's own request to the end of its save.
bool AutoSaveInProgress() {
    const Engine& e = engine();
    return e.AutoSavePending && (e.BackPressed || TransitionInProgress());
}

rt::DisplayObject* Menu() { return RootChild("mcExit"); }

void CallMenu(const std::string& operation, const rt::List& args = {}) {
    rt::DisplayObject* menu = Menu();
    if (menu && menu->hasOperation(operation)) menu->callOperation(operation, args);
}

// Pointer events on a clip and on its children.
void SetPointerSwitches(rt::DisplayObject* object, bool on) {
    if (!object) return;
    object->setMouseEnabled(on);
    if (rt::Container* box = object->asContainer()) box->setMouseChildren(on);
}

// The menu shows the label and lays itself out around it.
void SetSavingLabel(bool visible) { CallMenu("ShowSaving", {visible}); }

void SetFrameRate(double fps) {
    if (rt::Stage* stage = document().MainStage) stage->setFrameRate(fps);
}

rt::SoundMixer* Mixer() { return rt::services().sound.get(); }

void RefreshPausing() { RefreshDisfraces("PAUSING", true); }

// The scene clip's own pointer switches, as they were when the pause turned them off; the resume gives
// them back instead of forcing them on (content may have turned them off itself).
struct ScenePointer {
    std::weak_ptr<rt::DisplayObject> clip;
    bool enabled = true;
    bool children = true;
};
std::optional<ScenePointer>& SavedScenePointer() {
    static std::optional<ScenePointer> saved;
    return saved;
}

void FreezeScenePointer() {
    Engine& e = engine();
    rt::Clip* clip = e.curScene ? e.curScene->Movie.get() : nullptr;
    if (!clip) {
        SavedScenePointer().reset();
        return;
    }
    SavedScenePointer() = ScenePointer{clip->self(), clip->mouseEnabled(), clip->mouseChildren()};
    SetPointerSwitches(clip, false);
}

void ThawScenePointer() {
    Engine& e = engine();
    rt::Clip* clip = e.curScene ? e.curScene->Movie.get() : nullptr;
    std::optional<ScenePointer>& saved = SavedScenePointer();
    if (saved && saved->clip.lock().get() == clip) {
        clip->setMouseEnabled(saved->enabled);
        clip->setMouseChildren(saved->children);
    } else if (clip && e.FullPause) {
        // A loaded game resumes without a pause of this run: the scene takes the pointer again.
        SetPointerSwitches(clip, true);
    }
    saved.reset();
}

// The menu gets its buttons and handlers back after a save, whatever its result.
void GiveMenuBack() {
    CallMenu("AddExitListeners");
    CallMenu("SetGameButtons", {true});
    SetPointerSwitches(Menu(), true);
    SetFrameRate(1);
}

PauseResult RunRequestedSave() {
    Engine& e = engine();
    if (e.SaveStep != 1) {
        ++e.SaveStep;
        return PauseResult::EndFrame;
    }
    const SaveResult result = framePhases().SaveGame(e.PlayerName);
    const bool exitAfter = e.ExitAfterSave;
    // One try: the request, the exit flag and a pending auto-save end here whatever the result, so that a
    // failed save never leaves a pause nobody can leave.
    e.SaveRequested = false;
    e.ExitAfterSave = false;
    e.AutoSavePending = false;
    e.SaveStep = 0;
    SetSavingLabel(false);
    const bool backAfter = e.BackAfterSave;
    e.BackAfterSave = false;
    if (result != SaveResult::Saved) {
        // The game stays paused, which is what a request during the save asked for.
        WriteLog("ERROR: no se pudo grabar la partida; el menu vuelve a estar disponible", true);
        GiveMenuBack();
        CallMenu("ShowSaveFailed");
        return PauseResult::SaveFailed;
    }
    if (exitAfter) {
        WriteLog("ExitAfterSave Salimos con exit(0) de la aplicacion", true);
        RemoveEnterFrameEvent();
        if (rt::DisplayObject* preGame = RootChild("mcMain2")) {
            preGame->removeEventListener(rt::events::EnterFrame, EngineListenerId("OnEnterFrame2"));
            preGame->removeEventListener(rt::events::ExitFrame, EngineListenerId("OnExitFrame2"));
        }
        SaveLogFile();
        if (rt::Stage* stage = document().MainStage) stage->requestExit(0);
        return PauseResult::Exiting;
    }
    RestartGame();
    SetVisible(Menu(), false);
    if (backAfter) e.BackPressed = true;  // the next frame opens the pause
    return PauseResult::EndFrame;
}

void RunPauseStep() {
    Engine& e = engine();
    if (e.PauseStep == 2) {
        WriteLog("-----------ZUVOZ PAUSADO!!!!!!!!!!!!!!!!!!!!!!!!!!");
        if (e.AutoSavePending) {
            CallMenu("SetGameButtons", {false});
            CallMenu("RemoveExitListeners");
            SetSavingLabel(true);
            e.SaveStep = 0;
            e.SaveRequested = true;
        } else {
            SetPointerSwitches(Menu(), true);
            SetFrameRate(1);
        }
        e.OpeningExitMenu = false;
        e.PauseStep = 3;
        if (e.FullPause) RefreshPausing();
    } else if (e.FullPause && e.PauseStep == 1) {
        RefreshPausing();
        e.nPlayingMovies = 0;
        SnapshotClipFrames(2);
        RefreshPausing();
        RemoveMouseListeners();
        e.PauseStep = 2;
    } else if (e.FullPause && e.PauseStep == 0) {
        e.PauseStep = 1;
        RefreshPausing();
    } else if (!e.FullPause && e.PauseStep == 0) {
        RemoveMouseListeners();
        e.PauseStep = 2;
    }
}

}  // namespace

void HandleBackPressed() {
    Engine& e = engine();
    // A focus loss, Ctrl or Back while an auto-save opens its menu or saves: the game must not play on
    // unattended once the save ends.
    if (AutoSaveInProgress()) {
        if (!e.BackAfterSave) WriteLog("Pausa pedida durante el grabado automatico: se abre al terminar");
        e.BackAfterSave = true;
        return;
    }
    if (TransitionInProgress()) {
        WriteLog("sale de HandleBackPressed por  1");
        return;
    }
    if (e.Started) {
        e.BackPressed = true;
    } else if (!e.BackPressed) {
        e.BackPressed = true;
        e.BackPressedStep = 0;
        e.OpeningExitMenu = false;
        e.ClosingExitMenu = false;
    }
    // The paused game runs at 1 frame per second; the frame that handles the request comes at the normal rate.
    if (RootChildVisible("mcExit") && document().MainStage)
        document().MainStage->setFrameRate(document().DefaultFrameRate);
}

void CheckDeactivation() {
    Engine& e = engine();
    if (!e.AppDeactivated || TransitionInProgress()) return;
    if (!RootChildVisible("mcExit")) HandleBackPressed();
    e.AppDeactivated = false;
}

namespace {

double SecondsSinceSave() {
    const Engine& e = engine();
    return static_cast<double>(e.NewVersion - e.NewVersionSaved) / FramesPerSecond();
}

}  // namespace

void PutOffAutoSave(int seconds) {
    Engine& e = engine();
    e.SecondsSinceSave = SecondsSinceSave();
    if (e.SecondsSinceSave - e.SecondsAutoSave > 10) return;
    e.NewVersionSaved = std::min(e.NewVersionSaved + seconds * FramesPerSecond(), e.NewVersion);
    e.SecondsSinceSave = std::max(1.0, e.SecondsSinceSave - seconds);
}

bool AutoSaveDue() {
    Engine& e = engine();
    if (e.AutoSaveSuspended || !e.LocalStorageEnabled || !e.AutoSave || e.AutoSavePending) return false;
    e.SecondsSinceSave = SecondsSinceSave();
    if (e.SecondsSinceSave < e.SecondsAutoSave || RootChildVisible("mcFacebookShare")) return false;
    // A running flow or a drag holds state that no saved record keeps (a tween's steps, waiting walks):
    // the auto-save waits for a quiet moment however long it is overdue.
    return !e.TimerRunning && e.nFreeFlows == 0 && !e.curFlowFriend && !Inventario::Dragging;
}

bool ControlBackPressed() {
    Engine& e = engine();
    if (!e.BackPressed) return false;
    if (e.BackPressedStep == 0) {
        if (RootChildVisible("mcExit")) e.ClosingExitMenu = true;
        else e.OpeningExitMenu = true;
    }
    if (e.OpeningExitMenu) {
        if (e.BackPressedStep == 0) {
            ShowExitMenu();
            StopMusic();
        } else if (e.BackPressedStep == 1) {
            SetFrameRate(1);
            e.BackPressed = false;
            e.BackPressedStep = 0;
            e.OpeningExitMenu = false;
            return true;
        }
    } else if (e.ClosingExitMenu) {
        CallMenu("RemoveExitListeners");
        SetVisible(Menu(), false);
        PlayMusic();
        e.BackPressed = false;
        e.BackPressedStep = 0;
        e.ClosingExitMenu = false;
        return true;
    }
    ++e.BackPressedStep;
    return true;
}

PauseResult ControlBackPressedMobile() {
    Engine& e = engine();
    const bool menuShown = RootChildVisible("mcExit");
    if (menuShown && e.SaveRequested) return RunRequestedSave();
    if (!menuShown && e.SaveRequested) {
        e.SaveRequested = false;
        return PauseResult::Continue;
    }
    if (e.BackPressed) {
        if (e.GameState == Engine::GAME_PAUSED) {
            RestartGame();
        } else {
            e.OpeningExitMenu = true;
            PauseGame();
        }
        e.BackPressed = false;
        RefreshPausing();
        return PauseResult::EndFrame;
    }
    if (e.GameState == Engine::GAME_PAUSED) {
        RunPauseStep();
        return PauseResult::EndFrame;
    }
    return PauseResult::Continue;
}

void ShowExitMenu() {
    rt::DisplayObject* menu = Menu();
    if (!menu) return;
    if (!menu->visible()) {
        if (menu->hasOperation("ShowExitMenu")) menu->callOperation("ShowExitMenu");
        else menu->setVisible(true);
        return;
    }
    CallMenu("RemoveExitListeners");
    menu->setVisible(false);
}

void PauseGame() {
    Engine& e = engine();
    rt::DisplayObject* menu = Menu();
    SetVisible(menu, true);
    e.FullPause = RootChild("mcGameLoader") != nullptr;
    if (rt::Clip* clip = menu ? menu->asClip() : nullptr) clip->gotoAndStop(1);
    CallMenu("AddExitListeners");
    SetPointerSwitches(menu, false);
    CallMenu("SetGameButtons", {!e.AutoSavePending});
    e.GameState = Engine::GAME_PAUSED;
    e.PauseStep = 0;
    if (menu) menu->setAlpha(1);
    // The scene takes no pointer in either kind of pause: a tap beside the menu must start nothing.
    FreezeScenePointer();
    // Music, voices and sound tasks first: they keep what they need to come back, which the mixer's
    // stop-all that follows would otherwise wipe.
    if (rt::SoundMixer* mixer = Mixer()) e.SavedVolume = mixer->masterVolume();
    StopMusic();
    if (e.FullPause) {
        PauseVoices();
        PauseSoundTasks();
    }
    if (rt::SoundMixer* mixer = Mixer()) {
        mixer->setMasterVolume(0);
        mixer->stopAll();
    }
    if (!e.FullPause) ForgetSoundTaskChannels();
    if (e.FullPause) {
        PauseWalkingClips(true);
        PauseMovies(true);
        PauseMiniGames();
        SnapshotClipFrames(1);
        SaveWalkingPaths();
        FinishOpenMenus();
        SaveTimerWidgets();
    }
}

void RestartGame() {
    Engine& e = engine();
    WriteLog("/////EMPIEZA RESTARTGAME*****");
    e.GameState = Engine::GAME_RUNNING;
    AddMouseEvents();
    ThawScenePointer();
    if (rt::SoundMixer* mixer = Mixer(); mixer && e.SavedVolume) mixer->setMasterVolume(*e.SavedVolume);
    PlayMusic();
    if (e.FullPause) {
        PauseWalkingClips(false);
        PauseMovies(false);
        ReplayFrozenClips();
        ResumeVoices();
        ResumeSoundTasks();
        ResumeMiniGames();
    }
    SetFrameRate(document().DefaultFrameRate);
    CallMenu("RemoveExitListeners");
    SetVisible(Menu(), false);
    e.NewVersionSaved = e.NewVersion;
    WriteLog("/////TERMINO RESTARTGAME*****");
}

void OnPauseGameClick(rt::Event&) {
    WriteLog("Entra a OnPauseGameClick");
    if (engine().GameState == Engine::GAME_PAUSED) RestartGame();
    else PauseGame();
}

// ---- Music and volume ----

namespace {

bool StartButtonShown() {
    const Engine& e = engine();
    if (e.StartButtonMovie) return e.StartButtonMovie->visible();
    return RootChildVisible("mcComenzar");
}

bool DuringPlay() { return engine().GameState != Engine::GAME_NOT_STARTED && !StartButtonShown(); }

}  // namespace

void PlayMusic() {
    Engine& e = engine();
    // The same music goes on from where StopMusic stopped it; the place is used once.
    const std::optional<Engine::MusicPlace> place = std::exchange(e.StoppedMusic, std::nullopt);
    auto played = [&](const std::string& sound) { return place && place->sound == sound ? place->positionMs : 0; };
    if (!e.AmbientMusicOn) return;
    if (DuringPlay()) {
        if (e.PlayingSceneMusic && !e.AmbientSoundChannel && !e.PrevAmbSound.empty() && !document().SoundDisabled)
            e.AmbientSoundChannel = PlaySound(e.PrevAmbSound, 9999, false, 0, false, played(e.PrevAmbSound));
    } else if (e.IntroMusicOn && !e.IntroMusicChannel) {
        e.IntroMusicChannel = PlaySound(IntroMusicName(), 9999999, true, 0, false, played(IntroMusicName()));
    }
}

void StopMusic() {
    Engine& e = engine();
    const bool duringPlay = DuringPlay();
    ChannelPtr& channel = duringPlay ? e.AmbientSoundChannel : e.IntroMusicChannel;
    e.StoppedMusic.reset();
    if (!channel) return;
    e.StoppedMusic = Engine::MusicPlace{duringPlay ? e.PrevAmbSound : IntroMusicName(), channel->positionMs()};
    channel->stop();
    channel.reset();
}

void SetVolume(double volume) {
    Engine& e = engine();
    e.Volume = volume;
    if (rt::SoundMixer* mixer = Mixer()) mixer->setMasterVolume(volume);
    if (e.GameOver) return;
    SaveSettings();
    if (volume == 0) StopMusic();
    else PlayMusic();
}

void SetScenesVolume(double volume) {
    for (objScene* scene : engine().Scenes)
        if (scene && scene->Movie) scene->Movie->setSoundVolume(volume);
}

void SetLocalStorageState(int result) {
    Engine& e = engine();
    e.AutoSaveSuspended = false;
    if (result != 0) {
        WriteLog("1 Engine.LocalStorageEnabled=false;");
        e.LocalStorageEnabled = false;
        return;
    }
    // The folders come first: storage that cannot hold the saved game stays off.
    e.LocalStorageEnabled = true;
    std::string error;
    if (!InitStorageFolders(&error)) {
        WriteLog("1 Engine.LocalStorageEnabled=false; no se pudieron preparar las carpetas: " + error);
        e.LocalStorageEnabled = false;
    }
}
