#pragma once
// The two context menus drawn on the root (the verb menu `mcMenuScene` and the option menu `mcMenuInv`):
// placing the verb menu, handling the clicks of both, pointer-over tests, and closing the text pop-ups
// with the rule that only a "PANEL" request closes a "PANEL" text.
#include <string>

namespace rt {
class DisplayObject;
struct Event;
}  // namespace rt
class objItem;
class objTask;

void ShowMenuScene(objItem* target, objTask* task);
void AddVerbClick(rt::DisplayObject* verb);
void OnMenuSceneClick(rt::Event& e);
void SetupMenuInvOption(rt::DisplayObject* option, int outFrame, int overFrame, int number);
void OnMenuInvOptionClick(rt::Event& e);
void OnMenuOptionOver(rt::Event& e);
void OnMenuOptionOut(rt::Event& e);
// The root pointer lies on a drawn pixel of the menu clip.
bool MouseOverMenuScene();
bool MouseOverMenuInv();
// The pointer is over the graphic of a visible, tappable item of the current scene.
bool MouseOverAnyItem();
// Closes a pop-up unless it shows a "PANEL" text and the tag is not "PANEL" (then answers 0; else 1).
int HidePopUp(const std::string& tag = "", bool freeFlow = false);
void ClosePopUp(bool freeFlow = false);
