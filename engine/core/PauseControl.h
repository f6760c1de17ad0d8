#pragma once
// Pause, Back key and auto-save control: every request to open or close the pause menu goes through
// HandleBackPressed, which only records it; the per-frame machines carry it out.

// What the in-game machine tells the main loop.
enum class PauseResult {
    Continue,    // go on with the frame
    EndFrame,    // the machine used the frame
    Exiting,     // the application exits after a save
    SaveFailed,  // the requested save failed
};

// The one entry of back requests (Back key, Control key, setup button, deactivation, auto-save, menu).
void HandleBackPressed();
// A pending deactivation requests the pause menu once no menu transition or save is in progress.
void CheckDeactivation();
// The auto-save clock: recomputes SecondsSinceSave and tells whether an auto-save is due now.
bool AutoSaveDue();

// The pause machines are not built yet; until they are, they do nothing.
// Pre-game machine of the pre-game loop; true when it used the frame. Not built yet: false.
bool ControlBackPressed();
// In-game machine at the start of the main loop. Not built yet: Continue.
PauseResult ControlBackPressedMobile();
