#pragma once
// Text measuring and drawing with Pango. Works without a display, so sizes are the same in tests and in
// the window.
#include <cstddef>
#include <string>

#include "platform/Symbols.h"

typedef struct _cairo cairo_t;

namespace rt {

// The most bytes of a text that are laid out (and that the art may give a text); the rest is not shown.
// The game's longest text is a few hundred bytes, and a layout costs time and memory with its length.
inline constexpr size_t kMaxTextBytes = 10000;

// Text fields keep this margin between their box and the text on every side.
inline constexpr double kTextGutter = 2;

struct TextMetrics {
    double width = 0;   // widest line
    double height = 0;  // all lines
    int lines = 0;
    double lineHeight = 0;
};

// wrapWidth <= 0 lays the text out without wrapping; `multiline` false joins the text into one line.
// Sizes are in pixels (the font size is a pixel size), without hinting, so they do not depend on the
// canvas or its scale. Only the first kMaxTextBytes of a text count. An empty text measures 0 x 0 with no
// lines. Layouts are cached: measuring the same text again is a hash look-up.
TextMetrics measureText(const std::string& text, const TextFormat& format, double wrapWidth, bool multiline);

// The characters of a text that no installed font can draw (Pango shows each as a box, found through
// fontconfig's fallback like every drawn text): 0 when the whole text shows.
int unknownGlyphs(const std::string& text, const TextFormat& format);

// Draws the text with its top-left corner at (x, y) of the current cairo space, each line aligned within
// boxWidth; lines before `firstLine` (1-based, the scroll position) are skipped.
void drawText(cairo_t* cr, const std::string& text, const TextFormat& format, double x, double y,
              double boxWidth, double wrapWidth, bool multiline, int firstLine = 1);

}  // namespace rt
