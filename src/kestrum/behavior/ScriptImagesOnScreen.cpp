// The script interface's images on screen: placing wrapped images on actors, the HUD and layers, ordering,
// moving and tweening them, and the colour filters.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/ColorMatrix.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace kestrum {

namespace {

// Puts wrapped images on actors, layers and the HUD, reorders them, tweens them and builds colour
// filters. Each attach call comes in two forms: one takes ownership of a new image, the other
// takes a pointer to a shown image and moves it through onTopOf() and detach(). Both end in a
// placedOn helper, which keeps the owner's attachedImages list in step with the display tree and
// sets position and smoothing. Ordering goes through indexOf() and moveTo(), where the range check
// sits, and the tween calls hand getter and setter pairs to the shared Tweens. The last function
// registers all this for calls by name.
template <class List> void eraseAll(List& list, const display::DisplayObject* image)
{
    list.erase(std::remove(list.begin(), list.end(), image), list.end());
}

// Takes a shown image off its parent and out of its owner's list of attached images. An image leaving an actor
// stops measuring from the actor's picture, whose anchor goes with the actor.
display::Owned<BitmapWrapper> detach(BitmapWrapper* image)
{
    display::DisplayObjectContainer* parent = image->parent();
    // Without a parent there is nothing to take over, and the null result is what onTopOf() uses
    // to tell that the image is not on screen.
    if (!parent) {
        return nullptr;
    }
    // The lists hold bare pointers, so the entry has to go along with the child; otherwise the old
    // owner would still list an image that now belongs to someone else. A parent that is neither
    // an actor nor a layer has no such list here and only loses its child.
    if (auto* actor = dynamic_cast<Actor*>(parent)) {
        eraseAll(actor->attachedImages, image);
        image->cacheParentAnchor = &Utils::zero;
    } else if (auto* layer = dynamic_cast<Layer*>(parent)) {
        eraseAll(layer->attachedImages, image);
    }
    // removeChild() hands ownership back as the base display type. The object is the very one
    // passed in as a BitmapWrapper, so the static_cast only restores its type, and release() makes
    // sure that a single owner remains.
    display::Owned<display::DisplayObject> owned = parent->removeChild(image);
    return display::Owned<BitmapWrapper>(static_cast<BitmapWrapper*>(owned.release()));
}

// Puts an image on top of `parent`: a child of it is moved up, one shown elsewhere is moved over. An image
// without a parent is owned by whoever made it and cannot be taken by pointer.
BitmapWrapper* onTopOf(BitmapWrapper* image, display::DisplayObjectContainer& parent, const char* operation)
{
    // Raising within the same parent leaves ownership and the attachedImages entry alone. With 5
    // children the image goes to index 4, the last one.
    if (image->parent() == &parent) {
        parent.setChildIndex(image, parent.numChildren() - 1);
        return image;
    }
    display::Owned<BitmapWrapper> owned = detach(image);
    if (!owned) {
        rt::trace(std::string(operation) + " - the image is not on screen: hand it over as a new image");
        return nullptr;
    }
    // The new parent becomes the owner, and addChild() returns the pointer by which callers go on
    // using the image.
    return parent.addChild(std::move(owned));
}

// Positions come in as whole numbers when attaching, while setXForImage() and setYForImage() take
// fractions. Smoothing follows the Config::antialias setting as it stands at the moment of
// placing.
void place(BitmapWrapper* image, int x, int y)
{
    image->set_imgX(x);
    image->set_imgY(y);
    image->set_smoothing(Config::antialias);
}

// Expects the image to be a child of the actor already, since setChildIndex() works on the actor's
// own children. Callers add it on top first, so a position other than BACK needs no reordering.
BitmapWrapper* placedOnActor(BitmapWrapper* image, Actor* actor, int x, int y, int position)
{
    if (position == Script::BACK) {
        actor->setChildIndex(image, 0);
    }
    // The anchor is pointed at the actor before place() runs, so the coordinates are set with this
    // actor's anchor in force and not the zero anchor that detach() leaves behind. The image keeps
    // a pointer into the actor, which is why detach() has to reset it.
    image->cacheParentAnchor = &actor->cacheAnchor;
    place(image, x, y);
    actor->attachedImages.push_back(image);
    return image;
}

// Like placedOnActor(), this needs the image to be a child of the layer already. It leaves
// cacheParentAnchor alone: only actors lend their anchor to an image.
BitmapWrapper* placedOnLayer(BitmapWrapper* image, Layer* layer, int x, int y, int position)
{
    if (position == Script::BACK) {
        layer->setChildIndex(image, 0);
    }
    // An image that was already on this layer was merely raised by onTopOf() and is still in the
    // list, so it is added only when missing.
    if (std::find(layer->attachedImages.begin(), layer->attachedImages.end(), image) == layer->attachedImages.end()) {
        layer->attachedImages.push_back(image);
    }
    place(image, x, y);
    return image;
}

// There is no position argument: an image on the HUD goes on top of those already there.
BitmapWrapper* placedOnHud(BitmapWrapper* image, Layer* hud, int x, int y)
{
    hud->attachedImages.push_back(image);
    place(image, x, y);
    return image;
}

// Returns null, with a trace, both when no engine is running and when the engine has no HUD layer.
// The message names attachImageToHUD because its two forms are the callers.
Layer* hudLayer()
{
    Layer* hud = Script::engine ? Script::engine->hudLayer : nullptr;
    if (!hud) {
        rt::trace("attachImageToHUD - there is no HUD layer");
    }
    return hud;
}

// The parent's index of a shown image, and a move to another index within the parent's children.
int indexOf(BitmapWrapper* image)
{
    // A null image and an image without a parent both give -1, which callers read as not on
    // screen.
    display::DisplayObjectContainer* parent = image ? image->parent() : nullptr;
    return parent ? parent->getChildIndex(image) : -1;
}

// An index outside 0 to numChildren() - 1 is ignored rather than clamped. The ordering calls rely
// on this: with 4 children, a request for index 4 or -1 leaves the order as it was.
void moveTo(BitmapWrapper* image, int index)
{
    display::DisplayObjectContainer* parent = image ? image->parent() : nullptr;
    if (parent && index >= 0 && index < parent->numChildren()) {
        parent->setChildIndex(image, index);
    }
}

// An empty easing stands for no choice and becomes linear, so the tweens below are handed a
// callable one.
tween::Easing linearUnless(tween::Easing easing)
{
    return easing ? std::move(easing) : tween::Easing(tween::Linear::easeNone);
}

// Takes 20 numbers: four rows for red, green, blue and alpha, each with four factors for the
// incoming channels and then an amount to add on the 0 to 255 scale.
Script::Filter matrixFilter(std::vector<double> values)
{
    return std::make_shared<display::ColorMatrixFilter>(std::make_shared<std::vector<double>>(std::move(values)));
}

} // namespace

