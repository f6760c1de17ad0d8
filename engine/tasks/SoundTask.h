#pragma once
// Pause and resume of the sounds of every registered SOUND task, for the engine's pause and resume.

// PauseSound of every sound task whose sound plays (its position is kept, its channel dropped).
void PauseSoundTasks();
// ResumeSound of every sound task whose sound was playing when the game paused.
void ResumeSoundTasks();
// Clears the playing state and drops the channel of every sound task (after every sound was stopped).
void ForgetSoundTaskChannels();
