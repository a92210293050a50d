// The vector-graphics surface the physics debug view draws into (a display sprite's graphics, put
// behind this interface so that the physics never depends on the display). Borrowed by the drawer.
#pragma once

#include <cstdint>

namespace kestrum::physics {

class RbDebugGraphics {
public:
    virtual ~RbDebugGraphics() = default;
    /// Removes everything drawn so far.
    virtual void clear() = 0;
    /// Line thickness in pixels, colour as packed 0xRRGGBB, alpha 0 to 1.
    virtual void lineStyle(double thickness, int32_t color, double alpha) = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void beginFill(int32_t color, double alpha) = 0;
    virtual void endFill() = 0;
    virtual void drawCircle(double x, double y, double radius) = 0;
};

} // namespace kestrum::physics
