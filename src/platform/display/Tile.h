// One tile of a tile map: a tileset rectangle placed with position, scale, rotation, origin and alpha.
// Lifetime: owned by its TileContainer (a tile group or a tile map); the parent pointer is non-owning.
#pragma once

#include "platform/display/Matrix.h"
#include "platform/display/Tileset.h"

namespace kestrum::display {

class TileContainer;

class Tile {
public:
    explicit Tile(int id = 0, double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0,
                  double originX = 0, double originY = 0);
    virtual ~Tile();

    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double value) { x_ = value; }
    void setY(double value) { y_ = value; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double value) { scaleX_ = value; }
    void setScaleY(double value) { scaleY_ = value; }
    /// Degrees, clockwise.
    double rotation() const { return rotation_; }
    void setRotation(double degrees) { rotation_ = degrees; }
    /// The point of the tile (its own pixels) that sits at x, y and that it turns and scales about.
    double originX() const { return originX_; }
    double originY() const { return originY_; }
    void setOriginX(double value) { originX_ = value; }
    void setOriginY(double value) { originY_ = value; }
    double alpha() const { return alpha_; }
    void setAlpha(double value) { alpha_ = value; }
    bool visible() const { return visible_; }
    void setVisible(bool value) { visible_ = value; }
    /// A tileset of its own (null: the tile map's).
    const TilesetPtr& tileset() const { return tileset_; }
    void setTileset(TilesetPtr tileset) { tileset_ = std::move(tileset); }

    TileContainer* parent() const { return parent_; }
    /// This tile as a group of tiles, or null (cheaper than a cast on the render path).
    virtual const TileContainer* asContainer() const { return nullptr; }
    /// The transform into the parent's space.
    Matrix matrix() const;

private:
    friend class TileContainer;
    int id_;
    double x_, y_, scaleX_, scaleY_, rotation_, originX_, originY_;
    double alpha_ = 1.0;
    bool visible_ = true;
    TilesetPtr tileset_;
    TileContainer* parent_ = nullptr;
};

} // namespace kestrum::display
