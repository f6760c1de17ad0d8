#pragma once
// Services of subsystems that later issues build, called by the engine already. Each is declared here
// under the name its subsystem gives it and does nothing until that subsystem lands; the issue that builds
// one removes its line here (and its body in LaterServices.cpp) and declares it in its own header.
// Nothing here pretends to work: callers get no effect and no result.
#include <memory>
#include <string>

namespace rt {
class Channel;
}

// ---- Presentation: pop-ups, captions, dialogue manager ----
// Re-evaluates the caption under the pointer.
void RefreshCaption(bool skip = false, bool evenWhileDragging = false);
// The dialogue manager's CancelDialog (no lock check): stops the running dialogue and finishes DialogTask.
void BlockAdminCancelDialog();
// The dialogue manager's DialogWindowVisible flag.
void SetDialogWindowVisible(bool visible);

// ---- Pause, Back key and saving ----
// Requests the pause menu (or its closing) for the next frame.
void HandleBackPressed();
// Resumes a loaded game from its paused state.
void RestartGame();
// Every scene clip's sound volume (1 or 0).
void SetScenesVolume(double volume);

// ---- Sound ----
std::shared_ptr<rt::Channel> PlaySound(const std::string& name, int loops = 1, bool force = false,
                                       double startMs = 0, bool effect = false);
// Stops every playing sound; clears PlayingSceneMusic and IntroMusicOn.
void StopAllSounds();

// ---- Persistence ----
void SaveLogFile();
// Empties the saved game so that a finished game cannot be continued.
void GlobalSaveFinishGame();
