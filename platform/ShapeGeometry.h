#pragma once
// Bounds and hit tests of vector primitives, shared by the display classes that draw them (shapes, run-time
// graphics, text boxes).
#include <vector>

#include "platform/Geometry.h"
#include "platform/Symbols.h"

namespace rt {

struct Outline {
    std::vector<Point> points;
    bool closed = false;
};

// A primitive flattened to polylines (curves and ellipses as short segments).
std::vector<Outline> outlines(const ShapePrimitive& p);
// `flat` is the primitive's outlines when already made (art shapes keep them), else null.
bool primitiveHit(const ShapePrimitive& p, Point q, const std::vector<Outline>* flat);
// The box of the primitives that draw anything.
Rect shapeBounds(const ShapeDef& s, bool withStroke);
bool shapeHit(const ShapeDef& s, Point q);
bool insideRect(const Rect& r, Point q);

}  // namespace rt
