#include "engine/core/MainLoop.h"

#include <exception>
#include <optional>

#include "engine/core/ClipUtils.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/GameLife.h"
#include "engine/core/Input.h"
#include "engine/core/Loader.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Values.h"
#include "engine/persistence/SavedGame.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/presentation/Languages.h"
#include "engine/tasks/Task.h"
#include "engine/world/Conditions.h"
#include "engine/world/CustomData.h"
#include "engine/world/DepthSort.h"
#include "engine/world/Pools.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

// The owner of every listener the engine attaches (frame, pointer and key handlers).
const char kEngineListenerOwner = 0;

// Unset when the pop-up or its text field is missing.
std::optional<double> TextFieldWidth(const std::string& popUpName) {
    auto* popUp = RootChild(popUpName);
    auto* box = popUp ? popUp->asContainer() : nullptr;
    auto* field = box ? box->getChildByName("txtPopUp") : nullptr;
    if (!field) return std::nullopt;
    return field->width();
}

void MakeDefaultTask() {
    Engine& e = engine();
    auto task = std::make_unique<objTask>("NULL_TASK", "NULL_TASK", rt::Value(""), rt::Value(""), nullptr, "");
    objTask* raw = task.get();
    e.Tasks.Add(std::move(task));
    e.nTasks = e.Tasks.Count();
    raw->Index = e.nTasks;
    e.DefaultTask = raw;
}

// ProcessingExitFrame is true exactly while the main loop runs, whichever way it returns.
class ProcessingFrameGuard {
public:
    ProcessingFrameGuard() { engine().ProcessingExitFrame = true; }
    ~ProcessingFrameGuard() { engine().ProcessingExitFrame = false; }
    ProcessingFrameGuard(const ProcessingFrameGuard&) = delete;
    ProcessingFrameGuard& operator=(const ProcessingFrameGuard&) = delete;
};

// Moves every scene clip but the current scene's off stage.
void ParkOtherScenes() {
    Engine& e = engine();
    for (objScene* scene : e.Scenes)
        if (scene != e.curScene && scene->Movie) scene->Movie->setY(e.OffStageY);
}

void HideStageLoader() {
    if (auto& loader = engine().StageLoaderMovie) loader->setVisible(false);
}

void AttachMainLoop() {
    auto* main = RootChild("mcMain");
    if (!main) {
        WriteLog("FATAL ERROR: no existe mcMain, el motor no puede correr");
        return;
    }
    main->addEventListener(rt::events::EnterFrame, EngineListenerId("OnEnterFrame"), OnEnterFrame);
    main->addEventListener(rt::events::ExitFrame, EngineListenerId("OnExitFrame"), OnExitFrame);
}

FramePhases DefaultPhases() {
    FramePhases p;
    p.ControlBackPressedMobile = [] { return static_cast<int>(::ControlBackPressedMobile()); };
    p.CreateDialogManager = ::CreateDialogManager;
    p.LoadingStep = ::LoadingStep;
    p.LoadGame = ::LoadGame;
    p.SaveGame = ::SaveGame;
    p.AbortLoadAndExit = ::AbortLoadAndExit;
    p.BeginPlay = ::BeginPlay;
    p.TerrainPhaseStep = ::TerrainPhaseStep;
    p.UploadTerrainMap = ::UploadTerrainMap;
    p.UploadItemBaseCache = ::UploadItemBaseCache;
    p.CancelDialog = ::CancelDialogOfManager;
    p.DialogTimerTick = ::DialogTimerTick;
    p.AutoSaveDue = ::AutoSaveDue;
    p.CheckAllWalking = ::CheckAllWalking;
    p.BeforeFrameTasks = [] { CallContentHook("BeforeFrameTasks"); };
    p.ProcessInventoryMouse = ::ProcessInventoryMouse;
    p.ProcessFlows = ::ProcessFlows;
    p.ProcessDialogs = ::ProcessDialogs;
    p.CheckPanelDelay = ::CheckPanelDelay;
    p.ProcessHints = ::ProcessHints;
    p.UpdateCharacterHeads = ::UpdateCharacterHeads;
    p.RefreshDisfraces = [] { ::RefreshDisfraces("AFTER_PERFORM", false); };
    p.CheckVisibility = ::CheckVisibility;
    p.ProcessMiniGames = ::ProcessMiniGames;
    p.AfterFrameTasks = [] { CallContentHook("AfterFrameTasks"); };
    return p;
}

