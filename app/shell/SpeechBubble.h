#pragma once
// The speech bubble clip (linkage `mcPopUp_296`; the root's `mcPopUp` and `mcPopUp2`): its `SetStyle`
// operation draws the balloon behind the text (rounded or square, pale yellow for the active character,
// white for others) or gives single-line captions an outlined look without a box.
#include <string>

namespace rt {
class Clip;
}

namespace app {

inline constexpr const char* kSpeechBubbleLinkage = "mcPopUp_296";

// Binds the behaviour to the bubble's linkage name (called by RegisterBehaviours).
void RegisterSpeechBubble();

// The drawing steps of SetStyle, on a bubble clip.
void SetStyle(rt::Clip& bubble, const std::string& background, bool rounded, bool singleLine, bool freeFlow);
void DrawBackground(rt::Clip& bubble, const std::string& background, bool rounded, bool freeFlow);
// Draws the box on `surface` around the `reference` bar.
void DrawBox(rt::Clip& bubble, rt::Clip& surface, const rt::Clip& reference, bool rounded, unsigned lineColour,
             unsigned fillColour, bool freeFlow);
void DrawRoundRect(rt::Clip& bubble, rt::Clip& surface, double width, double height, double radius,
                   double lineThickness, unsigned lineColour, double lineOpacity, unsigned fillColour,
                   double fillOpacity, bool freeFlow);

}  // namespace app
