// Turns shape records and point lists into physics shapes, converting pixels (origin top-left, y down) to
// physics units relative to the frame's centre. Static operations only; every call returns new objects.
#pragma once

#include "physics/common/RbVec2.h"
#include "platform/display/Point.h"

#include <map>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrum {

namespace physics {
class RbCircleShape;
class RbEdgeShape;
class RbPolygonShape;
class RbShape;
} // namespace physics
class ZrbPoint;
template <class T> class ZrbRecordList;

/// The closed outline of a terrain wireframe: its edges and extent in physics units.
struct EdgeChain {
    std::vector<std::shared_ptr<physics::RbEdgeShape>> edges;
    double width = 0;
    double height = 0;
};

class ShapeReader {
public:
    /// A circle of radius `r` whose bounding square's top-left is (x, y), centred on a W x H frame (pixels).
    static std::shared_ptr<physics::RbCircleShape> createCircle(double r, double x, double y, double W = -1,
                                                                double H = -1);
    /// For "ZrbPolygon" and "ZrbPolyRegion" one convex polygon centred on a W x H frame; null otherwise, and null for
    /// fewer than 2 points or two neighbours in one place (no body takes such a polygon).
    static std::shared_ptr<physics::RbPolygonShape>
    createPolygon(std::string_view type, const std::vector<display::Point>& points, int W = 0, int H = 0);
    /// The closed edge chain of a "ZrbWireframe" outline (sizes are not used).
    static EdgeChain createEdgeChain(const std::vector<display::Point>& points);
    /// One point per record, in order.
    static std::vector<display::Point> readPoints(ZrbRecordList<ZrbPoint>& list);
    static display::Point readPoint(const ZrbPoint& point);
    /// True when the first non-zero turn of the list is not clockwise in the physics frame.
    static bool CheckVertexDirection(const std::vector<physics::RbVec2>& vertices);
    /// True when already right; otherwise reverses the list in place and returns false.
    static bool EnsureCorrectVertexDirection(std::vector<physics::RbVec2>& vertices);
    static void ReverseVertices(std::vector<physics::RbVec2>& vertices);
    /// Extent in x (y): the largest coordinate, at least 0, minus the smallest (10000000 at most).
    static double getWidth(const std::vector<physics::RbVec2>& vertices);
    static double getHeight(const std::vector<physics::RbVec2>& vertices);
};

} // namespace kestrum
