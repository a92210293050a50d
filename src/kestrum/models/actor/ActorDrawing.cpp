// An actor's drawing switches, its place among layers and siblings, blend mode and filters, the images attached
// to it, and painting its current frame into a drawing context.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/fonts/Label.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

// The flag alone isn't enough: visibility is set on the current animation and on each one in the
// map, so those not showing now carry the same state. The current one is handled separately, which
// covers an animation that isn't in the map. Attached images and the label are not touched here.
void Actor::enableActorDrawing()
{
    drawActor = true;
    if (currAnimation) {
        currAnimation->setVisible(true);
    }
    for (const auto& [animName, animation] : animationMap) {
        if (animation) {
            animation->setVisible(true);
        }
    }
}

void Actor::disableActorDrawing()
{
    drawActor = false;
    if (currAnimation) {
        currAnimation->setVisible(false);
    }
    for (const auto& [animName, animation] : animationMap) {
        if (animation) {
            animation->setVisible(false);
        }
    }
}

// The move is left to the engine. The call does nothing for a HUD actor, a null target or an actor
// without an engine, and the caller gets no sign of it.
void Actor::moveToLayer(Layer* target)
{
    if (!isHUD && target && engine) {
        engine->moveActorToLayer(this, target);
    }
}

// This and the next three go through the engine and skip HUD actors, whereas moveToTop,
// moveToBottom, moveUp and moveDown reorder directly inside the parent container, HUD or not.
void Actor::bringToFront()
{
    if (!isHUD && engine) {
        engine->bringToFront(this);
    }
}

void Actor::bringForward()
{
    if (!isHUD && engine) {
        engine->bringForward(this);
    }
}

void Actor::sendToBack()
{
    if (!isHUD && engine) {
        engine->sendToBack(this);
    }
}

void Actor::sendBackward()
{
    if (!isHUD && engine) {
        engine->sendBackward(this);
    }
}

// An actor without a parent gives 0, the same answer as the lowest child.
int32_t Actor::getZIndex()
{
    return parent() ? parent()->getChildIndex(this) : 0;
}

void Actor::setZIndex(int32_t z)
{
    if (auto* container = parent()) {
        // Clamps to the valid child indices: among 5 children, 9 becomes 4 and -3 becomes 0.
        z = std::min(z, container->numChildren() - 1);
        container->setChildIndex(this, std::max(z, 0));
    }
}

void Actor::moveToTop()
{
    if (auto* container = parent()) {
        container->setChildIndex(this, container->numChildren() - 1);
    }
}

void Actor::moveToBottom()
{
    if (auto* container = parent()) {
        container->setChildIndex(this, 0);
    }
}

void Actor::moveUp()
{
    if (auto* container = parent()) {
        const int index = container->getChildIndex(this);
        // The top child has no index above it, so it stays put.
        if (index < container->numChildren() - 1) {
            container->setChildIndex(this, index + 1);
        }
    }
}

void Actor::moveDown()
{
    if (auto* container = parent()) {
        const int index = container->getChildIndex(this);
        if (index > 0) {
            container->setChildIndex(this, index - 1);
        }
    }
}

// -1 stands for no layer, here and in getLayerOrder; getLayerName gives an empty string.
int32_t Actor::getLayerID() const
{
    return layer ? layer->ID : -1;
}

std::string Actor::getLayerName() const
{
    return layer ? layer->layerName : std::string();
}

int32_t Actor::getLayerOrder() const
{
    return layer ? layer->order : -1;
}

void Actor::setBlendMode(display::BlendMode mode)
{
    display::Sprite::setBlendMode(mode);
}

void Actor::resetBlendMode()
{
    display::Sprite::setBlendMode(display::BlendMode::Normal);
}

// Adds to the filters already set instead of replacing them, so passing the same list twice
// applies it twice. Call clearFilters first to start afresh.
void Actor::setFilter(const std::vector<display::FilterPtr>& added)
{
    std::vector<display::FilterPtr> list = filters();
    list.insert(list.end(), added.begin(), added.end());
    setFilters(std::move(list));
}

void Actor::clearFilters()
{
    setFilters({});
}

BitmapWrapper* Actor::attachImage(display::Owned<BitmapWrapper> image)
{
    if (!image) {
        return nullptr;
    }
    // The image keeps a pointer to this actor's anchor, not a copy, so later anchor changes reach
    // it through updatePosition. It has to be set before the updatePosition call below.
    image->cacheParentAnchor = &cacheAnchor;
    BitmapWrapper* attached = addChild(std::move(image));
    // A plain pointer: ownership went to addChild with the move.
    attachedImages.push_back(attached);
    attached->updatePosition();
    return attached;
}

void Actor::removeAttachedImages()
{
    std::vector<BitmapWrapper*> images;
    // Swapping empties the member before any child is removed, so the list never holds an image
    // that is already detached.
    images.swap(attachedImages);
    for (BitmapWrapper* image : images) {
        // Points the image away from this actor's field, so it keeps no pointer into an actor it
        // no longer belongs to.
        image->cacheParentAnchor = &Utils::zero;
        removeChild(image);
    }
}

