#include "engine/core/LaterServices.h"

#include "engine/core/Engine.h"

// Presentation (voices).
void VoiceProcessFrame(objVoice*) {}

// Pause, Back key and saving.
void RestartGame() {}
void SetScenesVolume(double) {}

// Persistence.
void GlobalSaveFinishGame() {}