// The order is the index among all children of the image's parent, not only among attached images,
// so it can shift as other children come and go.
void Script::setOrderForImage(BitmapWrapper* image, int order)
{
    moveTo(image, order);
}

int Script::getOrderForImage(BitmapWrapper* image)
{
    return indexOf(image);
}

// One step down. At index 0 the target is -1, which moveTo() refuses, so the rearmost image stays
// where it is. The check on indexOf() matters for an image off screen, whose index of -1 is no
// position to count from.
void Script::bringImageBack(BitmapWrapper* image)
{
    if (indexOf(image) >= 0) {
        moveTo(image, indexOf(image) - 1);
    }
}

// One step up. With 3 children an image at index 2 would go to 3, which moveTo() refuses, so the
// front image stays put.
void Script::bringImageForward(BitmapWrapper* image)
{
    if (indexOf(image) >= 0) {
        moveTo(image, indexOf(image) + 1);
    }
}

void Script::bringImageToBack(BitmapWrapper* image)
{
    moveTo(image, 0);
}

// The parent is needed here to work out the last index, so it is checked before moveTo() makes its
// own check.
void Script::bringImagetoFront(BitmapWrapper* image)
{
    if (image && image->parent()) {
        moveTo(image, image->parent()->numChildren() - 1);
    }
}

// Takes ownership of a new image. If the actor is null, nothing takes the image over and it is
// freed with the parameter; otherwise the actor owns it and the returned pointer is the way to
// reach it.
BitmapWrapper* Script::attachImageToActor(display::Owned<BitmapWrapper> image, Actor* actor, int x, int y, int position)
{
    if (!image || !actor) {
        return nullptr;
    }
    return placedOnActor(actor->addChild(std::move(image)), actor, x, y, position);
}

// Moves an image that is already shown, perhaps on another actor or layer. Null comes back, with a
// trace from onTopOf(), when the image has no parent.
BitmapWrapper* Script::attachImageToActor(BitmapWrapper* image, Actor* actor, int x, int y, int position)
{
    if (!image || !actor) {
        return nullptr;
    }
    BitmapWrapper* shown = onTopOf(image, *actor, "attachImageToActor");
    return shown ? placedOnActor(shown, actor, x, y, position) : nullptr;
}

