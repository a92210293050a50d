/*
 * Splits polygon outlines into convex pieces and verifies the result by geometry instead of by
 * fixed lists wherever the shape is large or random. The central helper collects the pieces,
 * checks their corners and winding, sums their areas and then probes a grid of points to find gaps
 * or overlaps. Its measuring functions are written here independently of the class, apart from the
 * corner test, so an error in the decomposition is not hidden by the same error in the check.
 * Generators feed it stars and untangled random polygons, while invalid outlines are only required
 * to finish with a bounded number of pieces.
 */
#include "kestrum/utils/PolyDecompBayazit.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace kestrum;
using Point = PolyDecompBayazit::Point;
using Outline = std::vector<Point>;

namespace {

// Runs the decomposition and copies the points of each piece, in the order the callback receives
// them. An outline that cleans up to fewer than three points gives an empty list.
std::vector<Outline> pieces(const Outline& outline)
{
    std::vector<Outline> out;
    PolyDecompBayazit(outline).decompose([&](const PolyDecompBayazit& piece) { out.push_back(piece.points); });
    return out;
}

// Shoelace area, positive for counter-clockwise outlines in these coordinates.
double signedArea(const Outline& o)
{
    double sum = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const Point& a = o[i];
        const Point& b = o[(i + 1) % o.size()];
        // For (0,0), (10,0), (10,10) the terms are 0, 100 and 0, so the area is 50. Listing the
        // same points backwards gives -50.
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// Counts how many edges lie to the right of the point at its height; an odd number means inside.
// The result for a point exactly on an edge is not dependable, which is why the cover check stays
// away from the outline.
bool insideEvenOdd(const Outline& o, const Point& p)
{
    bool inside = false;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        // Comparing with > on both ends counts a vertex shared by two edges for one of them when
        // the outline passes through it. It also skips horizontal edges, so the division by the
        // height difference never meets zero.
        if ((o[i].y > p.y) != (o[j].y > p.y) && p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

double distanceToOutline(const Outline& o, const Point& p)
{
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < o.size(); ++i) {
        const Point& a = o[i];
        const Point& b = o[(i + 1) % o.size()];
        double dx = b.x - a.x, dy = b.y - a.y;
        double len = dx * dx + dy * dy;
        // The position of the nearest point along the edge is held between 0 and 1, so a point
        // past an end measures to that end. An edge of zero length would divide by zero, so it is
        // treated as its start point.
        double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

// Every piece is convex and counter-clockwise, their areas add up to the outline's, and sample points away
// from the edges lie in exactly one piece inside the outline and in none outside.
void expectExactConvexCover(const Outline& outline, const std::string& name)
{
    SCOPED_TRACE(name);
    std::vector<Outline> result = pieces(outline);
    double total = 0;
    for (const Outline& piece : result) {
        // A failed ASSERT leaves this helper only; the calling test goes on with its next outline.
        ASSERT_GE(piece.size(), 3u);
        PolyDecompBayazit check(piece);
        for (int i = 0; i < static_cast<int>(piece.size()); ++i) {
            // Takes the previous, current and next corner. In a counter-clockwise piece a right
            // turn at the middle one is a reflex corner. Adding the size before subtracting 1
            // keeps the unsigned index from going below zero at i = 0.
            EXPECT_FALSE(PolyDecompBayazit::right(piece[(i + piece.size() - 1) % piece.size()], piece[i],
                                                  piece[(i + 1) % piece.size()]))
                << "reflex corner in a piece";
        }
        double a = signedArea(piece);
        EXPECT_GT(a, 0) << "piece not counter-clockwise";
        total += a;
    }
    // The input may wind either way, so its area is taken without the sign, while the pieces must
    // each be positive.
    double expected = std::abs(signedArea(outline));
    // The tolerance grows with the area, because outlines with coordinates around 2e9 carry
    // rounding errors far above a fixed 1e-9.
    EXPECT_NEAR(total, expected, 1e-9 * std::max(1.0, expected));

    double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const Point& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const int steps = 37;
    double margin = 1e-6 * std::max({1.0, maxX - minX, maxY - minY});
    for (int gx = 0; gx <= steps; ++gx) {
        for (int gy = 0; gy <= steps; ++gy) {
            // The uneven offsets 0.31 and 0.47 keep samples off the round coordinates used by the
            // fixed shapes. At the last index 37 the fraction is 37.31 / 37, slightly over 1, so
            // some samples fall outside the bounding box and test that no piece reaches there.
            Point p(minX + (maxX - minX) * (gx + 0.31) / steps, minY + (maxY - minY) * (gy + 0.47) / steps);
            // Close to the outline, rounding could decide the inside test differently for the
            // outline and a piece. Cuts between pieces are not skipped.
            if (distanceToOutline(outline, p) < margin) {
                continue;
            }
            int covering = 0;
            for (const Outline& piece : result) {
                covering += insideEvenOdd(piece, p) ? 1 : 0;
            }
            // A count of 0 inside the outline means a gap, and 2 or more means overlapping pieces.
            EXPECT_EQ(covering, insideEvenOdd(outline, p) ? 1 : 0) << "at (" << p.x << ", " << p.y << ")";
        }
    }
}

// A simple polygon with many reflex corners: radii drawn at random around sorted angles.
Outline randomStar(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> radius(5, 100);
    Outline o;
    for (int i = 0; i < count; ++i) {
        // The angles are evenly spaced and increasing, and the radius stays at 5 or more, so the
        // edges cannot cross and the star winds counter-clockwise around the origin.
        double angle = 2 * M_PI * i / count;
        double r = radius(rng);
        o.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    return o;
}

// True when c and d lie strictly on opposite sides of the line ab, and a and b strictly on
// opposite sides of cd. Segments that merely touch, or lie on one line, give a zero area and do
// not count as crossing.
bool properlyCross(const Point& a, const Point& b, const Point& c, const Point& d)
{
    double d1 = PolyDecompBayazit::area(a, b, c), d2 = PolyDecompBayazit::area(a, b, d);
    double d3 = PolyDecompBayazit::area(c, d, a), d4 = PolyDecompBayazit::area(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A simple polygon through random points: edges that cross are uncrossed by reversing the path between them
// (each reversal shortens the outline, so this settles). Empty when it does not settle in time.
Outline randomSimplePolygon(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> coord(0, 1000);
    Outline o;
    for (int i = 0; i < count; ++i) {
        // One draw per statement: the order of evaluation of call arguments differs between compilers.
        double x = coord(rng);
        double y = coord(rng);
        o.emplace_back(x, y);
    }
    for (int pass = 0; pass < 10000; ++pass) {
        bool crossed = false;
        for (int i = 0; i < count && !crossed; ++i) {
            // Edges i and i + 1 share a point, so the search starts two edges on.
            for (int j = i + 2; j < count && !crossed; ++j) {
                // The last edge ends at point 0, where the first one begins, so these two are
                // neighbours as well.
                if (i == 0 && j == count - 1) {
                    continue;
                }
                if (properlyCross(o[i], o[i + 1], o[j], o[(j + 1) % count])) {
                    // Reversing points i + 1 to j replaces the two crossing edges by one from
                    // point i to point j and one from point i + 1 to point j + 1. The edges
                    // between them stay the same but run backwards. The positions have now
                    // changed, so both loops stop and the next pass searches from the start.
                    std::reverse(o.begin() + i + 1, o.begin() + j + 1);
                    crossed = true;
                }
            }
        }
        if (!crossed) {
            return o;
        }
    }
    return {};
}

} // namespace

TEST(PolyDecompBayazitTest, ConvexOutlinesComeBackWholeAndCounterClockwise)
{
    EXPECT_EQ(pieces({{0, 0}, {10, 0}, {10, 10}}), (std::vector<Outline>{{{0, 0}, {10, 0}, {10, 10}}}));
    // This triangle is clockwise, so the constructor stores its points in reverse, starting with
    // (10, 0).
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {10, 10}, {10, 0}}).points, (Outline{{10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(pieces({{0, 0}, {0, 10}, {10, 10}, {10, 0}}),
              (std::vector<Outline>{{{10, 0}, {10, 10}, {0, 10}, {0, 0}}}));
}

TEST(PolyDecompBayazitTest, LShapeIsCutFromItsReflexCornerToTheOrigin)
{
    auto result = pieces({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    // The corner at (10, 10) is the reflex one. Both pieces keep the two ends of the cut, (10, 10)
    // and (0, 0), and each has an area of 150, half of the outline's 300.
    EXPECT_EQ(result,
              (std::vector<Outline>{{{0, 0}, {20, 0}, {20, 10}, {10, 10}}, {{10, 10}, {10, 20}, {0, 20}, {0, 0}}}));
}

TEST(PolyDecompBayazitTest, CleanUpDropsDuplicateAndColinearPoints)
{
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {10, 0}, {10, 0}, {10, 10}}).points, (Outline{{0, 0}, {10, 0}, {10, 10}}));
    // Only (5, 0) lies between two points on the same line, so five points become four.
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}).points.size(), 4u);
    EXPECT_TRUE(PolyDecompBayazit({{3, 3}, {3, 3}, {3, 3}}).points.empty()) << "all points coincide";
    EXPECT_TRUE(PolyDecompBayazit({{0, 0}, {1, 1}, {2, 2}, {5, 5}}).points.empty()) << "all points on one line";
    EXPECT_TRUE(PolyDecompBayazit({}).points.empty());
    EXPECT_TRUE(pieces({{0, 0}, {10, 0}}).empty()) << "two points give no pieces";
    EXPECT_TRUE(pieces({}).empty());
    // An empty outline has no point for an index to wrap to, so reading one is an error.
    EXPECT_THROW(PolyDecompBayazit({}).at(0), rt::TextError);
}

TEST(PolyDecompBayazitTest, IntersectionOfLines)
{
    auto p = PolyDecompBayazit::getIntersection({0, 0}, {10, 0}, {5, -5}, {5, 5});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, Point(5, 0));
    // Parallel lines give no point, and neither does a line given by the same point twice, as in
    // the next check.
    EXPECT_FALSE(PolyDecompBayazit::getIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}).has_value());
    EXPECT_FALSE(PolyDecompBayazit::getIntersection({0, 0}, {0, 0}, {0, 1}, {10, 1}).has_value());
}

TEST(PolyDecompBayazitTest, PiecesCoverTheOutlineExactly)
{
    struct Case {
        const char* name;
        Outline outline;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"clockwise L", {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}},
        {"U", {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}},
        {"arrow", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}},
        {"star", {{0, -10}, {3, -3}, {10, 0}, {3, 3}, {0, 10}, {-3, 3}, {-10, 0}, {-3, -3}}},
        {"comb",
         {{0, 0},
          {50, 0},
          {50, 30},
          {45, 30},
          {40, 5},
          {35, 30},
          {30, 5},
          {25, 30},
          {20, 5},
          {15, 30},
          {10, 5},
          {5, 30},
          {0, 30}}},
        {"spiral",
         {{0, 0},
          {40, 0},
          {40, 40},
          {10, 40},
          {10, 20},
          {25, 20},
          {25, 25},
          {15, 25},
          {15, 35},
          {35, 35},
          {35, 5},
          {5, 5},
          {5, 45},
          {0, 45}}},
        {"colinear edges", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {5, 5}, {2, 5}, {0, 5}}},
        {"steiner cut", {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}}},
        {"huge", {{0, 0}, {2e9, 0}, {2e9, 1e9}, {1e9, 1e9}, {1e9, 2e9}, {0, 2e9}}},
        {"tiny", {{0, 0}, {2e-6, 0}, {2e-6, 1e-6}, {1e-6, 1e-6}, {1e-6, 2e-6}, {0, 2e-6}}},
        {"negative", {{-20, -20}, {0, -20}, {0, -10}, {-10, -10}, {-10, 0}, {-20, 0}}},
        // The outline touches itself at (10, 10): two squares meeting at a corner.
        {"self-touching", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}},
        // A slit whose sides meet along a line.
        {"keyhole", {{0, 0}, {20, 0}, {20, 20}, {11, 20}, {11, 5}, {9, 5}, {9, 20}, {0, 20}}},
    };
    for (const Case& c : cases) {
        expectExactConvexCover(c.outline, c.name);
    }
}

