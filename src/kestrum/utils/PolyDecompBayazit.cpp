#include "kestrum/utils/PolyDecompBayazit.h"

#include "platform/runtime/TextError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {

namespace {

// The smallest normal double: squared distances and cross products at or below it count as zero.
constexpr double kEpsilon = 2.2250738585072014e-308;
constexpr double kMaxDistance = std::numeric_limits<double>::max();

using Point = PolyDecompBayazit::Point;

bool onSegment(const Point& a, const Point& b, const Point& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether segments ab and cd cross or touch.
bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d)
{
    double d1 = PolyDecompBayazit::area(a, b, c);
    double d2 = PolyDecompBayazit::area(a, b, d);
    double d3 = PolyDecompBayazit::area(c, d, a);
    double d4 = PolyDecompBayazit::area(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
           (d4 == 0 && onSegment(c, d, b));
}

// Whether the diagonal ab of a ring crosses one of its edges or passes through one of its points; points in
// the same place as a or b (an outline touching itself there) and edges ending at them do not block it.
bool diagonalClear(const std::vector<Point>& ring, const Point& a, const Point& b)
{
    size_t m = ring.size();
    for (size_t k = 0; k < m; ++k) {
        const Point& c = ring[k];
        const Point& d = ring[(k + 1) % m];
        bool cFree = !(c == a || c == b);
        bool dFree = !(d == a || d == b);
        if (cFree && PolyDecompBayazit::area(a, b, c) == 0 && onSegment(a, b, c)) {
            return false;
        }
        if (!cFree || !dFree) {
            continue;
        }
        double d1 = PolyDecompBayazit::area(a, b, c);
        double d2 = PolyDecompBayazit::area(a, b, d);
        double d3 = PolyDecompBayazit::area(c, d, a);
        double d4 = PolyDecompBayazit::area(c, d, b);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
            return false;
        }
    }
    return true;
}

void reportTriangle(const Point& a, const Point& b, const Point& c, const PolyDecompBayazit::PieceCallback& callback)
{
    PolyDecompBayazit piece({a, b, c});
    if (piece.points.size() >= 3) {
        callback(piece);
    }
}

} // namespace

PolyDecompBayazit::PolyDecompBayazit(std::vector<Point> outline) : points(std::move(outline))
{
    combineClosePoints();
    combineColinearPoints();
    makeCCW();
}

const Point& PolyDecompBayazit::at(int i) const
{
    int n = size();
    if (n == 0) {
        throw rt::TextError("PolyDecompBayazit: the polygon has no points");
    }
    return points[static_cast<size_t>(((i % n) + n) % n)];
}

bool PolyDecompBayazit::isReflex(int i) const
{
    const Point& here = at(i);
    // The neighbours of the wrapped index, so that no index at the end of the integer range steps past it.
    const int n = size();
    const int k = ((i % n) + n) % n;
    return right(at(k - 1), here, at(k + 1));
}

int PolyDecompBayazit::reflexCount() const
{
    int count = 0;
    for (int i = 0; i < size(); ++i) {
        count += isReflex(i) ? 1 : 0;
    }
    return count;
}

std::vector<Point> PolyDecompBayazit::pointsInRange(int lower, int upper) const
{
    int n = size();
    std::vector<Point> range;
    if (n > 0) {
        lower = ((lower % n) + n) % n;
        upper = ((upper % n) + n) % n;
        if (lower < upper) {
            range.assign(points.begin() + lower, points.begin() + upper + 1);
        } else {
            range.assign(points.begin() + lower, points.end());
            range.insert(range.end(), points.begin(), points.begin() + upper + 1);
        }
    }
    return range;
}

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const
{
    return PolyDecompBayazit(pointsInRange(lower, upper));
}

void PolyDecompBayazit::combineClosePoints()
{
    std::vector<Point> kept;
    for (int i = 0; i < size(); ++i) {
        if (sqdist(at(i), at(i + 1)) > kEpsilon) {
            kept.push_back(at(i));
        }
    }
    points = std::move(kept);
}

