/*
 * Does the rectangle and affine matrix arithmetic behind placement, bounds and hit tests. In a
 * product the right-hand matrix acts first, and empty rectangles drop out of unions and
 * intersections.
 */
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>

namespace rt {

bool Rect::intersects(const Rect& o) const {
    if (isEmpty() || o.isEmpty()) return false;
    // Strict comparisons: boxes that only share an edge, such as x 0 to 10 and 10 to 20, do not
    // intersect.
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
}

Rect Rect::united(const Rect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

Matrix Matrix::fromTransform(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    // Skips sine and cosine, so unrotated scales stay exact.
    if (rotationDeg == 0) return {scaleX, 0, 0, scaleY, x, y};
    double r = rotationDeg * M_PI / 180.0;
    double c = std::cos(r), s = std::sin(r);
    return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
}

Point Matrix::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b,       b * m.a + d * m.b,       a * m.c + c * m.d,
            b * m.c + d * m.d,       a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};  // a collapsed space maps nothing back
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after scaling: for scale 2 and tx 10 the inverse has scale 0.5 and tx
    // -5, taking 14 back to 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::mapRect(const Rect& r) const {
    // Rotation can make any corner the outermost: a 10 by 20 box at the origin turned by 90
    // degrees spans x -20 to 0.
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

}  // namespace rt
