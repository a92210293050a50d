/*
 * Composes two full-screen pictures through a pair of tweened matrices. start() captures the old
 * scene once; draw() captures the same sprites again on each call, draws both pictures into a
 * third bitmap and refills the shape with it. The constructor decides where the new picture starts
 * and where the old one ends.
 */
#include "kestrum/graphics/transitions/SlideTransition.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

SlideTransition::SlideTransition(display::DisplayObject* spr, display::DisplayObject* col, double d,
                                 const std::string& slideDirection)
    : Transition(d)
{
    if (spr) {
        sceneSpr = spr->handle();
    }
    if (col) {
        sceneCol = col->handle();
    }
    const double w = screenW();
    const double h = screenH();
    // The two offsets are one screen size with opposite signs, so the pictures stay edge to edge.
    // For "up" on a 600 high screen the new picture goes from -600 to 0 while the old one goes
    // from 0 to 600.
    if (slideDirection == SLIDE_UP) {
        newSceneMatrix.ty = -h;
        ty = h;
    } else if (slideDirection == SLIDE_DOWN) {
        newSceneMatrix.ty = h;
        ty = -h;
    } else if (slideDirection == SLIDE_LEFT) {
        newSceneMatrix.tx = -w;
        tx = w;
    } else if (slideDirection == SLIDE_RIGHT) {
        newSceneMatrix.tx = w;
        tx = -w;
    } else {
        rt::trace("Invalid slide direction: " + slideDirection);
        complete = true;
    }
}

void SlideTransition::start()
{
    active = true;
    oldBitmap = screenBitmap();
    // This picture is never refreshed, so the sprites must still show the old scene when start()
    // runs.
    capture(*oldBitmap, sceneCol.as<display::DisplayObject>(), sceneSpr.as<display::DisplayObject>());
    newBitmap = screenBitmap();
    drawBitmap = screenBitmap();
    display::Shape* rect = addShape();
    rect->graphics().beginBitmapFill(oldBitmap);
    rect->graphics().drawRect(0, 0, screenW(), screenH());
    rect->graphics().endFill();
    // The accessors write through pointers to this object's own matrices, which are valid only as
    // long as the object is.
    display::Matrix* o = &oldSceneMatrix;
    display::Matrix* n = &newSceneMatrix;
    standardTween(*this, {{"oldTx", [o] { return o->tx; }, [o](double v) { o->tx = v; }, tx},
                          {"oldTy", [o] { return o->ty; }, [o](double v) { o->ty = v; }, ty}});
    standardTween(*this, {{"newTx", [n] { return n->tx; }, [n](double v) { n->tx = v; }, 0},
                          {"newTy", [n] { return n->ty; }, [n](double v) { n->ty = v; }, 0}});
}

void SlideTransition::draw(display::Graphics*)
{
    display::Shape* rect = shape();
    if (!rect) {
        return;
    }
    rect->graphics().clear();
    capture(*newBitmap, sceneCol.as<display::DisplayObject>(), sceneSpr.as<display::DisplayObject>());
    // drawBitmap is not cleared between frames: the two adjoining pictures together cover the
    // pixels of the frame before.
    drawBitmap->draw(newBitmap, newSceneMatrix);
    drawBitmap->draw(oldBitmap, oldSceneMatrix);
    // The bitmap changed in place: a fresh fill makes the shape take the new pixels.
    rect->graphics().beginBitmapFill(drawBitmap);
    rect->graphics().drawRect(0, 0, screenW(), screenH());
    rect->graphics().endFill();
}

// Once the shape is removed, a late draw() finds none and returns before touching anything.
void SlideTransition::cleanup()
{
    sceneSpr = rt::ObjectHandle();
    removeShape();
}

} // namespace kestrum