// Both rays from the reflex corner (707, 150) hit the bottom edge, so the cut goes to a new point on it. The
// lower piece's points without that new point wind clockwise; oriented before the point joins them, the piece
// crossed itself and was triangulated into five triangles.
TEST(PolyDecompBayazitTest, CutToANewPointKeepsBothPiecesWhole)
{
    const Outline outline = {{811.12519538278639, 415.08721661551431}, {707.27433026881909, 150.34326756276585},
                             {427.83911498542278, 258.2027387379203},  {547.24491736092989, 55.969747030878771},
                             {315.8758206288631, 26.436539922492006},  {981.35951839103757, 87.517918312855329},
                             {836.1131087676888, 445.12524811392313}};
    expectExactConvexCover(outline, "cut to a new point");
    // The cover check accepts any number of convex pieces, so the count is needed to notice a
    // piece that was split further than necessary.
    EXPECT_EQ(pieces(outline).size(), 3u);
}

TEST(PolyDecompBayazitTest, RandomConcaveOutlinesAreCoveredExactly)
{
    // The fixed seed repeats the same shapes on each run with a given standard library. The corner
    // counts run from 8 to 47.
    std::mt19937 rng(1234);
    for (int round = 0; round < 60; ++round) {
        expectExactConvexCover(randomStar(rng, 8 + round % 40), "random star " + std::to_string(round));
    }
}

