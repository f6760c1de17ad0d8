/*
 * Keeps a text field's box, line count and scroll position in step with its text and format.
 * Setters store a value and go through changed(), which drops the cached measurement, refits the
 * box, clamps the scroll and marks the object changed. Measuring is lazy: layout() calls
 * measureText only when the cache is invalid, and the size, line and scroll queries read from it.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cmath>

#include "platform/ShapeGeometry.h"
#include "platform/TextLayout.h"

namespace rt {

TextField::TextField(const TextDef& def, Kind kind)
    : DisplayObject(kind),
      text_(def.text),
      format_(def.format),
      autoSize_(def.autoSize),
      wordWrap_(def.wordWrap),
      multiline_(def.multiline),
      selectable_(def.selectable),
      boxWidth_(def.width),
      boxHeight_(def.height),
      background_(def.background),
      border_(def.border) {
    relayout();
}

const TextField::Layout& TextField::layout() const {
    if (!layout_.valid) {
        // The floor of 1 keeps a very narrow field wrapping, since a wrap width of 0 means no
        // wrapping.
        double wrap = wordWrap_ ? std::max(1.0, boxWidth_ - 2 * kTextGutter) : 0;
        TextMetrics m = measureText(text_, format_, wrap, multiline_);
        layout_ = {true, m.width, m.height, m.lineHeight, m.lines};
    }
    return layout_;
}

// Auto-size grows the box to the text: with word wrap only the height follows (the width is the wrap
// width); without it both follow, and the box keeps its left edge, centre or right edge.
void TextField::relayout() {
    if (autoSize_ == AutoSize::None) return;
    const Layout& l = layout();
    double h = l.height + 2 * kTextGutter;
    if (wordWrap_) {
        boxHeight_ = h;
        return;
    }
    double w = l.width + 2 * kTextGutter;
    // A box at 0, 100 wide, shrinking to 60 moves to 20 here, or to 40 for Right; both need the
    // old boxWidth_, so they run before it is overwritten.
    if (autoSize_ == AutoSize::Center) boxX_ += (boxWidth_ - w) / 2;
    if (autoSize_ == AutoSize::Right) boxX_ += boxWidth_ - w;
    boxWidth_ = w;
    boxHeight_ = h;
}

// The order matters: relayout() needs a fresh measurement, and maxScrollV() needs the box height
// that relayout() sets.
void TextField::changed() {
    layout_.valid = false;
    relayout();
    scrollV_ = std::clamp(scrollV_, 1, maxScrollV());
    markChanged();
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    changed();
}

void TextField::setFormat(const TextFormat& f) {
    format_ = f;
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setMultiline(bool v) {
    if (v == multiline_) return;
    multiline_ = v;
    changed();
}

void TextField::setScrollV(int v) {
    v = std::clamp(v, 1, maxScrollV());
    if (v == scrollV_) return;
    scrollV_ = v;
    markChanged();
}

int TextField::numLines() const { return std::max(1, layout().lines); }

// The first line shown when the last one is at the bottom: 10 lines with 4 fitting give 10 - 4 + 1
// = 7. A box too low for one line counts as showing one.
int TextField::maxScrollV() const {
    const Layout& l = layout();
    int shown = l.lineHeight > 0 ? int((boxHeight_ - 2 * kTextGutter) / l.lineHeight) : numLines();
    return std::max(1, numLines() - std::max(1, shown) + 1);
}

double TextField::textWidth() const { return layout().width; }
double TextField::textHeight() const { return layout().height; }

double TextField::width() const { return DisplayObject::width(); }
double TextField::height() const { return DisplayObject::height(); }

void TextField::setWidth(double w) {
    if (scaleX() == 0) return;
    // The box is kept unscaled: a width of 200 at scaleX 2 stores 100, and a mirrored field uses
    // the scale's size.
    boxWidth_ = std::max(0.0, w / std::fabs(scaleX()));
    changed();
}

void TextField::setHeight(double h) {
    if (scaleY() == 0) return;
    boxHeight_ = std::max(0.0, h / std::fabs(scaleY()));
    changed();
}

Rect TextField::ownBounds(bool withStroke) const {
    return Rect{boxX_, 0, boxWidth_, boxHeight_}.united(DisplayObject::ownBounds(withStroke));
}

// Tests from boxX_, as ownBounds() does, because auto-size can move the left edge off 0.
bool TextField::hitsOwnShape(Point local) const {
    return insideRect({boxX_, 0, boxWidth_, boxHeight_}, local) || DisplayObject::hitsOwnShape(local);
}

std::shared_ptr<TextField> makeTextField(const TextDef& def) {
    auto t = std::make_shared<TextField>(def);
    assignInstanceName(*t);
    return t;
}

}  // namespace rt
