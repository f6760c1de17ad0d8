#include "engine/core/LaterServices.h"

#include "engine/core/Engine.h"

// Presentation (text pop-ups, dialogue manager).
void RefreshCaption(bool, bool) {}
void SetDialogWindowVisible(bool) {}
void SetupOptionButton(rt::DisplayObject*, int, int, int) {}
void VoiceProcessFrame(objVoice*) {}

// Pause, Back key and saving.
void RestartGame() {}
void SetScenesVolume(double) {}

// Persistence.
void GlobalSaveFinishGame() {}
