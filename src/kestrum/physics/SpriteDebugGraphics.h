// The physics debug view's drawing surface: the vector graphics of one display sprite (the engine's debug
// layer). Lifetime: owned by the engine next to its debug drawer; it borrows the sprite, which the engine's
// root owns for the engine's whole life.
#pragma once

#include "physics/dynamics/RbDebugGraphics.h"

namespace kestrum {

namespace display {
class Sprite;
}

class SpriteDebugGraphics : public physics::RbDebugGraphics {
public:
    explicit SpriteDebugGraphics(display::Sprite* sprite) : sprite_(sprite) {}

    /// The sprite drawn into.
    display::Sprite* sprite() const { return sprite_; }

    void clear() override;
    void lineStyle(double thickness, int32_t color, double alpha) override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void beginFill(int32_t color, double alpha) override;
    void endFill() override;
    void drawCircle(double x, double y, double radius) override;

private:
    display::Sprite* sprite_;
};

} // namespace kestrum