void Actor::updateChildrenPositions()
{
    if (!currAnimation) {
        return;
    }
    // The anchor is the animation's position negated: an animation at (-16, -24) gives (16, 24).
    const display::Point anchor(-currAnimation->x(), -currAnimation->y());
    if (anchor == cacheAnchor) {
        return;
    }
    // Stored before the loop because the images read it through their pointer; an unchanged anchor
    // has already returned above.
    cacheAnchor = anchor;
    for (BitmapWrapper* image : attachedImages) {
        image->updatePosition();
    }
    if (label) {
        label->updatePosition();
    }
}

// Overwrites the context's rect, point and mtx, and for a turned actor also drawMatrix and
// transformPoint, so none of them keeps its value across a call.
void Actor::drawImage(G& g)
{
    if (!currAnimation || !g.graphics) {
        return;
    }
    const double s = Engine::SCALE;
    display::Point offset;
    // The drawn frame sits where the actor's own transform puts it: a turned actor's frame corner moves with the
    // turn about the origin. Negative angles are turned as well as positive ones.
    if (realAngle != 0) {
        drawMatrix.identity();
        transformPoint = {(0 - cacheWidth * 0.5) * s, (0 - cacheHeight * 0.5) * s};
        // The order of steps matters: half the frame size is scaled, then turned, then moved to
        // the actor's position. For a 32 by 32 frame at scale 1, (16, 16) becomes (-16, 16) after
        // a quarter turn. The offset is what remains against transformMatrix, and stays zero for
        // an unturned actor.
        drawMatrix.translate(-transformPoint.x, -transformPoint.y);
        drawMatrix.scale(realScaleX, realScaleY);
        drawMatrix.rotate(realAngle * Utils::RAD);
        drawMatrix.translate(colX * s, colY * s);
        offset = {transformMatrix.tx - drawMatrix.tx, transformMatrix.ty - drawMatrix.ty};
    }
    // The animation is shown while its bitmap is fetched and painted, then put back. Every exit
    // from here on must restore this value.
    const bool wasVisible = currAnimation->visible();
    currAnimation->setVisible(true);
    const double a = realAngle * Utils::RAD;
    display::BitmapDataPtr image = currAnimation->bitmapData();
    if ((Config::disposeImages && !currAnimation->model->checkImageReadable()) || !image) {
        currAnimation->setVisible(wasVisible);
        return;
    }
    const int w = image->width();
    const int h = image->height();
    g.rect = display::Rectangle(0, 0, w, h);
    g.point = display::Point(g.x + g.scaleX * offset.x, g.y + g.scaleY * offset.y);
    // When the context names an actor, that actor decides whether this is HUD drawing, not the one
    // being painted. Only non-HUD actor drawing is shifted by the camera: x 500 with the camera at
    // 300 lands at 200.
    const bool forHUDActor = g.actor ? g.actor->drawnOnHUD() : isHUD;
    if (g.drawActor && !forHUDActor) {
        g.point.x -= Engine::cameraX;
        g.point.y -= Engine::cameraY;
    }
    g.mtx = display::Matrix();
    g.mtx.rotate(a);
    g.mtx.translate(g.point.x, g.point.y);
    if (g.alpha != 1) {
        // A uniform mask carries the context's alpha, 0.5 becoming 127. The result goes into a new
        // bitmap, so the animation's own frame is not faded.
        display::BitmapData mask(w, h, true, static_cast<uint32_t>(G::toARGB(0, static_cast<int32_t>(g.alpha * 255))));
        auto faded = std::make_shared<display::BitmapData>(w, h, true, 0);
        faded->copyPixels(*image, display::Rectangle(0, 0, w, h), display::Point(0, 0), &mask, std::nullopt, true);
        image = faded;
    }
    if (a != 0) {
        // A transparent border keeps the smoothed edge of the turned image from smearing its outer pixels. The
        // filled rectangle is the turned image's own bounds, so it covers the picture wherever the turn and the
        // camera put it.
        auto padded = std::make_shared<display::BitmapData>(w + 2, h + 2, true, 0);
        padded->copyPixels(*image, display::Rectangle(0, 0, w, h), display::Point(1, 1));
        // A 32 by 32 image is padded to 34 by 34, and a 45 degree turn makes the bounds about 48
        // by 48. Their corners lie outside the bitmap, and the fill is told not to repeat there.
        const display::Rectangle bounds = g.mtx.transformRect(display::Rectangle(0, 0, w + 2, h + 2));
        g.graphics->beginBitmapFill(padded, g.mtx, false, Config::antialias);
        g.graphics->drawRect(bounds.x, bounds.y, bounds.width, bounds.height);
    } else {
        g.graphics->beginBitmapFill(image, g.mtx, false, Config::antialias);
        g.graphics->drawRect(g.point.x, g.point.y, w, h);
    }
    g.graphics->endFill();
    currAnimation->setVisible(wasVisible);
}

} // namespace kestrum
