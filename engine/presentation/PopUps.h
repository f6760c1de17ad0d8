#pragma once
// Text pop-ups: every text shown beside a speaker or an item (dialogue lines "TALK", timed texts "PANEL",
// inventory captions "INV", captions under the pointer "ROLLOVER") goes through ShowPopUp, in `mcPopUp`
// (main flow and captions) or `mcPopUp2` (free flows). A pop-up that shows a PANEL text is replaced only
// by another PANEL text. Hiding is HidePopUp / ClosePopUp (engine/world/ContextMenus.h).
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/Value.h"

namespace rt {
class DisplayObject;
}
class objTask;

// Shows the text beside the anchor clip. `fondo` "A" is the active character's balloon; `task` gives the
// settings (a PANEL task); an unset `rounded` lets the rules choose the balloon shape. Answers 0 when the
// PANEL rule (or a rollover while all input is blocked) refuses the text, else 1.
int ShowPopUp(const rt::Value& text, rt::DisplayObject* anchor, const std::string& source,
              const std::string& fondo = "", objTask* task = nullptr, std::optional<bool> rounded = std::nullopt,
              bool freeFlow = false);
// The clip's visible rectangle in root coordinates; nothing when the clip cannot be measured.
std::optional<rt::Rect> GetVisibleBounds(rt::DisplayObject* clip, bool dispose = true);
// Moves a pop-up back inside the stage with a 10 px margin.
void ClampPopUpToStage(rt::DisplayObject* clip);
// Re-evaluates what lies under the pointer and shows or hides its caption.
void RefreshCaption(bool skip = false, bool evenWhileDragging = false);
