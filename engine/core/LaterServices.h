#pragma once
// Services of subsystems not built yet, called by the engine already. Each is declared here under the
// name its subsystem gives it and does nothing until that subsystem lands; whoever builds one removes its
// line here (and its body in LaterServices.cpp) and declares it in its own header.
// Nothing here pretends to work: callers get no effect and no result.

// ---- Pause, Back key and saving ----
// Resumes a loaded game from its paused state.
void RestartGame();
// Every scene clip's sound volume (1 or 0).
void SetScenesVolume(double volume);
