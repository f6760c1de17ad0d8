/*
 * Records drawing calls as a list of primitives. Fill and line style are current state that add()
 * copies into each primitive, so a style must be set before the shape it applies to, and later
 * style changes leave earlier shapes alone.
 */
#include "platform/Display.h"

namespace rt {

void Graphics::add(ShapePrimitive p) {
    p.fill = fill_;
    p.stroke = stroke_;
    p.strokeWidth = strokeWidth_;
    shape_.primitives.push_back(std::move(p));
    if (owner_) owner_->markChanged();
}

void Graphics::clear() {
    shape_.primitives.clear();
    fill_.reset();
    stroke_.reset();
    strokeWidth_ = 1;
    // Only adding or clearing shapes stamps the owner; a style change alone shows nothing yet.
    if (owner_) owner_->markChanged();
}
void Graphics::beginFill(uint32_t rgb, double alpha) { fill_ = Color{rgb, alpha}; }
void Graphics::endFill() { fill_.reset(); }
void Graphics::lineStyle(double width, uint32_t rgb, double alpha) {
    if (!(width >= 0)) {  // NaN (or a negative width) ends stroking
        stroke_.reset();
        return;
    }
    stroke_ = Color{rgb, alpha};
    // A width of 0 passes the check above and keeps a stroke.
    strokeWidth_ = width;
}
void Graphics::drawRect(double x, double y, double w, double h) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Rect;
    p.x = x, p.y = y, p.width = w, p.height = h;
    add(std::move(p));
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Ellipse;
    p.x = x, p.y = y, p.width = w, p.height = h;
    add(std::move(p));
}
void Graphics::drawPath(const std::string& path) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Path;
    p.path = path;
    add(std::move(p));
}

}  // namespace rt