FramePhases& phasesInstance() {
    static FramePhases p = DefaultPhases();
    return p;
}

}  // namespace

FramePhases& framePhases() { return phasesInstance(); }

void ResetFramePhases() { phasesInstance() = DefaultPhases(); }

rt::ListenerId EngineListenerId(const std::string& handlerName) { return {&kEngineListenerOwner, handlerName}; }

void InitEngine() {
    Engine& e = engine();
    Document& doc = document();
    rt::Value precise = RootSetting("PreciseBounds");
    // Missing or false gives false; any other value turns it on.
    doc.PreciseBounds = !precise.isUnset() && !LooseEquals(precise, false);
    if (!doc.TestVersion) SetRootChildVisible("btnShowMap", false);
    if (auto* fps = RootChild("btnFPS1")) {
        fps->setVisible(doc.TestVersion);
        fps->addEventListener(rt::events::Click, EngineListenerId("OnFPS1Click"), OnFPS1Click);
    }
    if (auto* window = RootChild("mcDialogWindow"); window && window->asClip())
        SetDialogWindow(std::static_pointer_cast<rt::Clip>(window->self()));
    MakeDefaultTask();
    // The help page of the current language, when the art has one (a missing page is left alone).
    if (e.DialogWindow)
        if (auto* help = e.DialogWindow->getChildByName("mcDialogHelp"); help && help->asClip())
            if (help->asClip()->hasLabel(doc.Language)) help->asClip()->gotoAndStop(doc.Language);
    SetRootChildVisible("mcCuartoTemplate", false);
    if (!doc.SoundDisabled) DetectAudio();
    else e.AudioDetected = false;
    SetCurrentLanguage();
    Key::Setup();
    e.PopUpTextWidth = TextFieldWidth("mcPopUp");
    e.PopUp2TextWidth = TextFieldWidth("mcPopUp2");
    e.BlankPhrase = std::make_shared<objFrasePool>("", "", "");
    AddMouseEvents();
    SetRootChildVisible("mcGlobalDrag", false);
    e.curDelayTextoFreeFlow = e.curDelayFreeFlow + 1;
    e.curDelayTexto = e.curDelay + 1;
    AttachMainLoop();
    e.Started = true;
}

void AddEnterFrameEvent() {
    WriteLog("Se agregan los eventos nuevamente AddEnterFrameEvent");
    AttachMainLoop();
}

void RemoveEnterFrameEvent() {
    if (auto* main = RootChild("mcMain")) {
        main->removeEventListener(rt::events::EnterFrame, EngineListenerId("OnEnterFrame"));
        main->removeEventListener(rt::events::ExitFrame, EngineListenerId("OnExitFrame"));
    }
}

void OnFPS1Click(rt::Event&) {
    if (auto* stage = document().MainStage) stage->setFrameRate(1);
}

void OnEnterFrame(rt::Event&) { engine().CanProcessExitFrame = true; }

void OnEnterFrame2(rt::Event&) { engine().CanProcessExitFrame3 = true; }

void OnExitFrame2(rt::Event&) {
    Engine& e = engine();
    if (!e.CanProcessExitFrame3) return;
    e.CanProcessExitFrame3 = false;
    ControlBackPressed();
    CheckDeactivation();
}

LoadResult LoadGameGuarded(const std::string& playerName) {
    try {
        return framePhases().LoadGame(playerName);
    } catch (const std::exception& error) {
        WriteLog(std::string("FATAL ERROR al cargar la partida: ") + error.what());
        return LoadResult::Refused;
    }
}

