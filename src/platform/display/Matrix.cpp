/*
 * Changes a transform in place and maps rectangles through it. Scaling and rotation act on the
 * output coordinates, translation included, while the box builders discard the previous values.
 */
#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>

namespace kestrum::display {

void Matrix::scale(double sx, double sy)
{
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    tx *= sx;
    ty *= sy;
}

void Matrix::rotate(double radians)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    *this = Matrix(a * cs - b * sn, a * sn + b * cs, c * cs - d * sn, c * sn + d * cs, tx * cs - ty * sn,
                   tx * sn + ty * cs);
}

void Matrix::invert()
{
    const double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) {
        *this = Matrix(1, 0, 0, 1, -tx, -ty);
        return;
    }
    // The new fields are computed from this copy, but the translation needs the already inverted a
    // to d. With a = 2, tx = 10 and no skew, a becomes 0.5 and tx -5.
    const Matrix m = *this;
    a = m.d / det;
    b = -m.b / det;
    c = -m.c / det;
    d = m.a / det;
    tx = -(a * m.tx + c * m.ty);
    ty = -(b * m.tx + d * m.ty);
}

void Matrix::createBox(double sx, double sy, double rotation, double dx, double dy)
{
    const double cs = std::cos(rotation);
    // The sx factor sits in both x' terms and sy in both y' terms, so points are turned before
    // they are scaled.
    const double sn = std::sin(rotation);
    *this = Matrix(cs * sx, sn * sy, -sn * sx, cs * sy, dx, dy);
}

void Matrix::createGradientBox(double width, double height, double rotation, double dx, double dy)
{
    // Gradients are defined over -819.2..819.2 (1638.4 units) along their axis.
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    // For width 200, dx 10 and no rotation, -819.2 lands on 110 - 100 = 10.
    const double sx = width / 1638.4;
    const double sy = height / 1638.4;
    *this = Matrix(cs * sx, sn * sy, -sn * sx, cs * sy, dx + width / 2.0, dy + height / 2.0);
}

Rectangle Matrix::transformRect(const Rectangle& r) const
{
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    const Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                        transformPoint({r.right(), r.bottom()}), transformPoint({r.x, r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

} // namespace kestrum::display