BitmapWrapper* Script::attachImageToHUD(display::Owned<BitmapWrapper> image, int x, int y)
{
    // hudLayer() is asked only when there is an image, so a null image gives null without a trace
    // about the HUD.
    Layer* hud = image ? hudLayer() : nullptr;
    if (!hud) {
        return nullptr;
    }
    return placedOnHud(hud->addChild(std::move(image)), hud, x, y);
}

BitmapWrapper* Script::attachImageToHUD(BitmapWrapper* image, int x, int y)
{
    Layer* hud = image ? hudLayer() : nullptr;
    if (!hud) {
        return nullptr;
    }
    BitmapWrapper* shown = onTopOf(image, *hud, "attachImageToHUD");
    return shown ? placedOnHud(shown, hud, x, y) : nullptr;
}

BitmapWrapper* Script::attachImageToLayer(display::Owned<BitmapWrapper> image, Layer* layer, int x, int y, int position)
{
    if (!image || !layer) {
        return nullptr;
    }
    // A BACK image is inserted at index 0 straight away, so it does not pass through the top of
    // the layer first.
    BitmapWrapper* shown =
        position == BACK ? layer->addChildAt(std::move(image), 0) : layer->addChild(std::move(image));
    return placedOnLayer(shown, layer, x, y, position);
}

BitmapWrapper* Script::attachImageToLayer(BitmapWrapper* image, Layer* layer, int x, int y, int position)
{
    if (!image || !layer) {
        return nullptr;
    }
    BitmapWrapper* shown = onTopOf(image, *layer, "attachImageToLayer");
    return shown ? placedOnLayer(shown, layer, x, y, position) : nullptr;
}

// Ownership goes to the caller: keep the result to show the image again through the owning attach
// calls, or drop it to free the image. Null means that the image was null or not on screen.
display::Owned<BitmapWrapper> Script::removeImage(BitmapWrapper* image)
{
    return image ? detach(image) : nullptr;
}

// Changes the pixels of the image itself, which is both source and target, so
// clearFiltersForImage() cannot undo it. The shared dummyPoint is reset to 0, 0 first because
// other code may have left another value in it, and the result must land where it was read.
void Script::filterImage(const Image& image, const Filter& filter)
{
    if (image && filter) {
        dummyPoint = display::Point(0, 0);
        image->applyFilter(*image, image->rect(), dummyPoint, *filter);
    }
}

void Script::setXForImage(BitmapWrapper* image, double x)
{
    if (image) {
        image->set_imgX(x);
    }
}

void Script::setYForImage(BitmapWrapper* image, double y)
{
    if (image) {
        image->set_imgY(y);
    }
}

// Starts at the image's current alpha, read through the getter, and runs to the given value. The
// call returns at once and the tween does the rest.
void Script::fadeImageTo(BitmapWrapper* image, double alpha, double duration, tween::Easing easing)
{
    if (!image) {
        return;
    }
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "alpha", [image] { return image->alpha(); }, [image](double v) { image->setAlpha(v); }, alpha);
    tween::Tweens::shared().tween(*image, duration, std::move(properties)).ease(linearUnless(std::move(easing)));
}

void Script::setOriginForImage(BitmapWrapper* image, double x, double y)
{
    if (image) {
        image->setOrigin(x, y);
    }
}

// The targets are absolute scales, not factors on the present size: an image at scale 2 that grows
// to 3 ends at 3, not 6. Both axes share one tween and so one duration and easing.
void Script::growImageTo(BitmapWrapper* image, double scaleX, double scaleY, double duration, tween::Easing easing)
{
    if (!image) {
        return;
    }
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "scaleX", [image] { return image->scaleX(); }, [image](double v) { image->setScaleX(v); }, scaleX);
    properties.emplace_back(
        "scaleY", [image] { return image->scaleY(); }, [image](double v) { image->setScaleY(v); }, scaleY);
    tween::Tweens::shared().tween(*image, duration, std::move(properties)).ease(linearUnless(std::move(easing)));
}

// The angle is the rotation to end at; spinImageBy() turns a relative angle into this one.
void Script::spinImageTo(BitmapWrapper* image, double angle, double duration, tween::Easing easing)
{
    if (!image) {
        return;
    }
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "rotation", [image] { return image->rotation(); }, [image](double v) { image->setRotation(v); }, angle);
    tween::Tweens::shared().tween(*image, duration, std::move(properties)).ease(linearUnless(std::move(easing)));
}

