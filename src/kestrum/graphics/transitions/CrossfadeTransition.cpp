/*
 * Copies the old picture into a bitmap, shows it on a full-screen rectangle and tweens that
 * rectangle's alpha to 0. No per-frame redraw is needed, as the tween acts on the shape itself.
 */
#include "kestrum/graphics/transitions/CrossfadeTransition.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"

namespace kestrum {

CrossfadeTransition::CrossfadeTransition(display::DisplayObject* img, double d) : Transition(d)
{
    if (img) {
        oldImg = img->handle();
    }
}

void CrossfadeTransition::start()
{
    active = true;
    bitmap = screenBitmap();
    // The handle is resolved only now; if it yields no object, nothing is drawn into the bitmap.
    if (auto* source = oldImg.as<display::DisplayObject>()) {
        bitmap->draw(*source);
    }
    display::Shape* rect = addShape();
    rect->graphics().beginBitmapFill(bitmap);
    rect->graphics().drawRect(0, 0, screenW(), screenH());
    rect->graphics().endFill();
    standardTween(*rect, {{"alpha", [rect] { return rect->alpha(); }, [rect](double v) { rect->setAlpha(v); }, 0}});
}

void CrossfadeTransition::cleanup()
{
    oldImg = rt::ObjectHandle();
    bitmap = nullptr;
    removeShape();
}

} // namespace kestrum
