#include "engine/core/LaterServices.h"

// Pause, Back key and saving.
void RestartGame() {}
void SetScenesVolume(double) {}
