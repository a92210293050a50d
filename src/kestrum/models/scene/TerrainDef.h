// One terrain region of a scene as read from its data file: position in physics units, shapes, group and
// fill colour. Lifetime: owned by the scene's terrain-region map until the scene is left; shares its shapes.
#pragma once

#include "kestrum/models/scene/RegionDef.h"

namespace kestrum {

class TerrainDef : public rt::Object {
public:
    TerrainDef() = default;
    /// `shape` becomes the first of `shapes` (null when there is none).
    TerrainDef(ShapeList shapes, int32_t ID, std::string name, double x, double y, int32_t groupID = 0,
               int32_t fillColor = 0)
        : x(x), y(y), shape(shapes.empty() ? nullptr : shapes.front()), shapes(std::move(shapes)), ID(ID),
          name(std::move(name)), groupID(groupID), fillColor(fillColor)
    {
    }

    std::string toString() const override { return "TerrainDef"; }

    double x = 0, y = 0; ///< Physics units: the top-left corner of the terrain box.
    std::shared_ptr<physics::RbShape> shape;
    ShapeList shapes;
    int32_t ID = 0;
    std::string name;
    int32_t groupID = 0;
    int32_t fillColor = 0;
};

using TerrainDefPtr = std::shared_ptr<TerrainDef>;

} // namespace kestrum