void Script::moveImageTo(BitmapWrapper* image, double x, double y, double duration, tween::Easing easing)
{
    if (!image) {
        return;
    }
    // The tween writes the plain fields; the update handler puts the picture where they say.
    std::vector<tween::Accessor> properties;
    properties.emplace_back(
        "imgX", [image] { return image->imgX; }, [image](double v) { image->imgX = v; }, x);
    properties.emplace_back(
        "imgY", [image] { return image->imgY; }, [image](double v) { image->imgY = v; }, y);
    // The update handler keeps a handle instead of the bare pointer and looks the image up on each
    // update, so it does nothing when the handle no longer yields one.
    rt::ObjectHandle handle = image->handle();
    tween::Tweens::shared()
        .tween(*image, duration, std::move(properties))
        .ease(linearUnless(std::move(easing)))
        .onUpdate([handle] {
            // The setters are called with the values the tween has just written, since writing
            // imgX and imgY alone does not move the picture.
            if (auto* moved = handle.as<BitmapWrapper>()) {
                moved->set_imgX(moved->imgX);
                moved->set_imgY(moved->imgY);
            }
        });
}

// The end angle is fixed when the call is made: at rotation 30, an angle of 90 spins to 120. A
// second call during a running spin counts from the rotation reached so far.
void Script::spinImageBy(BitmapWrapper* image, double angle, double duration, tween::Easing easing)
{
    if (image) {
        spinImageTo(image, image->rotation() + angle, duration, std::move(easing));
    }
}

// Counts from imgX and imgY as they are now, so in the middle of a move the offset is added to the
// point reached, not to that move's target. With imgX at 40 and dx at -15 the target is 25.
void Script::moveImageBy(BitmapWrapper* image, double dx, double dy, double duration, tween::Easing easing)
{
    if (image) {
        moveImageTo(image, image->imgX + dx, image->imgY + dy, duration, std::move(easing));
    }
}

void Script::setFilterForImage(BitmapWrapper* image, const Filter& filter)
{
    if (!image) {
        return;
    }
    std::vector<display::FilterPtr> list = image->filters();
    if (filter) {
        // The new filter goes after those already in the list, so filters add up over several
        // calls. A null filter adds nothing.
        list.push_back(filter);
    }
    image->img->setFilters(std::move(list));
}

void Script::clearFiltersForImage(BitmapWrapper* image)
{
    if (image) {
        // An empty list takes off every filter at once; there is no call here to remove a single
        // one.
        image->img->setFilters({});
    }
}

Script::Filter Script::createGrayscaleFilter()
{
    // The three colour rows are the same, so red, green and blue come out equal. The factors add
    // up to 1.5, which makes the gray brighter than the plain average: 60, 90, 30 gives 90, where
    // the average is 60.
    return matrixFilter({0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0});
}

Script::Filter Script::createSepiaFilter()
{
    // Each row nearly averages the colours, then red gains 30 and green 20, which gives the warm
    // tone. A gray of 100 becomes 130, 120, 100.
    return matrixFilter({0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0});
}

