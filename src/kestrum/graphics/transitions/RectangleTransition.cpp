/*
 * Tweens the size of a centred rectangle and repaints one shape from it. The constructor sets the
 * begin and end sizes from the direction, start() makes the bitmap and shape and begins the tween,
 * and draw() lays the current scene over the colour inside the rectangle.
 */
#include "kestrum/graphics/transitions/RectangleTransition.h"

#include "platform/display/Shape.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

RectangleTransition::RectangleTransition(const std::string& dir, double d, int c) : Transition(d), color(c)
{
    direction = dir;
    const int w = static_cast<int>(screenW());
    const int h = static_cast<int>(screenH());
    if (dir == IN) {
        endWidth = w;
        endHeight = h;
    } else if (dir == OUT) {
        beginWidth = w;
        beginHeight = h;
    } else {
        rt::trace("Invalid transition direction: " + dir);
        complete = true;
    }
}

void RectangleTransition::start()
{
    active = true;
    width = beginWidth;
    height = beginHeight;
    rectangleImg = screenBitmap();
    display::Shape* rect = addShape();
    // An "in" wipe begins at size zero, so the colour must cover the screen before the first
    // draw(); an "out" wipe begins with the whole scene showing.
    if (direction == IN) {
        colorScreen(rect->graphics(), color);
    }
    standardTween(*this, {{"width", [this] { return width; }, [this](double v) { width = static_cast<int>(v); },
                           static_cast<double>(endWidth)},
                          {"height", [this] { return height; }, [this](double v) { height = static_cast<int>(v); },
                           static_cast<double>(endHeight)}});
}

void RectangleTransition::draw(display::Graphics*)
{
    display::Shape* rect = shape();
    if (!rect) {
        return;
    }
    display::Graphics& graphics = rect->graphics();
    graphics.clear();
    colorScreen(graphics, color);
    captureScene(*rectangleImg);
    graphics.beginBitmapFill(rectangleImg);
    // Half the leftover space goes on each side: at 400 by 300 on an 800 by 600 screen the corner
    // is (200, 150).
    graphics.drawRect((screenW() - width) * 0.5, (screenH() - height) * 0.5, width, height);
    graphics.endFill();
}

void RectangleTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
