// One region of a scene as read from its data file: position, shapes and, without the rigid-body world, its
// box. Lifetime: owned by the scene's region map until the scene is left; shares its shapes.
#pragma once

#include "physics/shapes/RbShape.h"
#include "platform/display/Rectangle.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrum {

using ShapeList = std::vector<std::shared_ptr<physics::RbShape>>;

class RegionDef : public rt::Object {
public:
    RegionDef() = default;
    /// `shape` becomes the first of `shapes` (null when there is none).
    RegionDef(ShapeList shapes, int32_t ID, std::string name, double x, double y, int32_t shapeID = 0,
              std::optional<display::Rectangle> simpleBounds = std::nullopt)
        : x(x), y(y), shape(shapes.empty() ? nullptr : shapes.front()), shapes(std::move(shapes)), ID(ID),
          name(std::move(name)), shapeID(shapeID), simpleBounds(simpleBounds)
    {
    }

    std::string toString() const override { return "RegionDef"; }

    double x = 0, y = 0; ///< Scene pixels.
    std::shared_ptr<physics::RbShape> shape;
    ShapeList shapes; ///< Convex pieces (physics units), or the one circle.
    int32_t ID = 0;
    std::string name;
    int32_t shapeID = 0;
    std::optional<display::Rectangle> simpleBounds; ///< The box without the rigid-body world.
};

using RegionDefPtr = std::shared_ptr<RegionDef>;

} // namespace kestrum
