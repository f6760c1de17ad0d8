#include "engine/persistence/SavedGame.h"

// Not built yet: no saved game can be loaded, and nothing is written.
int LoadGame(const std::string&) { return 2; }
void AbortLoadAndExit() {}
