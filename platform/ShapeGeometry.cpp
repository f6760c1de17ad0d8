/*
 * Measures vector primitives and decides whether a point touches them. A primitive is flattened
 * into polylines, on which fills get an even-odd test and strokes a distance test; filled
 * rectangles and ellipses are tested by direct arithmetic instead. Bounds come from the
 * primitive's own numbers or path segments, not from the polylines. A caller that tests often can
 * pass in outlines it made earlier.
 */
#include "platform/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/Display.h"
#include "platform/VectorPath.h"

namespace rt {

namespace {

// x and y are the box's corner, not the centre: with x 10 and w 20, step 0 gives 10 + 10 * 2 = 30
// and step 24 gives 10. The first point is not repeated at the end; the closed flag stands for the
// last side.
void addEllipse(std::vector<Outline>& out, double x, double y, double w, double h) {
    Outline o;
    o.closed = true;
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
        double t = 2 * M_PI * i / steps;
        o.points.push_back({x + w / 2 * (1 + std::cos(t)), y + h / 2 * (1 + std::sin(t))});
    }
    out.push_back(std::move(o));
}

std::vector<Outline> pointsOutline(const std::vector<double>& pts, bool closed) {
    Outline o;
    o.closed = closed;
    // Coordinates come in x, y pairs; an odd one left at the end is ignored.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) o.points.push_back({pts[i], pts[i + 1]});
    return {o};
}

std::vector<Outline> pathOutlines(const std::string& path) {
    std::vector<Outline> out;
    Point at{};
    auto current = [&]() -> Outline& {
        if (out.empty()) out.push_back({{at}, false});
        return out.back();
    };
    for (const PathSegment& s : cachedPathSegments(path)) {
        switch (s.op) {
            case PathSegment::Op::Move:
                at = s.p[0];
                out.push_back({{at}, false});
                break;
            case PathSegment::Op::Line:
                current().points.push_back(s.p[0]);
                at = s.p[0];
                break;
            case PathSegment::Op::Cubic: {
                // The curve's start stays in `at` until all 12 points are pushed, since each is
                // computed from it. Counting begins at 1 because the start is already in the
                // outline. At i = 6 the weights are 1/8, 3/8, 3/8 and 1/8.
                Outline& o = current();
                const int steps = 12;
                for (int i = 1; i <= steps; ++i) {
                    double t = double(i) / steps, u = 1 - t;
                    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    o.points.push_back({a * at.x + b * s.p[0].x + c * s.p[1].x + d * s.p[2].x,
                                        a * at.y + b * s.p[0].y + c * s.p[1].y + d * s.p[2].y});
                }
                at = s.p[2];
                break;
            }
            case PathSegment::Op::Close:
                if (!out.empty()) {
                    out.back().closed = true;
                    // The pen goes back to the subpath's start, so a curve that follows is
                    // computed from there. Each outline is created with one point, so front()
                    // exists.
                    at = out.back().points.front();
                }
                break;
        }
    }
    return out;
}

}  // namespace

std::vector<Outline> outlines(const ShapePrimitive& p) {
    using T = ShapePrimitive::Type;
    switch (p.type) {
        case T::Rect:
        case T::RoundRect:
            // Rounded corners are left square, so the stroke of such a rectangle is tested along
            // its plain box.
            return {{{{p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}},
                     true}};
        case T::Ellipse: {
            std::vector<Outline> out;
            addEllipse(out, p.x, p.y, p.width, p.height);
            return out;
        }
        case T::Polygon: return pointsOutline(p.points, true);
        case T::Line: return pointsOutline(p.points, false);
        case T::Path: return pathOutlines(p.path);
    }
    return {};
}

