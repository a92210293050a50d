#include "kestrum/graphics/transitions/FadeOutTransition.h"

#include "platform/display/Shape.h"

namespace kestrum {

FadeOutTransition::FadeOutTransition(double d, int c) : Transition(d), color(c) {}

void FadeOutTransition::start()
{
    active = true;
    display::Shape* rect = addShape();
    rect->setAlpha(0);
    // Four pixels larger than the screen, so no edge of the scene shows when the screen is scaled.
    rect->graphics().beginFill(static_cast<uint32_t>(color));
    rect->graphics().drawRect(0, 0, screenW() + 4, screenH() + 4);
    rect->graphics().endFill();
    standardTween(*rect, {{"alpha", [rect] { return rect->alpha(); }, [rect](double v) { rect->setAlpha(v); }, 1}});
}

void FadeOutTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
