#pragma once
// Text measuring and drawing with Pango. Works without a display, so sizes are the same in tests and in
// the window.
#include <string>

#include "platform/Symbols.h"

typedef struct _cairo cairo_t;

namespace rt {

struct TextMetrics {
    double width = 0;   // widest line
    double height = 0;  // all lines
    int lines = 0;
    double lineHeight = 0;
};

// wrapWidth <= 0 lays the text out without wrapping; `multiline` false joins the text into one line.
TextMetrics measureText(const std::string& text, const TextFormat& format, double wrapWidth, bool multiline);

// Draws the text with its top-left corner at (x, y) of the current cairo space, aligned within boxWidth.
void drawText(cairo_t* cr, const std::string& text, const TextFormat& format, double x, double y,
              double boxWidth, double wrapWidth, bool multiline, int firstLine = 1);

}  // namespace rt
