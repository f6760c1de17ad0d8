#pragma once
// Pointer and key input on the root: a press skips a spoken line or closes a timed text, a release is
// remembered for the item click filter, Escape cancels a dialogue (read by the main loop), and the Back
// key, the Control key and the setup button request the pause menu through HandleBackPressed.
#include <vector>

#include "platform/Events.h"

// The key table, read by the main loop once per frame.
namespace Key {
inline constexpr int ESCAPE = 27;
// Clears the table (codes 0..256, higher codes are recorded as they come) and listens to the stage's keys.
void Setup();
bool isDown(int code);
void KeyDownHandler(rt::Event& event);
void KeyUpHandler(rt::Event& event);
}  // namespace Key

// ---- Root pointer handlers ----
// Attaches OnMouseDown (not while a saved game is being loaded), OnMouseUp and OnMouseMove to the root,
// and the design-time map button when it exists.
void AddMouseEvents();
// Attaches OnMouseDown alone (after a saved game was loaded).
void AddMouseDownEvent();
void RemoveMouseListeners();
void OnMouseDown(rt::Event& event);
void OnMouseUp(rt::Event& event);
void OnMouseMove(rt::Event& event);

// ---- Timed texts closed by a press ----
// Finishes the main flow's panel task, closes pop-up 1, expires its timer, ends the flow when asked.
void ClosePanel(bool finishFlow);
// The same for the free flows' panel task and pop-up 2.
void ClosePanelFreeFlow(bool finishFlow);

// ---- Keys and buttons that request the pause menu ----
// Stage key press: Control is a second Back key (Escape keeps its own meaning).
void OnKeyDown(rt::Event& event);
// Press on the setup button `mcSetupGame`.
void OnSetupGameMouseDown(rt::Event& event);

// ---- The hardware Back key ----
// Back key-down on the application: one request per press; a press within 100 ms of the previous one dims
// the root and waits for the release, which makes the request.
void onBackKeyDown(rt::Event& event);
void onBackKeyUp(rt::Event& event);
// Listens to Back key-downs on the application (the stage): its Back events and key code 8.
void AttachBackKeyDown();
