// PolyDecompBayazit: splits a simple, possibly concave polygon into convex pieces (Bayazit's decomposition),
// the form physics polygons need (com.kestrum.utils.PolyDecompBayazit).
// Lifetime: a plain object owning its own copy of the outline; pieces handed to a callback live only for that
// call (copy what you keep).
#pragma once

#include "platform/display/Point.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <optional>
#include <vector>

namespace kestrum {

class PolyDecompBayazit : public rt::Object {
public:
    using Point = display::Point;
    using PieceCallback = std::function<void(const PolyDecompBayazit&)>;

    /// Takes a copy of the outline (closed implicitly, last point to first), then drops coinciding and colinear
    /// points and orders it counter-clockwise (positive area in these coordinates).
    explicit PolyDecompBayazit(std::vector<Point> points);

    /// Calls `callback` once per convex piece, depth first, smaller piece first. An outline of fewer than three
    /// points after clean-up gives none. Always ends, whatever the outline.
    void decompose(const PieceCallback& callback) const;

    /// The point at index i wrapped into the outline (-1 is the last point). Throws TextError when empty.
    const Point& at(int i) const;
    /// True when the outline turns right (clockwise) at point i.
    bool isReflex(int i) const;
    /// A new polygon over the points lower to upper, wrapping past the end when lower >= upper.
    PolyDecompBayazit polyFromRange(int lower, int upper) const;
    /// Drops every point that coincides with its successor.
    void combineClosePoints();
    /// Drops every point on the line through its two neighbours.
    void combineColinearPoints();
    /// Reverses the outline unless it is counter-clockwise at its top-most (then right-most) point.
    void makeCCW();

    /// Twice the signed area of the triangle (a, b, c); positive when counter-clockwise.
    static double area(const Point& a, const Point& b, const Point& c);
    static bool left(const Point& a, const Point& b, const Point& c);
    static bool leftOn(const Point& a, const Point& b, const Point& c);
    static bool right(const Point& a, const Point& b, const Point& c);
    static bool rightOn(const Point& a, const Point& b, const Point& c);
    static double sqdist(const Point& a, const Point& b);
    /// The crossing of the line through p1, p2 with the line through q1, q2; empty when they are parallel.
    static std::optional<Point> getIntersection(const Point& p1, const Point& p2, const Point& q1, const Point& q2);

    std::vector<Point> points;

private:
    int size() const { return static_cast<int>(points.size()); }
    int reflexCount() const;
    /// The points lower to upper, wrapping past the end when lower >= upper.
    std::vector<Point> pointsInRange(int lower, int upper) const;
    bool canSee(int i, int j) const;
    void triangulate(const PieceCallback& callback) const;

    // The steps of `decompose`.
    /// Where an edge at a reflex point, extended beyond it, first meets the outline: the point and the index j of
    /// the edge met (j - 1 to j for the lower hit, j to j + 1 for the upper).
    struct EdgeHit {
        int index = 0;
        std::optional<Point> point;
    };
    /// Decomposes each loop on its own when the outline touches itself at a point; false when it does not.
    bool decomposeLoopsAtJoint(const PieceCallback& callback) const;
    /// The two pieces of the cut from reflex point i: to the midpoint of the edge hits when both lie on one edge,
    /// else to the nearest vertex between them that the diagonal reaches. Neither is set when there is no cut.
    void cutAtReflex(int i, std::optional<PolyDecompBayazit>& lowerPoly,
                     std::optional<PolyDecompBayazit>& upperPoly) const;
    /// The nearest hits of the edge into point i (lower) and the edge out of it (upper), extended beyond i.
    void findEdgeHits(int i, EdgeHit& lower, EdgeHit& upper) const;
    /// The nearest vertex from lowerIndex to upperIndex (wrapping) in the cone at reflex point i that a diagonal
    /// from i can reach; -1 when there is none.
    int closestVisibleVertex(int i, int lowerIndex, int upperIndex) const;
};

} // namespace kestrum
