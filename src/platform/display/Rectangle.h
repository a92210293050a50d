// An axis-aligned rectangle in pixels (x, y is the top-left corner). Lifetime: a plain value.
#pragma once

#include "platform/display/Point.h"

#include <string>

namespace kestrum::display {

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rectangle() = default;
    Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    /// True when the rectangle covers no area (a NaN side counts as none).
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    /// True when (px, py) lies inside (the right and bottom edges are outside).
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool intersects(const Rectangle& other) const;
    /// The common area, or an empty rectangle at 0, 0.
    Rectangle intersection(const Rectangle& other) const;
    /// The smallest rectangle holding both; an empty one counts as absent.
    Rectangle unionWith(const Rectangle& other) const;
    void offset(double dx, double dy)
    {
        x += dx;
        y += dy;
    }
    void setEmpty() { x = y = width = height = 0.0; }
    Rectangle clone() const { return *this; }
    bool operator==(const Rectangle&) const = default;
    /// "(x=0, y=0, w=10, h=10)".
    std::string toString() const;
};

} // namespace kestrum::display
