#pragma once
// Pause, Back key and auto-save control: every request to open or close the pause menu goes through
// HandleBackPressed, which only records it; the per-frame machines carry it out. Entering the pause takes
// a few frames (the menu shows, sound stops, and in the full pause every clip that was animating is found
// and frozen on the frame it showed when the pause began); a save runs from the same machine, one frame
// after the saving label has been drawn. Also here: the engine's music switches and volumes.
//
// The pause menu is the root's `mcExit`. The engine uses its visibility, pointer switches, frame 1 and alpha,
// and its operations ShowExitMenu, AddExitListeners, RemoveExitListeners, ShowSaveFailed, SetGameButtons and
// ShowSaving (these two with one argument, on or off; the menu lays itself out around what it then shows);
// a missing operation is skipped.
#include <string>

namespace rt {
struct Event;
}

// What the in-game machine tells the main loop.
enum class PauseResult {
    Continue,    // go on with the frame
    EndFrame,    // the machine used the frame
    Exiting,     // the application exits after a save
    SaveFailed,  // the requested save failed (the menu is given back to the player)
};

// The one entry of back requests (Back key, Control key, setup button, deactivation, auto-save, menu). One that
// comes while an auto-save opens its menu or saves opens the pause once the save has ended.
void HandleBackPressed();
// A pending deactivation requests the pause menu once no menu transition or save is in progress.
void CheckDeactivation();
// The auto-save clock: recomputes SecondsSinceSave and tells whether an auto-save is due now.
bool AutoSaveDue();
// Puts an auto-save that is at most 10 seconds overdue off by `seconds` (the end of an ad, of the share
// pop-up): the base the clock counts from moves up by as many frames, never past now.
void PutOffAutoSave(int seconds);

// Pre-game machine of the pre-game loop (title, loading); true when it used the frame.
bool ControlBackPressed();
// In-game machine at the start of the main loop.
PauseResult ControlBackPressedMobile();
// Toggles the menu before play: shows it in its pre-game layout, or detaches its handlers and hides it.
void ShowExitMenu();

// Enters the pause: the menu (inert until the pause has settled), sound off, and in the full pause (the
// root has `mcGameLoader`) voices, sound tasks, walking, the flows' clips and mini-games paused, clip
// frames recorded, walking paths and timer widgets kept, open menus finished.
void PauseGame();
// Leaves the pause (also resumes a loaded game): pointer back, volume and music back, frozen clips played
// on, frame rate back, menu hidden, auto-save clock restarted.
void RestartGame();
// An on-screen pause button: resumes when paused, else pauses.
void OnPauseGameClick(rt::Event& event);

// ---- Music and volume ----
// Starts the scene music (during play) or the intro music (before play) when it is on and not playing: the
// same sound from where the last StopMusic stopped it, else from its beginning.
void PlayMusic();
// Stops the one that plays under the same conditions, keeping where it stood for the next PlayMusic.
void StopMusic();
// The master volume; unless the game is over, the settings are written and the music follows (0 stops it).
void SetVolume(double volume);
// The sound volume of every scene's clip (1 or 0: the sound-effects switch).
void SetScenesVolume(double volume);

// The answer of a storage test: 0 turns storage on (after preparing its folders; a failure keeps it off),
// anything else turns it off. Either way the auto-save is no longer suspended.
void SetLocalStorageState(int result);
