#pragma once
// Design-time walk-grid tools: the map of the current scene's grid drawn over the room, and the upload of
// every scene's toggle list and base-cell caches to a local development server as content source lines.
#include <string>

namespace rt {
struct Event;
}

void ShowWalkGrid(bool force = false);
void HideWalkGrid();
void OnShowMapClick(rt::Event& e);

// ---- Upload chain (driven by the main loop after a hit-testing grid phase) ----
void UploadTerrainMap(int sceneNumber);
void UploadItemBaseCache(int sceneNumber);
void OnTerrainUploadComplete(const std::string& reply);
void OnTerrainUploadError(const std::string& error);
void OnItemBaseUploadComplete(const std::string& reply);
void OnItemBaseUploadError(const std::string& error);
void EndTerrainUpload();
void EndItemBaseUpload();

// ---- Pieces of the generated lines ----
// Letters, digits and @ * _ + - . / stay; other codes below 256 become %XX, others %uXXXX.
std::string EscapeUploadText(const std::string& utf8);
// True when the name is made of upper-case letters, digits and "_" only (safe inside a generated line).
bool IsSafeUploadName(const std::string& name);
