#include "engine/core/LaterServices.h"

#include "engine/core/Engine.h"

// Presentation (text pop-ups, dialogue manager).
void RefreshCaption(bool, bool) {}
void SetDialogWindowVisible(bool) {}
void VoiceProcessFrame(objVoice*) {}

// Movement, depth sorting and design-time uploads.
void CheckAllWalking() {}
void CheckVisibility() {}
void UploadTerrainMap(int) {}
void UploadItemBaseCache(int) {}
void OnShowMapClick(rt::Event&) {}
void ClosePopUp(bool) {}

// Pause, Back key and saving.
void RestartGame() {}
void SetScenesVolume(double) {}

// Persistence.
void GlobalSaveFinishGame() {}