// The main loop. One frame runs these phases in this order; "return" ends the frame early:
//   frozen check, the once-per-frame gate, the waits (pause menu before play, start button), the
//   deactivation check, pause and Back-key control with the delayed-flow counter, the first-frame dialogue
//   manager, the start-up phases (loading step, saved game, fast testing, design-time uploads, no-terrain
//   mode, walk grids), the Escape key, text timers, the auto-save check, the frame counters, then play:
//   walking, the before-frame hook, inventory pointer work, flows, (game over ends here) dialogues, timed
//   texts, hints, heads, costumes, depth sorting, mini-games and the after-frame hook.
void OnExitFrame(rt::Event&) {
    Engine& e = engine();
    Document& doc = document();
    FramePhases& phase = framePhases();

    if (LooseEquals(RootSetting("EngineFrozen"), 1)) return;  // 1
    if (!e.CanProcessExitFrame) return;                        // 2
    e.CanProcessExitFrame = false;
    ProcessingFrameGuard processing;

    if (e.GameState == Engine::GAME_NOT_STARTED && RootChildVisible("mcExit")) return;  // 3
    if (RootChildVisible("mcComenzar")) return;                                        // 4
    CheckDeactivation();                                                                // 5

    if (!e.LoadSavedGame) {  // 6
        if (!e.DialogWindow) return;
        if (e.GameState != Engine::GAME_NOT_STARTED) {
            auto result = static_cast<PauseResult>(phase.ControlBackPressedMobile());
            if (result == PauseResult::SaveFailed) {
                WriteLog("3.b");
                return;
            }
            if (result == PauseResult::Exiting) return;
            if (result == PauseResult::EndFrame) {
                WriteLog("Sale por ControlBackPressedMobile");
                return;
            }
        }
        if (e.FriendToLunch && e.curFramesDelay < e.TotalFramesDelay) ++e.curFramesDelay;
    }

    if (e.FirstFrame) {  // 7
        e.FirstFrame = false;
        phase.CreateDialogManager();
    }

    if (e.LoadStep <= e.nLoadSteps) {  // 8
        phase.LoadingStep();
        return;
    }

    if (e.LoadSavedGame) {  // 9
        if (e.TerrainScene == 1) {
            const LoadResult result = LoadGameGuarded(e.PlayerName);
            if (result == LoadResult::Refused) phase.AbortLoadAndExit();
            // Nothing to continue (folder mode's abort only logs): the walk grids are built and a new game
            // begins as usual, with the press handler that the start left out for the load.
            if (result == LoadResult::NoSavedGame || (result == LoadResult::Refused && !e.SingleSlotFile)) {
                e.LoadSavedGame = false;
                AddMouseDownEvent();
                return;
            }
            e.GameState = Engine::GAME_PAUSED;
            e.TerrainScene = e.nScenes + 1;
        } else {
            HideStageLoader();
            phase.BeginPlay();
            SetRootChildVisible("btnAudio2", false);
        }
        return;
    }

    if (e.TerrainScene == 1 && doc.FastTesting) {  // 10: the walk grids are skipped; play begins now
        e.TerrainScene = e.nScenes + 1;
        HideStageLoader();
        ParkOtherScenes();
        phase.BeginPlay();
    }

    if (e.TerrainUploadState == 1) {  // 11
        if (e.TerrainUploadScene == 1) phase.UploadTerrainMap(1);
        return;
    }
    if (e.BaseUploadState == 1) {  // 12
        if (e.BaseUploadScene == 1) phase.UploadItemBaseCache(1);
        return;
    }
    // 13 (no-terrain mode, all grids at once) and 14 (one scene's grid per frame); the grid phase begins
    // play after the last scene.
    if (e.TerrainScene <= e.nScenes && phase.TerrainPhaseStep()) return;

    if (Key::isDown(Key::ESCAPE) && !e.DialogsLocked && e.DialogTask) phase.CancelDialog();  // 15

    if (e.DialogTask) {  // 16
        phase.DialogTimerTick();
    } else {
        if (RootChildVisible("mcPopUp") && e.PanelTask && e.curDelayTexto < e.curDelay) ++e.curDelayTexto;
        if (RootChildVisible("mcPopUp2") && e.PanelTaskFreeFlow && e.curDelayTextoFreeFlow < e.curDelayFreeFlow)
            ++e.curDelayTextoFreeFlow;
    }

    if (phase.AutoSaveDue()) {  // 17
        e.AutoSavePending = true;
        HandleBackPressed();
        return;
    }

    ++e.NewVersion;  // 18
    if (e.ProcessScoreTimer) ++e.NewVersion2;

    if (e.JustProcessMiniGames) {  // 19
        phase.ProcessMiniGames();
        return;
    }

    phase.CheckAllWalking();  // 20
    phase.BeforeFrameTasks();
    phase.ProcessInventoryMouse();
    phase.ProcessFlows();
    if (e.GameOver) return;
    phase.ProcessDialogs();
    phase.CheckPanelDelay();
    phase.ProcessHints();
    phase.UpdateCharacterHeads();
    phase.RefreshDisfraces();
    if (e.CheckVisibilityEnterFrame) {
        phase.CheckVisibility();
        e.CheckVisibilityEnterFrame = false;
    }
    phase.ProcessMiniGames();
    phase.AfterFrameTasks();
}  // 21: the guard clears ProcessingExitFrame
