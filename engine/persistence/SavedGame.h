#pragma once
// The saved game: one container file "slot1.txt" in the player folder holding the named entries of the
// whole running game (scene snapshots, the engine record, one record per item, flow, task ...); in folder
// mode (SingleSlotFile off) each entry is a file of its own in the player folder instead.
// A save is built in memory and written in one atomic step, so a failed save keeps the previous one.
// A load reads and checks every entry first and only then pours the values into the built game, so a
// refused file changes nothing (it is renamed aside for a look later).
#include <string>

namespace rt {
struct Event;
}

enum class SaveResult {
    Saved,   // the slot and the version stamp are written; the auto-save clock restarts
    Failed,  // nothing usable was written (storage off, no folder, a write failed, a scene that cannot be
             // recorded); the previous saved game is untouched and the game plays on
};

enum class LoadResult {
    Loaded,       // the saved state is in place; play resumes on the next frame
    NoSavedGame,  // there is no saved game for the player: a new game starts
    Refused,      // the saved game does not fit this build or is damaged: nothing was changed
};

// Saves the running game for the player (engine().PlayerName).
SaveResult SaveGame(const std::string& playerName);
// Restores the player's saved game into the freshly built game.
LoadResult LoadGame(const std::string& playerName);
// Ends a refused load: the refused saved game is kept aside under another name; in container mode the engine
// stops and the shell shows its "Incompatible" page.
void AbortLoadAndExit();
// The click handlers of the main clip's test buttons btnScan and btnRead (in art that has them): save the
// running game, and load the saved one and play on from it, under PlayerName.
void onScanClick(rt::Event& event);
void onReadClick(rt::Event& event);
// Empties the player's saved game (a new game was chosen); nSavedGames becomes 0.
void DeleteSavedGame();
// Empties the player's saved game once the story is finished, so that it cannot be continued.
void GlobalSaveFinishGame();

// Folder mode: mends what killed saves left beside the game folder: an old player folder set aside comes back
// whenever no folder holds its place; a fresh folder is removed, never one another running game is busy with.
// CheckSavedGames runs it before it counts the saved games.
void RestoreSetAsideSaves();
// Folder mode: whether the folder holds a file of a saved game's entries. One that holds none (the container's
// files, refused games kept aside) is no saved game, and the log says so.
bool FolderHoldsSavedGame(const std::string& folder);

// Reads and checks a container text ("slot1.txt" without its layers) against the built game, changing
// nothing; false (with `why`) when a load would refuse it.
bool CheckSavedGameText(const std::string& containerText, std::string* why = nullptr);

// Writes the log text as "log.txt" (engine/persistence/Files.cpp).
void SaveLogFile();
