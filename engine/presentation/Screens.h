#pragma once
// Screens and the option menu: a SCREEN task shows one of the root's full-screen clips at a page, a
// MENUINV task opens the option menu `mcMenuInv` at the pointer with up to four entries.
class objTask;
class objFriend;
namespace rt {
class DisplayObject;
}

// Shows the task's screen; answers false (with a log line) when the root has no clip of that name.
bool ShowScreen(objTask* task);
// Opens the option menu with the task's entries at the pointer.
void ShowMenuInv(objFriend* flow, objTask* task);
// Keeps the menu's background inside the stage with a 5 px margin (the top edge is not clamped).
void ClampMenuToStage(rt::DisplayObject* menu);
