#pragma once
// The ends of a game and the application around it: the audio check, the start button and loading
// screen handed over by the shell, the intro music, beginning play (new or loaded game), finishing the game
// with its score, stopping the engine, and the application's life-cycle events.
#include <memory>
#include <string>

namespace rt {
class Clip;
struct Event;
}  // namespace rt

// ---- Audio check ----
void DetectAudio();
void OnDetectAudioComplete();

// ---- Start button and loading screen (the shell's StartButton and StageLoader properties) ----
void SetStartButton(std::shared_ptr<rt::Clip> button);
std::shared_ptr<rt::Clip> GetStartButton();
void OnStartButtonClick();
void SetStageLoader(std::shared_ptr<rt::Clip> loader);
std::shared_ptr<rt::Clip> GetStageLoader();

// ---- Intro music of the title screen (once per run) ----
// The library name of the intro music: the root's IntroMusic setting, else "fondo_cherry".
std::string IntroMusicName();
void PlayIntroMusic();
void StopIntroMusic();

// ---- Play ----
// Ends loading: starts a new game or resumes a loaded one.
void BeginPlay();
// Starts a new game in the start scene.
void StartGame();
// Ends the game: score, engine stop, the root on its finish frame.
void FinishGame(bool stopAllSounds = true);
// Puntaje from the score clock: 100 x (2000 x 25 x 60 / clock + 1000), rounded, + 20000 (1000 if negative).
int ComputeScore(int scoreClock);
void ComputeScoreDigitSum();

// Stops the engine: detaches its frame, pointer and key handlers.
void RemoveEngineListeners();

// ---- Application life cycle ----
void RegisterApplicationEvents();
void onApplicationActivate();
void onApplicationDeactivate();
void onApplicationExiting(rt::Event& event);

// ---- Services ----
void StartFastTestingDelay();
void CallSceneClipHooks();
void WarnAnimatingClips();