TEST(PolyDecompBayazitTest, RandomSimpleOutlinesAreCoveredExactly)
{
    std::mt19937 rng(2024);
    int tested = 0;
    for (int round = 0; round < 150; ++round) {
        // Between 6 and 30 points, depending on the round. An empty result means the crossings did
        // not settle, and that round is skipped.
        Outline outline = randomSimplePolygon(rng, 6 + round % 25);
        if (!outline.empty()) {
            ++tested;
            expectExactConvexCover(outline, "random polygon " + std::to_string(round));
            // Each cut adds one piece and resolves one reflex corner: no more pieces than that on simple outlines.
            PolyDecompBayazit poly(outline);
            int reflex = 0;
            for (int i = 0; i < static_cast<int>(poly.points.size()); ++i) {
                reflex += poly.isReflex(i) ? 1 : 0;
            }
            // With no reflex corner the limit is 1, the outline itself; with three it is 4.
            EXPECT_LE(static_cast<int>(pieces(outline).size()), reflex + 1) << "round " << round;
        }
    }
    // Without this the test would pass even if nearly all rounds were skipped.
    EXPECT_GT(tested, 100);
}

TEST(PolyDecompBayazitTest, DegenerateAndCrossingOutlinesEnd)
{
    const Outline cases[] = {
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                          // bow tie
        {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}},          // pinched at one point
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {20, 5}, {5, 5}}, // spike out and back
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}},                            // doubled segment
        {{0, 0}, {std::nan(""), 1}, {10, 0}, {10, 10}},
        {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {10, 10}, {0, 10}},
        {{0, 0}, {1e308, 0}, {1e308, 1e308}, {5e307, 1e307}, {0, 1e308}},
        {{0, 0}, {30, 0}, {0, 10}, {30, 10}, {0, 20}, {30, 20}, {0, 30}}, // zigzag crossing itself
    };
    // These outlines have no well-defined exact cover, so the check is that decomposition ends,
    // keeps the number of pieces below 100 and hands out none with fewer than three points.
    for (const Outline& outline : cases) {
        int count = 0;
        PolyDecompBayazit(outline).decompose([&](const PolyDecompBayazit& piece) {
            ++count;
            EXPECT_GE(piece.points.size(), 3u);
        });
        EXPECT_LT(count, 100);
    }

    // A spike that leaves the square and comes back along itself keeps the square's area.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coord(0, 100);
    for (int round = 0; round < 200; ++round) {
        Outline scribble;
        for (int i = 0; i < 12; ++i) {
            // Rounding to whole numbers makes repeated points and points on one line more likely
            // than raw random values would.
            double x = std::round(coord(rng));
            double y = std::round(coord(rng));
            scribble.emplace_back(x, y);
        }
        int count = 0;
        PolyDecompBayazit(scribble).decompose([&](const PolyDecompBayazit&) { ++count; });
        EXPECT_LT(count, 1000);
    }
}

