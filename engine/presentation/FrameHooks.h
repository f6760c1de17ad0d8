#pragma once
// The presentation's per-frame hooks, called once per play frame by the main loop: the inventory's
// pointer work before the flows, then dialogues, timed texts, hints and character heads after them.
// Built with the presentation issues; until then each does nothing.
void ProcessInventoryMouse();   // drag hits and box captions while no main flow runs. Not built yet.
void ProcessDialogs();          // the dialogue manager's step. Not built yet.
void CheckPanelDelay();         // ends the timed texts whose time is up. Not built yet.
void ProcessHints();            // the hint manager's step. Not built yet.
void UpdateCharacterHeads();    // keeps the characters' heads on their labels. Not built yet.
