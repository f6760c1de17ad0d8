#pragma once
// The presentation's per-frame hooks, called once per play frame by the main loop: the inventory's
// pointer work before the flows, then dialogues, timed texts, hints and character heads after them.
void ProcessInventoryMouse();   // box captions while no main flow runs (DialogWindow.cpp)
void ProcessDialogs();          // the dialogue manager's step (DialogWindow.cpp)
void CheckPanelDelay();         // ends the timed texts whose time is up (TaskTexts.cpp)
void ProcessHints();            // the hint manager's step, when the engine has one (FrameHooks.cpp)
void UpdateCharacterHeads();    // keeps the characters' heads on their labels (DialogWindow.cpp)