void PolyDecompBayazit::combineColinearPoints()
{
    std::vector<Point> kept;
    for (int i = 0; i < size(); ++i) {
        const Point& prev = at(i - 1);
        const Point& cur = at(i);
        const Point& next = at(i + 1);
        double cross = (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
        if (std::abs(cross) > kEpsilon) {
            kept.push_back(cur);
        }
    }
    points = std::move(kept);
}

void PolyDecompBayazit::makeCCW()
{
    if (points.empty()) {
        return;
    }
    int br = 0;
    for (int i = 1; i < size(); ++i) {
        const Point& p = points[i];
        const Point& best = points[br];
        if (p.y < best.y || (p.y == best.y && p.x > best.x)) {
            br = i;
        }
    }
    if (!left(at(br - 1), at(br), at(br + 1))) {
        std::reverse(points.begin(), points.end());
    }
}

double PolyDecompBayazit::area(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool PolyDecompBayazit::left(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) > 0;
}

bool PolyDecompBayazit::leftOn(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) >= 0;
}

bool PolyDecompBayazit::right(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) < 0;
}

bool PolyDecompBayazit::rightOn(const Point& a, const Point& b, const Point& c)
{
    return area(a, b, c) <= 0;
}

double PolyDecompBayazit::sqdist(const Point& a, const Point& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

std::optional<Point> PolyDecompBayazit::getIntersection(const Point& p1, const Point& p2, const Point& q1,
                                                        const Point& q2)
{
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    double det = a1 * b2 - a2 * b1;
    if (!(std::abs(det) > kEpsilon)) {
        return std::nullopt;
    }
    return Point((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

// Whether the diagonal from point i to point j runs clear of every edge that does not end at either of them.
// Without this test a concave outline can be cut along a diagonal that leaves the polygon, giving pieces that
// cross themselves and cover the wrong area.
bool PolyDecompBayazit::canSee(int i, int j) const
{
    int n = size();
    if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) {
        return false;
    }
    for (int k = 0; k < n; ++k) {
        int k2 = (k + 1) % n;
        if (k == i || k2 == i || k == j || k2 == j) {
            continue;
        }
        if (segmentsMeet(at(i), at(j), at(k), at(k2))) {
            return false;
        }
    }
    return true;
}

void PolyDecompBayazit::decompose(const PieceCallback& callback) const
{
    int n = size();
    if (n < 3) {
        return;
    }
    if (decomposeLoopsAtJoint(callback)) {
        return;
    }

    int i = 0;
    while (i < n && !isReflex(i)) {
        ++i;
    }
    if (i == n) {
        callback(*this);
        return;
    }

    std::optional<PolyDecompBayazit> lowerPoly, upperPoly;
    cutAtReflex(i, lowerPoly, upperPoly);

    // Every sound cut resolves the reflex vertex it handles, so the pieces hold fewer reflex vertices between
    // them than this polygon. An outline that crosses or touches itself can defeat the searches (no hit, or a
    // piece that repeats its parent); recursing on such pieces would never end, so those polygons are
    // triangulated instead.
    if (!lowerPoly || lowerPoly->reflexCount() + upperPoly->reflexCount() >= reflexCount()) {
        triangulate(callback);
        return;
    }
    if (lowerPoly->size() < upperPoly->size()) {
        lowerPoly->decompose(callback);
        upperPoly->decompose(callback);
    } else {
        upperPoly->decompose(callback);
        lowerPoly->decompose(callback);
    }
}

// An outline that touches itself at a point is two loops joined there; each is decomposed on its own (both have
// fewer points, so this ends). Cutting across the joint instead would cover area outside the outline.
bool PolyDecompBayazit::decomposeLoopsAtJoint(const PieceCallback& callback) const
{
    int n = size();
    for (int a = 0; a < n; ++a) {
        for (int b = a + 2; b < n; ++b) {
            if (points[a] == points[b] && !(a == 0 && b == n - 1)) {
                std::vector<Point> first(points.begin() + a, points.begin() + b);
                std::vector<Point> second(points.begin() + b, points.end());
                second.insert(second.end(), points.begin(), points.begin() + a);
                PolyDecompBayazit(std::move(first)).decompose(callback);
                PolyDecompBayazit(std::move(second)).decompose(callback);
                return true;
            }
        }
    }
    return false;
}

void PolyDecompBayazit::cutAtReflex(int i, std::optional<PolyDecompBayazit>& lowerPoly,
                                    std::optional<PolyDecompBayazit>& upperPoly) const
{
    int n = size();
    EdgeHit lower, upper;
    findEdgeHits(i, lower, upper);
    if (lower.index == (upper.index + 1) % n) {
        // Both hits lie on one edge with no vertex between them: cut to its midpoint.
        if (lower.point && upper.point) {
            // The cut point joins each range before the clean-up and orientation run: on the range alone they
            // see another polygon, which may wind the other way, and a piece reversed before the point is
            // appended crosses itself.
            Point s((lower.point->x + upper.point->x) / 2, (lower.point->y + upper.point->y) / 2);
            std::vector<Point> lowerPoints = pointsInRange(i, upper.index);
            lowerPoints.push_back(s);
            lowerPoly.emplace(std::move(lowerPoints));
            std::vector<Point> upperPoints = pointsInRange(lower.index, i);
            upperPoints.push_back(s);
            upperPoly.emplace(std::move(upperPoints));
        }
    } else {
        // Cut to the nearest vertex between the hits that the diagonal can reach.
        int closestIndex = closestVisibleVertex(i, lower.index, upper.index);
        if (closestIndex >= 0) {
            lowerPoly = polyFromRange(i, closestIndex);
            upperPoly = polyFromRange(closestIndex, i);
        }
    }
}

void PolyDecompBayazit::findEdgeHits(int i, EdgeHit& lower, EdgeHit& upper) const
{
    int n = size();
    double lowerDist = kMaxDistance, upperDist = kMaxDistance;
    for (int j = 0; j < n; ++j) {
        if (left(at(i - 1), at(i), at(j)) && rightOn(at(i - 1), at(i), at(j - 1))) {
            std::optional<Point> p = getIntersection(at(i - 1), at(i), at(j), at(j - 1));
            if (p && right(at(i + 1), at(i), *p)) {
                double d = sqdist(*p, at(i));
                if (d < lowerDist) {
                    lowerDist = d;
                    lower.point = p;
                    lower.index = j;
                }
            }
        }
        if (left(at(i + 1), at(i), at(j + 1)) && rightOn(at(i + 1), at(i), at(j))) {
            std::optional<Point> p = getIntersection(at(i + 1), at(i), at(j), at(j + 1));
            if (p && left(at(i - 1), at(i), *p)) {
                double d = sqdist(*p, at(i));
                if (d < upperDist) {
                    upperDist = d;
                    upper.point = p;
                    upper.index = j;
                }
            }
        }
    }
}

int PolyDecompBayazit::closestVisibleVertex(int i, int lowerIndex, int upperIndex) const
{
    int n = size();
    if (lowerIndex > upperIndex) {
        upperIndex += n;
    }
    double closestDist = kMaxDistance;
    int closestIndex = -1;
    for (int j = lowerIndex; j <= upperIndex; ++j) {
        if (leftOn(at(i - 1), at(i), at(j)) && rightOn(at(i + 1), at(i), at(j))) {
            double d = sqdist(at(j), at(i));
            if (d < closestDist && canSee(i, j % n)) {
                closestDist = d;
                closestIndex = j % n;
            }
        }
    }
    return closestIndex;
}

// Ear clipping, the fallback for outlines the cut search cannot handle: each step removes one corner, so it
// ends after at most n steps. A corner is an ear when it turns left, no other point lies in its triangle and
// the diagonal that cuts it off meets no other edge (which matters where the outline touches itself).
void PolyDecompBayazit::triangulate(const PieceCallback& callback) const
{
    std::vector<Point> ring = points;
    while (ring.size() > 3) {
        int m = static_cast<int>(ring.size());
        int ear = -1;
        for (int k = 0; k < m && ear < 0; ++k) {
            const Point& a = ring[(k + m - 1) % m];
            const Point& b = ring[k];
            const Point& c = ring[(k + 1) % m];
            if (!left(a, b, c)) {
                continue;
            }
            bool empty = true;
            for (int q = 0; q < m && empty; ++q) {
                const Point& p = ring[q];
                if (p == a || p == b || p == c) {
                    continue;
                }
                empty = !(leftOn(a, b, p) && leftOn(b, c, p) && leftOn(c, a, p));
            }
            if (empty && diagonalClear(ring, a, c)) {
                ear = k;
            }
        }
        if (ear < 0) {
            // No ear: the outline crosses itself and has no consistent inside. Drop its flattest corner
            // unreported so that the loop still ends.
            double flattest = kMaxDistance;
            ear = 0;
            for (int k = 0; k < m; ++k) {
                double a = std::abs(area(ring[(k + m - 1) % m], ring[k], ring[(k + 1) % m]));
                if (a < flattest) {
                    flattest = a;
                    ear = k;
                }
            }
        } else {
            reportTriangle(ring[(ear + m - 1) % m], ring[ear], ring[(ear + 1) % m], callback);
        }
        ring.erase(ring.begin() + ear);
    }
    if (ring.size() == 3 && left(ring[0], ring[1], ring[2])) {
        reportTriangle(ring[0], ring[1], ring[2], callback);
    }
}

} // namespace kestrum
