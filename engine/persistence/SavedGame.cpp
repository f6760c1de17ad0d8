#include "engine/persistence/SavedGame.h"

#include "engine/core/Engine.h"
#include "engine/persistence/Files.h"

// Bodies being built: nothing is saved or loaded yet.
SaveResult SaveGame(const std::string&) { return SaveResult::Failed; }
LoadResult LoadGame(const std::string&) { return LoadResult::NoSavedGame; }
void AbortLoadAndExit() {}
void DeleteSavedGame() {
    Engine& e = engine();
    if (!e.SingleSlotFile) return;
    WriteFile(e.PlayerFolder, "slot1.txt", "");
    e.nSavedGames = 0;
}
void GlobalSaveFinishGame() {}
