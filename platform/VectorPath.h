#pragma once
// The path primitive's command list ("M 0 0 L 10 0 Q 15 5 10 10 C 5 12 2 12 0 10 Z"): absolute M, L, C, Q
// and Z, numbers separated by spaces or commas; extra coordinate pairs repeat the last command (after M
// they are lines). Quadratic curves become cubic ones, so drawing and bounds handle three kinds.
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace rt {

struct PathSegment {
    enum class Op { Move, Line, Cubic, Close };
    Op op = Op::Move;
    Point p[3];  // Move/Line: p[0]; Cubic: two control points and the end point
};

struct ParsedPath {
    std::vector<PathSegment> segments;
    std::string error;  // empty when the whole text was understood
    bool ok() const { return error.empty(); }
};

// Parses as far as the text is valid; `error` says where it stopped.
ParsedPath parsePath(const std::string& text);
// The same segments, kept by their text: the same paths are drawn, measured and hit every frame. Paths made
// at run time (a speech balloon's at each new size) would grow the store without end, so it holds at most
// 1024 texts and starts again empty when full. The reference is valid until the next call.
const std::vector<PathSegment>& cachedPathSegments(const std::string& text);
// Bounds of every point and control point (holds the curve); empty for no segments.
Rect pathBounds(const std::vector<PathSegment>& segments);

}  // namespace rt
