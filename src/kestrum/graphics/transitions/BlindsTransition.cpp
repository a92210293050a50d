/*
 * Covers the screen with equal bands whose shared width is tweened. The constructor picks the
 * start and end widths from the direction, `start` adds the shape and launches the tween on
 * `blindWidth`, and `draw` repaints the bands from the current value.
 */
#include "kestrum/graphics/transitions/BlindsTransition.h"

#include "platform/display/Shape.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

BlindsTransition::BlindsTransition(const std::string& dir, double d, int count, int c)
    : Transition(d), color(c), numBlinds(count)
{
    direction = dir;
    // Only one end of the tween is set here; the other keeps its default 0. That makes "in" shrink
    // from a full slot and "out" grow to one.
    if (dir == IN) {
        beginBlindWidth = slotWidth();
    } else if (dir == OUT) {
        endBlindWidth = slotWidth();
    } else {
        rt::trace("Invalid transition direction: " + dir);
        complete = true;
    }
}

double BlindsTransition::slotWidth() const
{
    // No blinds draw no band; the slot width must not become infinite or NaN on the way.
    return numBlinds > 0 ? screenW() / numBlinds : 0;
}

void BlindsTransition::start()
{
    active = true;
    blindRect = display::Rectangle(0, 0, beginBlindWidth, screenH());
    blindWidth = beginBlindWidth;
    display::Shape* rect = addShape();
    // Entering, the screen is covered from the first frame, before the first draw.
    if (direction == IN) {
        colorScreen(rect->graphics(), color);
    }
    standardTween(*this,
                  {{"blindWidth", [this] { return blindWidth; }, [this](double v) { blindWidth = v; }, endBlindWidth}});
}

void BlindsTransition::draw(display::Graphics*)
{
    display::Shape* rect = shape();
    // Without a shape there is nothing to paint on, so the frame is skipped.
    if (!rect) {
        return;
    }
    display::Graphics& graphics = rect->graphics();
    graphics.clear();
    graphics.beginFill(static_cast<uint32_t>(color));
    blindRect.x = 0;
    blindRect.width = blindWidth;
    if (direction == IN) {
        // Entering bands keep to the right edge of their slots: with 64-pixel slots and width 16,
        // the first starts at 48. Leaving bands grow from the left edge.
        blindRect.x += slotWidth() - blindWidth;
    }
    for (int i = 0; i < numBlinds; ++i) {
        graphics.drawRect(blindRect.x, blindRect.y, blindRect.width, blindRect.height);
        blindRect.x += slotWidth();
    }
    graphics.endFill();
}

void BlindsTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
