/*
 * Holds a tile's placement values and builds its matrix from them afresh at each call, so setters
 * have no cache to drop.
 */
#include "platform/display/Tile.h"

#include <cmath>
#include <numbers>

namespace kestrum::display {

Tile::Tile(int id, double x, double y, double scaleX, double scaleY, double rotation, double originX, double originY)
    : id_(id), x_(x), y_(y), scaleX_(scaleX), scaleY_(scaleY), rotation_(rotation), originX_(originX), originY_(originY)
{
}

Tile::~Tile() = default;

Matrix Tile::matrix() const
{
    if (scaleX_ == 1.0 && scaleY_ == 1.0 && rotation_ == 0.0 && originX_ == 0.0 && originY_ == 0.0) {
        // Placed only (most tiles): the same matrix as the general steps give.
        return Matrix(1, 0, 0, 1, x_, y_);
    }
    // The order matters: the origin goes to 0,0 first so that scaling and turning leave it in
    // place. With origin 10,0, scale 2 and position 100,50, the origin lands on 100,50 and the
    // tile's corner on 80,50.
    Matrix m(1, 0, 0, 1, -originX_, -originY_);
    m.scale(scaleX_, scaleY_);
    if (rotation_ != 0.0) {
        m.rotate(rotation_ * std::numbers::pi / 180.0);
    }
    m.translate(x_, y_);
    return m;
}

} // namespace kestrum::display
