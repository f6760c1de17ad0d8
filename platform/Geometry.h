#pragma once
// Points, rectangles and 2D affine matrices.
namespace rt {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool intersects(const Rect& o) const;
    Rect united(const Rect& o) const;  // an empty rectangle contributes nothing
};

// | a c tx |
// | b d ty |
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Matrix fromTransform(double x, double y, double scaleX, double scaleY, double rotationDeg);
    Point apply(Point p) const;
    Matrix operator*(const Matrix& inner) const;  // this after inner
    Matrix inverted() const;
    Rect mapRect(const Rect& r) const;  // bounding box of the mapped rectangle
};

}  // namespace rt
