#pragma once
// The dialogue window's controls (the three option slots, the choice of an option, the lock that hides
// the quit buttons) and the presentation's per-frame hooks (declared in FrameHooks.h).
namespace rt {
class DisplayObject;
struct Event;
}  // namespace rt

// Stores the slot's frames and option number and wires its pointer handlers (the touch area's click in
// touch mode, else the slot's over, out and click). An index of 0 keeps the slot's stored number.
void SetupOptionButton(rt::DisplayObject* option, int outFrame, int overFrame, int index = 0);
// Takes off the handlers SetupOptionButton added.
void RemoveOptionEvents(rt::DisplayObject* option, rt::DisplayObject* button);
void OnOptionOver(rt::Event& event);
void OnOptionOut(rt::Event& event);
void OnOptionClick(rt::Event& event);
// Carries out the player's choice of the option in that slot number; 0 when it ends the dialogue.
int ChooseDialogOption(int number);
// Locks (no cancel, quit buttons hidden) or unlocks the dialogues.
void LockDialogs(bool locked);
void SetDialogOptionFrames();
// The dialogue manager's DialogWindowVisible flag.
void SetDialogWindowVisible(bool visible);
