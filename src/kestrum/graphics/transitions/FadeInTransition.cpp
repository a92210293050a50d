#include "kestrum/graphics/transitions/FadeInTransition.h"

#include "platform/display/Shape.h"

namespace kestrum {

FadeInTransition::FadeInTransition(double d, int c) : Transition(d), color(c) {}

void FadeInTransition::start()
{
    active = true;
    display::Shape* rect = addShape();
    // Four pixels larger than the screen, so no edge of the scene shows when the screen is scaled.
    rect->graphics().beginFill(static_cast<uint32_t>(color));
    rect->graphics().drawRect(0, 0, screenW() + 4, screenH() + 4);
    rect->graphics().endFill();
    standardTween(*rect, {{"alpha", [rect] { return rect->alpha(); }, [rect](double v) { rect->setAlpha(v); }, 0}});
}

void FadeInTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
