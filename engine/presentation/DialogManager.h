#pragma once
// The dialogue manager's services that the engine core calls (engine/presentation/Dialogs.h holds the
// manager itself).
//
// Makes the manager (BlockAdmin) on the dialogue window, with the root's DialogAdjustPanelPosition and the
// option frames; called on the first main-loop frame.
void CreateDialogManager();
// Cancels the running dialogue through the manager.
void CancelDialogOfManager();
// Advances the manager's frame counter of the current phase while a dialogue task runs.
void DialogTimerTick();
// A press on the root ends a spoken line ("B" block) early when both the block and the TALK task allow
// it (or fast testing is on) and the line's pop-up is shown.
void SkipSpokenLineOnPress();
