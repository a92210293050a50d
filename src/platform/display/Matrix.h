// A 2D affine transform (a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty.
// Every operation applies AFTER the transform built so far. Lifetime: a plain value.
#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace kestrum::display {

struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix() = default;
    Matrix(double pa, double pb, double pc, double pd, double ptx, double pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty)
    {
    }

    void identity() { *this = Matrix(); }
    void translate(double dx, double dy)
    {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy);
    /// Rotates by `radians` (clockwise on screen, y pointing down).
    void rotate(double radians);
    /// Applies `m` after this transform. Inline: the render walk takes one product per object.
    void concat(const Matrix& m)
    {
        *this = Matrix(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                       tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
    }
    /// Inverts the transform; a singular matrix becomes the identity translated by -tx, -ty.
    void invert();
    /// Scale, rotation (radians) then translation, in that order.
    void createBox(double sx, double sy, double rotation = 0.0, double dx = 0.0, double dy = 0.0);
    /// The box a gradient spans: a gradient of width x height, turned by rotation, placed at dx, dy.
    void createGradientBox(double width, double height, double rotation = 0.0, double dx = 0.0, double dy = 0.0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    /// The axis-aligned bounds of a transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    /// The product "this, then m".
    Matrix then(const Matrix& m) const
    {
        Matrix r = *this;
        r.concat(m);
        return r;
    }
    bool isIdentity() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && tx == 0.0 && ty == 0.0; }
    bool operator==(const Matrix&) const = default;
};

} // namespace kestrum::display
