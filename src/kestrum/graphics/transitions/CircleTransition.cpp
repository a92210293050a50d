/*
 * Paints the colour over the whole screen and the captured scene in a centred circle on top. The
 * constructor sets the radius range, `start` prepares the bitmap, shape and tween, and `draw`
 * captures the scene again each frame, so it keeps moving inside the circle.
 */
#include "kestrum/graphics/transitions/CircleTransition.h"

#include "kestrum/engine/Engine.h"
#include "platform/display/Shape.h"

#include <cmath>

namespace kestrum {

namespace {

double centreX()
{
    return Engine::screenWidthHalf * Engine::SCALE;
}

double centreY()
{
    return Engine::screenHeightHalf * Engine::SCALE;
}

} // namespace

CircleTransition::CircleTransition(const std::string& dir, double d, int c) : Transition(d), color(c)
{
    direction = dir;
    // Half the diagonal is the distance from centre to corner, rounded up so the full circle
    // reaches the corners: 640 x 480 gives hypot(320, 240) = 400.
    const int halfDiagonal = static_cast<int>(std::ceil(std::hypot(centreX(), centreY())));
    if (dir == IN) {
        endRadius = halfDiagonal;
    } else if (dir == OUT) {
        beginRadius = halfDiagonal;
    }
}

void CircleTransition::start()
{
    active = true;
    radius = beginRadius;
    circleImg = screenBitmap();
    display::Shape* s = addShape();
    if (direction == IN) {
        colorScreen(s->graphics(), color);
    }
    // The radius is an int, so tweened values lose their fraction.
    standardTween(*this, {{"radius", [this] { return radius; }, [this](double v) { radius = static_cast<int>(v); },
                           static_cast<double>(endRadius)}});
}

void CircleTransition::draw(display::Graphics*)
{
    display::Shape* s = shape();
    if (!s) {
        return;
    }
    display::Graphics& graphics = s->graphics();
    graphics.clear();
    colorScreen(graphics, color);
    captureScene(*circleImg);
    graphics.beginBitmapFill(circleImg);
    graphics.drawCircle(centreX(), centreY(), radius);
    graphics.endFill();
}

void CircleTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