namespace {

bool drawsAnything(const ShapePrimitive& p) { return p.fill || p.stroke; }

bool insideOutlines(const std::vector<Outline>& outs, Point q) {
    bool in = false;  // even-odd over every subpath, each closed for filling
    for (const Outline& o : outs) {
        size_t n = o.points.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = o.points[i];
            const Point& b = o.points[j];
            // Counts the sides crossed to the right of q: a side from (4,0) to (4,10) is crossed
            // at x 4 for q (1,5), which flips the answer. Using > for both ends counts a shared
            // vertex consistently and skips horizontal sides, so the divisor is never zero.
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
    }
    return in;
}

double segmentDistance(Point q, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = dx * dx + dy * dy;
    // The clamp keeps the nearest point between the ends; a segment of zero length is measured
    // from a.
    double t = len > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

bool nearOutlines(const std::vector<Outline>& outs, Point q, double halfWidth) {
    for (const Outline& o : outs) {
        size_t n = o.points.size();
        // A lone point has no segment, so it is tested as a dot.
        if (n == 1 && std::hypot(q.x - o.points[0].x, q.y - o.points[0].y) <= halfWidth) return true;
        for (size_t i = 1; i < n; ++i)
            if (segmentDistance(q, o.points[i - 1], o.points[i]) <= halfWidth) return true;
        // With two points the closing side would only repeat the single segment.
        if (o.closed && n > 2 && segmentDistance(q, o.points[n - 1], o.points[0]) <= halfWidth) return true;
    }
    return false;
}

}  // namespace

bool primitiveHit(const ShapePrimitive& p, Point q, const std::vector<Outline>* flat) {
    using T = ShapePrimitive::Type;
    std::vector<Outline> made;
    // Flattens only when a test needs polylines, and lets the fill and stroke tests share the
    // result.
    auto outlinesOf = [&]() -> const std::vector<Outline>& {
        if (flat) return *flat;
        if (made.empty()) made = outlines(p);
        return made;
    };
    if (p.fill && p.type != T::Line) {
        if (p.type == T::Rect || p.type == T::RoundRect) {
            if (q.x >= p.x && q.x <= p.x + p.width && q.y >= p.y && q.y <= p.y + p.height) return true;
        } else if (p.type == T::Ellipse) {
            double rx = p.width / 2, ry = p.height / 2;
            if (rx > 0 && ry > 0) {
                // Scales the ellipse to a unit circle: with x 0, width 20 and q.x 15, nx is 0.5.
                // The radius check above keeps the division from zero.
                double nx = (q.x - p.x - rx) / rx, ny = (q.y - p.y - ry) / ry;
                if (nx * nx + ny * ny <= 1) return true;
            }
        } else if (insideOutlines(outlinesOf(), q)) {
            return true;
        }
    }
    // Strokes thinner than 1 are tested as 1 wide, so a hairline can be hit from 0.5 away.
    return p.stroke && nearOutlines(outlinesOf(), q, std::max(p.strokeWidth, 1.0) / 2);
}

Rect shapeBounds(const ShapeDef& s, bool withStroke) {
    Rect r;
    for (const ShapePrimitive& p : s.primitives)
        if (drawsAnything(p)) r = r.united(primitiveBounds(p, withStroke));
    return r;
}

// Passes no ready outlines, so polylines are made anew on each call where needed.
bool shapeHit(const ShapeDef& s, Point q) {
    return std::any_of(s.primitives.begin(), s.primitives.end(),
                       [&](const ShapePrimitive& p) { return primitiveHit(p, q, nullptr); });
}

bool insideRect(const Rect& r, Point q) { return q.x >= r.x && q.x <= r.right() && q.y >= r.y && q.y <= r.bottom(); }

Rect primitiveBounds(const ShapePrimitive& p, bool withStroke) {
    using T = ShapePrimitive::Type;
    Rect r;
    if (p.type == T::Rect || p.type == T::RoundRect || p.type == T::Ellipse) {
        r = {p.x, p.y, p.width, p.height};
    } else if (p.type == T::Path) {
        r = pathBounds(cachedPathSegments(p.path));
    } else if (p.points.size() >= 2) {
        double l = p.points[0], t = p.points[1], rr = l, b = t;
        for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
            l = std::min(l, p.points[i]);
            rr = std::max(rr, p.points[i]);
            t = std::min(t, p.points[i + 1]);
            b = std::max(b, p.points[i + 1]);
        }
        r = {l, t, rr - l, b - t};
    }
    if (withStroke && p.stroke) {
        double h = p.strokeWidth / 2;
        // Grows by half the stroke on each side: a box at 10, 10 sized 20 by 20 with stroke 4
        // becomes 8, 8 sized 24 by 24.
        r = {r.x - h, r.y - h, r.width + 2 * h, r.height + 2 * h};
    }
    return r;
}

}  // namespace rt
