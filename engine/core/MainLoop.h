#pragma once
// Engine start and the main frame loop. InitEngine attaches OnEnterFrame / OnExitFrame to the root clip
// `mcMain`; from then on OnExitFrame runs once per displayed frame (the gate) and performs either one
// step of start-up (loading, a saved game, walk grids) or one step of play.
#include <functional>
#include <string>

#include "engine/persistence/SavedGame.h"
#include "platform/Events.h"

// Called once by the shell at its frame "BeginGame", after it handed over the start button and loader.
void InitEngine();

// The main loop's handlers on `mcMain`.
void OnEnterFrame(rt::Event& event);
void OnExitFrame(rt::Event& event);
// The pre-game loop's handlers on `mcMain2` (attached by the shell, removed by BeginPlay).
void OnEnterFrame2(rt::Event& event);
void OnExitFrame2(rt::Event& event);
// Attaches OnEnterFrame / OnExitFrame to `mcMain` (again, after the engine's listeners were removed).
void AddEnterFrameEvent();
// Detaches them (RemoveEngineListeners).
void RemoveEnterFrameEvent();
// The identity of an engine listener by its handler name ("OnExitFrame", "OnMouseDown", ...).
rt::ListenerId EngineListenerId(const std::string& handlerName);
// The test button `btnFPS1`: the stage runs at 1 frame per second.
void OnFPS1Click(rt::Event& event);

// The steps the main loop takes from other subsystems, one entry per phase. Each entry starts as that
// subsystem's own function; tests replace entries to watch the order and the early ends.
struct FramePhases {
    std::function<int()> ControlBackPressedMobile;  // a PauseResult as int
    std::function<void()> CreateDialogManager;
    std::function<int()> LoadingStep;
    std::function<LoadResult(const std::string&)> LoadGame;
    std::function<SaveResult(const std::string&)> SaveGame;  // the pause machine's save
    std::function<void()> AbortLoadAndExit;
    std::function<void()> BeginPlay;
    std::function<bool()> TerrainPhaseStep;  // true when the step ends the frame
    std::function<void(int)> UploadTerrainMap;     // argument: scene number
    std::function<void(int)> UploadItemBaseCache;
    std::function<void()> CancelDialog;
    std::function<void()> DialogTimerTick;
    std::function<bool()> AutoSaveDue;
    std::function<void()> CheckAllWalking;
    std::function<void()> BeforeFrameTasks;
    std::function<void()> ProcessInventoryMouse;
    std::function<void()> ProcessFlows;
    std::function<void()> ProcessDialogs;
    std::function<void()> CheckPanelDelay;
    std::function<void()> ProcessHints;
    std::function<void()> UpdateCharacterHeads;
    std::function<void()> RefreshDisfraces;
    std::function<void()> CheckVisibility;
    std::function<void()> ProcessMiniGames;
    std::function<void()> AfterFrameTasks;
};
FramePhases& framePhases();
// The load of the saved game (the phase's LoadGame) as the start-up and the test button run it: a load that
// throws is logged ("FATAL ERROR al cargar la partida: ...") and taken for a refused one.
LoadResult LoadGameGuarded(const std::string& playerName);

// Puts every entry back to its subsystem's function.
void ResetFramePhases();