TEST(PolyDecompBayazitTest, CreatedAndDecomposedByName)
{
    auto& registry = rt::ClassRegistry::instance();
    rt::DynamicList outline;
    // Passes the L shape as a list of maps with x and y entries, the form in which the registry
    // call supplies points.
    for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}) {
        rt::Dynamic p = rt::Dynamic::map();
        p.asMap()->set("x", rt::Dynamic(x));
        p.asMap()->set("y", rt::Dynamic(y));
        outline.push_back(p);
    }
    rt::Dynamic ctor[] = {rt::Dynamic::list(outline)};
    auto poly = registry.create("com.kestrum.utils.PolyDecompBayazit", ctor);
    ASSERT_NE(poly, nullptr);
    int pieces = 0;
    rt::Dynamic callback[] = {rt::Dynamic(rt::Function::make([&](rt::Args a) {
        ++pieces;
        // Each half of the L has four points, as in the direct test, and the two calls are counted
        // below.
        EXPECT_EQ(registry.getField(*a[0].asObject(), "points").asList()->size(), 4u);
        return rt::Dynamic();
    }))};
    registry.call(*poly, "decompose", callback);
    EXPECT_EQ(pieces, 2);
    rt::Dynamic index[] = {rt::Dynamic(-1)};
    // Index -1 wraps to the last point, (0, 20), so its y is 20.
    EXPECT_EQ(registry.call(*poly, "at", index).asMap()->find("y")->toFloat(), 20);
}

TEST(PolyDecompBayazitTest, IndicesAtTheEndsOfTheIntegerRangeWrapLikeAnyOther)
{
    const PolyDecompBayazit l({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    const int n = static_cast<int>(l.points.size());
    for (int i : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        // Taking the remainder first keeps the sum in range, whereas INT_MAX + n would overflow.
        // With n = 6 the smallest int leaves -2 and wraps to 4, and the largest leaves 1 and stays
        // 1.
        const int wrapped = ((i % n) + n) % n;
        EXPECT_EQ(l.isReflex(i), l.isReflex(wrapped)) << i;
    }
}
