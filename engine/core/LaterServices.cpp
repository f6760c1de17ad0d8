#include "engine/core/LaterServices.h"

#include "engine/core/Engine.h"

// Presentation (text pop-ups, dialogue manager).
void RefreshCaption(bool, bool) {}
void BlockAdminCancelDialog() {}
void SetDialogWindowVisible(bool) {}

// Pause, Back key and saving.
void HandleBackPressed() {}
void RestartGame() {}
void SetScenesVolume(double) {}

// Sound playback.
std::shared_ptr<rt::Channel> PlaySound(const std::string&, int, bool, double, bool) { return nullptr; }
void StopAllSounds() {
    // The engine's own record of what plays stays true to the call.
    engine().PlayingSceneMusic = false;
    engine().IntroMusicOn = false;
}

// Persistence.
void SaveLogFile() {}
void GlobalSaveFinishGame() {}
