// A 2D point or vector in pixels. Lifetime: a plain value.
#pragma once

#include <string>

namespace kestrum::display {

struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    /// The distance from the origin.
    double length() const;
    /// Scales the vector to `length` (a zero vector stays zero).
    void normalize(double length);
    Point add(const Point& other) const { return {x + other.x, y + other.y}; }
    Point subtract(const Point& other) const { return {x - other.x, y - other.y}; }
    static double distance(const Point& a, const Point& b);
    bool operator==(const Point&) const = default;
    /// "(x=1, y=2)".
    std::string toString() const;
};

} // namespace kestrum::display
