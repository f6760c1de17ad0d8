#pragma once
// The saved game as the engine core calls it. The saved game is not built yet; until it is, these do
// nothing.
#include <string>

// Restores the saved game of the player; 2 when it cannot be loaded. Not built yet: 2 (nothing to load).
int LoadGame(const std::string& playerName);
// Empties the saved game, stops the engine and sends the shell to its "Incompatible" page. Not built yet:
// does nothing.
void AbortLoadAndExit();
// Writes the log text as "log.txt" (engine/persistence/Files.cpp).
void SaveLogFile();