Script::Filter Script::createNegativeFilter()
{
    // Each colour becomes 255 minus itself, so 200 turns into 55. The alpha row passes alpha
    // through unchanged.
    return matrixFilter({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

// Unlike saturation and brightness, the amount is passed on as it is, with no division by 100.
Script::Filter Script::createTintFilter(int color, double amount)
{
    ColorMatrix matrix;
    matrix.colorize(color, amount);
    return matrix.getFilter();
}

Script::Filter Script::createHueFilter(double hue)
{
    ColorMatrix matrix;
    matrix.adjustHue(hue);
    matrix.adjustSaturation(1);
    return matrix.getFilter();
}

// Scripts give a percentage: 50 reaches the matrix as 0.5. createBrightnessFilter() scales its
// argument in the same way.
Script::Filter Script::createSaturationFilter(double saturation)
{
    ColorMatrix matrix;
    matrix.adjustSaturation(saturation / 100);
    return matrix.getFilter();
}

Script::Filter Script::createBrightnessFilter(double brightness)
{
    ColorMatrix matrix;
    matrix.adjustBrightness(brightness / 100);
    return matrix.getFilter();
}

// --- By name ---------------------------------------------------------------------------------------------------

namespace {

using byname::arg;
using byname::easing;
using byname::number;
using rt::Args;
using rt::Dynamic;

// The result may be null when the argument is no wrapped image; the operations it is passed to
// check for that themselves.
BitmapWrapper* wrapper(Args a, size_t i)
{
    return arg(a, i).as<BitmapWrapper>();
}

using PlacedImage = BitmapWrapper* (*)(BitmapWrapper*, Actor*, int, int, int);
using PlacedOnHud = BitmapWrapper* (*)(BitmapWrapper*, int, int);
using PlacedOnLayer = BitmapWrapper* (*)(BitmapWrapper*, Layer*, int, int, int);

} // namespace

void registerScriptImagesOnScreenStatics(rt::ClassBuilder<Script>& b)
{
    // The strings are the names that callers use, so they must stay as they are even if a method
    // is renamed, including the lower-case "to" in bringImagetoFront. Methods that take an easing
    // go through a lambda, which converts the dynamic arguments one by one.
    b.staticMethod("setOrderForImage", &Script::setOrderForImage)
        .staticMethod("getOrderForImage", &Script::getOrderForImage)
        .staticMethod("bringImageBack", &Script::bringImageBack)
        .staticMethod("bringImageForward", &Script::bringImageForward)
        .staticMethod("bringImageToBack", &Script::bringImageToBack)
        .staticMethod("bringImagetoFront", &Script::bringImagetoFront)
        // By name an image can only be moved: one that is not on screen belongs to whoever made it.
        .staticMethod("attachImageToActor", static_cast<PlacedImage>(&Script::attachImageToActor))
        .staticMethod("attachImageToHUD", static_cast<PlacedOnHud>(&Script::attachImageToHUD))
        .staticMethod("attachImageToLayer", static_cast<PlacedOnLayer>(&Script::attachImageToLayer))
        // Nobody by name can keep the image handed back: it is freed.
        .staticMethod("removeImage",
                      [](Args a) {
                          Script::removeImage(wrapper(a, 0));
                          return Dynamic();
                      })
        .staticMethod("filterImage", &Script::filterImage)
        .staticMethod("setXForImage", &Script::setXForImage)
        .staticMethod("setYForImage", &Script::setYForImage)
        .staticMethod("fadeImageTo",
                      [](Args a) {
                          Script::fadeImageTo(wrapper(a, 0), number(a, 1), number(a, 2, 1.0), easing(a, 3));
                          return Dynamic();
                      })
        .staticMethod("setOriginForImage", &Script::setOriginForImage)
        .staticMethod("growImageTo",
                      [](Args a) {
                          Script::growImageTo(wrapper(a, 0), number(a, 1, 1.0), number(a, 2, 1.0), number(a, 3, 1.0),
                                              easing(a, 4));
                          return Dynamic();
                      })
        .staticMethod("spinImageTo",
                      [](Args a) {
                          Script::spinImageTo(wrapper(a, 0), number(a, 1), number(a, 2, 1.0), easing(a, 3));
                          return Dynamic();
                      })
        .staticMethod("moveImageTo",
                      [](Args a) {
                          Script::moveImageTo(wrapper(a, 0), number(a, 1), number(a, 2), number(a, 3, 1.0),
                                              easing(a, 4));
                          return Dynamic();
                      })
        .staticMethod("spinImageBy",
                      [](Args a) {
                          Script::spinImageBy(wrapper(a, 0), number(a, 1), number(a, 2, 1.0), easing(a, 3));
                          return Dynamic();
                      })
        .staticMethod("moveImageBy",
                      [](Args a) {
                          Script::moveImageBy(wrapper(a, 0), number(a, 1), number(a, 2), number(a, 3, 1.0),
                                              easing(a, 4));
                          return Dynamic();
                      })
        .staticMethod("setFilterForImage", &Script::setFilterForImage)
        .staticMethod("clearFiltersForImage", &Script::clearFiltersForImage)
        .staticMethod("createGrayscaleFilter", &Script::createGrayscaleFilter)
        .staticMethod("createSepiaFilter", &Script::createSepiaFilter)
        .staticMethod("createNegativeFilter", &Script::createNegativeFilter)
        .staticMethod(
            "createTintFilter",
            [](Args a) { return rt::toDynamic(Script::createTintFilter(arg(a, 0).toInt(), number(a, 1, 1.0))); })
        .staticMethod("createHueFilter", &Script::createHueFilter)
        .staticMethod("createSaturationFilter", &Script::createSaturationFilter)
        .staticMethod("createBrightnessFilter", &Script::createBrightnessFilter);
}

} // namespace kestrum
