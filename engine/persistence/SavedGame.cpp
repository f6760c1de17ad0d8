#include "engine/persistence/SavedGame.h"

// Bodies being built: nothing is saved or loaded yet.
SaveResult SaveGame(const std::string&) { return SaveResult::Failed; }
LoadResult LoadGame(const std::string&) { return LoadResult::NoSavedGame; }
void AbortLoadAndExit() {}
void DeleteSavedGame() {}
void GlobalSaveFinishGame() {}
