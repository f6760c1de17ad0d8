#pragma once
// The dialogue manager's services that the engine core calls. The manager (objBlockAdmin) is built with
// the dialogue issue; until then each of these does nothing.
//
// Made on the first main-loop frame on DialogWindow (BlockAdmin), with the root's
// DialogAdjustPanelPosition and SetDialogOptionFrames. Not built yet: does nothing.
void CreateDialogManager();
// Cancels the running dialogue through the manager. Not built yet: does nothing.
void CancelDialogOfManager();
// Advances the manager's text timers while a dialogue task runs. Not built yet: does nothing.
void DialogTimerTick();
// A press on the root ends a spoken line ("B" block) early when both the block and the TALK task allow
// it (or fast testing is on) and the line's pop-up is shown. Not built yet: does nothing.
void SkipSpokenLineOnPress();
