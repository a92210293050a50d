// A terrain region of a scene: an invisible, solid, static piece of ground made of convex pieces or a circle,
// with a fill colour that is stored for whoever asks (com.kestrum.models.Terrain). It exists while the
// rigid-body world runs; bodies that touch it see terrain in their collision records.
// Lifetime: owned by the engine (its terrain-region table) until removed or the scene ends; its body belongs to
// the physics world.
#pragma once

#include "kestrum/models/actor/Actor.h"

namespace kestrum {

using ShapeList = std::vector<std::shared_ptr<physics::RbShape>>;

class Terrain : public Actor {
public:
    /// The identifier of a terrain region the engine has not numbered yet.
    static constexpr int32_t UNSET_ID = -1;

    /// The empty terrain of reflective creation.
    Terrain();
    /// A static body of `shapes` (physics units) in group `groupID` at (x, y); the engine places it afterwards.
    /// A polygon terrain whose pieces are not all polygons throws "Invalid Cast".
    Terrain(Engine* engine, double x, double y, const ShapeList& shapes, int32_t groupID, int32_t fillColor = 0);
    ~Terrain() override;

    /// Centres the terrain on `actor`'s box (nothing for null).
    void follow(Actor* actor) override;
    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    /// Places the terrain's top-left corner at (x, y).
    void setLocation(double x, double y) override;
    int32_t getFillColor() const { return fillColor; }
    /// Resizes the terrain to one box (or circle) of `width` x `height` pixels, keeping its top-left corner.
    /// The new piece is as solid as the old ones.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    std::string toString() const override { return "Terrain"; }

    bool isCircle = false;
    int32_t fillColor = 0;
    std::shared_ptr<physics::RbShape> copy;
    double originalWidth = 0;
    double originalHeight = 0;
    double regionWidth = 0;
    double regionHeight = 0;

private:
    /// The material of every piece: solid, friction 1, density 0.1, no bounce, the terrain's group.
    physics::RbFixtureDef pieceMaterial();
};

} // namespace kestrum
