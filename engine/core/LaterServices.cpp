#include "engine/core/LaterServices.h"

// Voices.
void VoiceProcessFrame(objVoice*) {}

// Pause, Back key and saving.
void RestartGame() {}
void SetScenesVolume(double) {}
