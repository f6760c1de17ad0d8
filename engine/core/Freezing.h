#pragma once
// Freezing the game where it stands and thawing it again: the pieces that the pause (PauseGame,
// RestartGame) and the saved game use. Each works over one registry of the engine state.
//
// Clip frames: SnapshotClipFrames(1) records the frame of every clip below the scene clips when the pause
// begins; SnapshotClipFrames(2), two frames later, finds the clips that moved meanwhile (they were
// animating), sends each back to its recorded frame, stops it and lists it in PlayingMovies with that frame.
// ReplayFrozenClips plays them on from there. Snapshots are keyed by clip identity, so a timeline that
// adds or removes children between the two scans cannot send a clip to another clip's frame.

namespace rt {
class DisplayObject;
}

// The current clip of every walking character is stopped (pause) or played on (resume).
void PauseWalkingClips(bool pause);
// The main flow first, then every free flow in order, pauses or resumes the clips its tasks play.
void PauseMovies(bool pause);
// Records the frames of every scene clip's clips: mode 1 the frames when the pause begins, mode 2 the frames
// now, freezing every clip whose frame changed in between (see above). Mode 1 empties both snapshots,
// mode 2 the second one and the frozen list (PlayingMovies, PlayingMoviesFrame, nPlayingMovies).
void SnapshotClipFrames(int mode);
// One scan of a container's clips (children last to first, each clip's own children right after it).
void ScanClipFrames(rt::DisplayObject* container, int mode);
// For a save: every clip below the scene clips that plays now (a clip of one frame never moves, so the
// full pause leaves it playing; the light pause freezes nothing) is added to PlayingMovies with its current
// frame, after the clips frozen already, so that a loaded game plays on what the saved one played on.
// `keepFrozen` false first empties the list (no pause froze anything).
void RecordPlayingClips(bool keepFrozen);
// Every frozen clip goes to its recorded frame and plays.
void ReplayFrozenClips();
// Every walking character copies its path into its savable form (fPath1, fPath2) / rebuilds it from there.
void SaveWalkingPaths();
void RestoreWalkingPaths();
// A visible verb menu (mcMenuScene) or inventory menu (mcMenuInv) finishes the task that waits on it.
void FinishOpenMenus();
// Records the timer clips' visibility and texts in the engine's timer snapshot fields (saved with the game).
void SaveTimerWidgets();
