// The script interface's layers, backgrounds, drawing target and physics settings. Each operation checks the
// kind of layer it is given and does nothing for another kind, so a behaviour that passes the wrong layer (or
// null) changes nothing rather than something unexpected.
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/GradientBackground.h"
#include "kestrum/models/scene/ImageBackground.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "kestrum/utils/IntConversion.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbDebugGraphics.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <cmath>
#include <type_traits>

namespace kestrum {

namespace {

// The resource of that name, or null without a trace when none has it.
ResourcePtr resourceNamed(const std::string& name)
{
    Data& data = Data::get();
    // Both tables are asked because a name may be known to the lookup before its resource is in
    // the map. Only a name found in one of them reaches get().
    if (!data.resourceMap.exists(name) && data.resourceNameLookup.count(name) == 0) {
        return nullptr;
    }
    return data.resourceMap.get(name);
}

// A new background layer with the fields every added one shares; null (traced) when it cannot be built.
display::Owned<BackgroundLayer> newBackgroundLayer(const std::string& layerName, int order, int32_t resourceID)
{
    // Only a TextError is turned into a trace and a null result; any other exception passes
    // through to the caller.
    try {
        // The engine is used without a check, so callers must make sure there is one first, as
        // both add functions below do.
        return display::Owned<BackgroundLayer>(new BackgroundLayer(
            Script::engine->getNextLayerID(), layerName, order, 0, 0, 1.0, gl::BlendMode::Normal, resourceID, false));
    } catch (const rt::TextError& e) {
        rt::trace(std::string("Error: Cannot add background layer ") + layerName + ": " + e.text());
        return {};
    }
}

} // namespace

void Script::setBlendModeForLayer(RegularLayer* layer, gl::BlendMode mode)
{
    if (!layer) {
        return;
    }
    layer->setBlendMode(mode);
    // A Layer has tiles with a blend mode of their own, which must follow the layer's or the two
    // would be blended differently. Other kinds of layer need only the call above.
    if (auto* actorLayer = dynamic_cast<Layer*>(layer); actorLayer && actorLayer->tiles) {
        actorLayer->tiles->setBlendMode(mode);
    }
}

// Redirects later drawing by pointing the engine's drawing object at the layer's overlay. If the
// layer is of another kind or has no overlay, the earlier target stays in force. The drawing
// object holds only a pointer, so the overlay has to outlive its use as a target.
void Script::setDrawingLayer(RegularLayer* layer)
{
    auto* actorLayer = dynamic_cast<Layer*>(layer);
    if (engine && engine->g && actorLayer && actorLayer->overlay) {
        engine->g->graphics = &actorLayer->overlay->graphics();
    }
}

void Script::setDrawingLayerToActorLayer(Actor* actor)
{
    if (actor && actor->layer) {
        setDrawingLayer(actor->layer);
    }
}

// Draws onto the engine's transition layer instead of the overlay of a single layer, and remains
// the target until another setDrawingLayer call changes it.
void Script::setDrawingLayerToSceneLayer()
{
    if (engine && engine->g && engine->transitionLayer) {
        engine->g->graphics = &engine->transitionLayer->graphics();
    }
}

// The flag is a static member of RbWorld, so it is not tied to the current scene's world and can
// be set before one exists.
void Script::enableContinuousCollisions()
{
    physics::RbWorld::m_continuousPhysics = true;
}

double Script::toPhysicalUnits(double value)
{
    return Engine::toPhysicalUnits(value);
}

double Script::toPixelUnits(double value)
{
    return Engine::toPixelUnits(value);
}

void Script::setColorBackground(int32_t color, std::optional<int32_t> color2)
{
    if (!engine || !engine->colorLayer) {
        return;
    }
    // Cleared before anything is chosen, so that a transparent colour leaves the layer empty
    // instead of showing the old background.
    engine->colorLayer->graphics().clear();
    std::shared_ptr<Background> background;
    if (color != ColorBackground::TRANSPARENT) {
        // A missing second colour is treated like a transparent one, and both give a flat
        // background. Only two real colours make a gradient, with the first passed ahead of the
        // second.
        const int32_t bottom = color2.value_or(ColorBackground::TRANSPARENT);
        if (bottom == ColorBackground::TRANSPARENT) {
            background = std::make_shared<ColorBackground>(color);
        } else {
            background = std::make_shared<GradientBackground>(color, bottom);
        }
        // Over the whole screen, as the scene's own background is painted.
        engine->setColorBackground(background.get());
    }
    // Kept by the scene, so that a new window size repaints this background rather than the scene's first.
    if (engine->scene) {
        // For a transparent colour nothing was built above, so a ColorBackground holding that
        // colour is stored instead and the scene is not left with a null background.
        engine->scene->colorBackground = background ? background : std::make_shared<ColorBackground>(color);
    }
}

void Script::setScrollSpeedForBackground(RegularLayer* layer, double x, double y)
{
    // Here a null layer has a meaning of its own: the speed goes to every background layer of the
    // engine. A layer that is given but is no background is ignored.
    if (!layer) {
        if (engine) {
            for (BackgroundLayer* background : engine->backgroundLayers) {
                background->setScrollSpeed(x, y);
            }
        }
        return;
    }
    if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
        background->setScrollSpeed(x, y);
    }
}

// Background layers take the factor through their setter and actor layers through plain fields.
// The two casts are tried in turn, and a null or any other layer matches neither.
void Script::setScrollFactorForLayer(RegularLayer* layer, double x, double y)
{
    if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
        background->setScrollFactor(x, y);
    } else if (auto* actorLayer = dynamic_cast<Layer*>(layer)) {
        actorLayer->scrollFactorX = x;
        actorLayer->scrollFactorY = y;
    }
}

void Script::changeBackground(RegularLayer* layer, const std::string& backgroundName)
{
    auto* background = dynamic_cast<BackgroundLayer*>(layer);
    if (!background) {
        return;
    }
    ResourcePtr resource = resourceNamed(backgroundName);
    // A name can belong to a resource of another kind, such as a font, so the type is checked
    // before its ID is used. An unknown or unfit name leaves the present background in place
    // without a trace.
    if (resource && dynamic_cast<ImageBackground*>(resource.get())) {
        background->reload(resource->ID);
    }
}

void Script::changeBackgroundImage(RegularLayer* layer, const display::BitmapDataPtr& image)
{
    // A null image is ignored, so this cannot be used to empty a background.
    if (auto* background = dynamic_cast<BackgroundLayer*>(layer); background && image) {
        background->setImage(image);
    }
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, int order)
{
    if (!engine) {
        return;
    }
    ResourcePtr resource = resourceNamed(backgroundName);
    // Checked before a layer is built, so that a wrong name uses up no layer ID. Unlike
    // changeBackground(), this leaves a trace.
    if (!resource || !dynamic_cast<ImageBackground*>(resource.get())) {
        rt::trace("Error: addBackground - there is no background named \"" + backgroundName + "\"");
        return;
    }
    display::Owned<BackgroundLayer> layer = newBackgroundLayer(layerName, order, resource->ID);
    if (!layer) {
        return;
    }
    // The picture is loaded before the layer is inserted, so the engine receives a finished layer.
    layer->load();
    // release() and the new Owned pass the layer on as a RegularLayer without a moment of double
    // ownership; from here the engine owns it. The order was also given to the constructor, so the
    // layer and its place in the engine agree.
    engine->insertLayer(display::Owned<RegularLayer>(layer.release()), order);
}

void Script::addBackgroundFromImage(const display::BitmapDataPtr& image, bool tiled, const std::string& layerName,
                                    int order)
{
    if (!engine) {
        return;
    }
    // The image comes from the caller and not from a resource, so -1 is passed where
    // addBackground() gives a resource ID.
    display::Owned<BackgroundLayer> layer = newBackgroundLayer(layerName, order, -1);
    if (!layer) {
        return;
    }
    layer->loadFromImg(image, tiled);
    engine->insertLayer(display::Owned<RegularLayer>(layer.release()), order);
}

void Script::removeBackground(RegularLayer* layer)
{
    // The cast serves only as a test: it keeps scripts from removing an actor layer through this
    // call.
    if (engine && dynamic_cast<BackgroundLayer*>(layer)) {
        engine->removeLayer(layer);
    }
}

// Without an engine the answer is -1, as in the two getters that follow.
int Script::getTopLayer()
{
    return engine ? engine->getTopLayer() : -1;
}

int Script::getBottomLayer()
{
    return engine ? engine->getBottomLayer() : -1;
}

int Script::getMiddleLayer()
{
    return engine ? engine->getMiddleLayer() : -1;
}

Font* Script::getFont(int ID)
{
    Data& data = Data::get();
    // The ID is looked for in both tables first, as resourceNamed() does for names, so an unknown
    // one gives null without reaching get().
    if (!data.resources.exists(ID) && data.resourceLookup.count(ID) == 0) {
        return nullptr;
    }
    // A resource of another kind also gives null. The caller gets a bare pointer with no share in
    // ownership, so the font lives only as long as its resource is held elsewhere.
    return dynamic_cast<Font*>(data.resources.get(ID).get());
}

void Script::setOffscreenTolerance(double top, double left, double bottom, double right)
{
    Engine::paddingTop = truncateToInt32(top);
    Engine::paddingLeft = truncateToInt32(left);
    Engine::paddingBottom = truncateToInt32(bottom);
    Engine::paddingRight = truncateToInt32(right);
}

// Only notes the request; no atlas is loaded during the call, so atlasIsLoaded() need not be true
// right after it. The ID is both key and value, which means that asking twice leaves one entry.
void Script::loadAtlas(int ID)
{
    if (engine) {
        engine->atlasesToLoad[ID] = ID;
    }
}

// Kept apart from the load requests: asking to unload an atlas does not withdraw an earlier
// request to load it.
void Script::unloadAtlas(int ID)
{
    if (engine) {
        engine->atlasesToUnload[ID] = ID;
    }
}

bool Script::atlasIsLoaded(int ID)
{
    const Atlas* atlas = GameModel::get().findAtlas(ID);
    // An unknown ID counts as not loaded, the same as an atlas that exists but is not active.
    return atlas && atlas->active;
}

} // namespace kestrum

namespace kestrum {

// --- Physics settings ----------------------------------------------------------------------------------------------

void Script::setGravity(double x, double y)
{
    if (!engine) {
        return;
    }
    // Stored on the engine even when there is no world, so that getGravity() can still report it.
    engine->gravityX = x;
    engine->gravityY = y;
    if (engine->world) {
        engine->world->setGravity(physics::RbVec2(x, y));
    }
}

// The result is a reference, either to the world's own vector or to the shared dummyVec. Copy it
// if it must last, since a later call can overwrite dummyVec.
const physics::RbVec2& Script::getGravity()
{
    if (engine && engine->world) {
        return engine->world->getGravity();
    }
    // With an engine but no world, the values stored by setGravity() are used; without an engine
    // gravity is 0, 0.
    dummyVec.set(engine ? engine->gravityX : 0, engine ? engine->gravityY : 0);
    return dummyVec;
}

namespace {

void clearDebugDrawing()
{
    // The drawer is used only when physics is on and one has been made, and its sprite may be null
    // as well, so calling this early does nothing.
    if (!Engine::NO_PHYSICS && Engine::debugDrawer) {
        if (physics::RbDebugGraphics* sprite = Engine::debugDrawer->getSprite()) {
            sprite->clear();
        }
    }
}

} // namespace

void Script::enableDebugDrawing()
{
    // The flag is only recorded here; the drawing itself happens elsewhere. Clearing on both
    // enabling and disabling means that shapes drawn earlier do not linger after the switch.
    Engine::DEBUG_DRAW = true;
    clearDebugDrawing();
}

void Script::disableDebugDrawing()
{
    Engine::DEBUG_DRAW = false;
    clearDebugDrawing();
}

// --- By name -----------------------------------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::Dynamic;

// An image argument: a pixel surface held by a dynamic value and shared by whoever made it. Written for any
// surface class; one that cannot be a dynamic value yields no image.
template <class Image> std::shared_ptr<Image> sharedImage(const Dynamic& v)
{
    // Decided at compile time: as() is compiled only for classes derived from rt::Object, so the
    // template still builds for a surface class that is not.
    if constexpr (std::is_base_of_v<rt::Object, Image>) {
        Image* image = v.as<Image>();
        if (!image) {
            return nullptr;
        }
        // The image already has an owner, so the result joins that ownership: the aliasing
        // constructor shares the owner's count and points at the image. A shared_ptr made from the
        // bare pointer would start a second count and free the image twice. An image that no
        // shared_ptr owns gives null.
        std::shared_ptr<const void> owner = image->weak_from_this().lock();
        return owner ? std::shared_ptr<Image>(owner, image) : nullptr;
    } else {
        return nullptr;
    }
}

// A blend mode by the kit's number (normal is 10) or by name; normal for anything else.
gl::BlendMode blendModeArg(Args a, size_t i)
{
    Dynamic v = byname::arg(a, i);
    if (v.isString()) {
        return gl::blendModeFromName(v.asString()).value_or(gl::BlendMode::Normal);
    }
    const int n = v.toInt();
    // The range is checked before the cast so that no number outside Add to Subtract becomes a
    // blend mode. A value that is neither a string nor a number also ends up as Normal.
    if (v.isNumber() && n >= static_cast<int>(gl::BlendMode::Add) && n <= static_cast<int>(gl::BlendMode::Subtract)) {
        return static_cast<gl::BlendMode>(n);
    }
    return gl::BlendMode::Normal;
}

// Copies the numbers into a new map, so a caller can keep it even after getGravity()'s shared
// vector has changed.
Dynamic vectorValue(const physics::RbVec2& v)
{
    Dynamic m = Dynamic::map();
    m.asMap()->set("x", Dynamic(v.x));
    m.asMap()->set("y", Dynamic(v.y));
    return m;
}

} // namespace

void Script::registerLayerStatics()
{
    // The class name and the method names are the contract with callers by name, so changing one
    // of these strings breaks them even though the code still compiles.
    rt::ClassBuilder<Script> b("com.kestrum.behavior.Script");
    b.staticMethod("setBlendModeForLayer",
                   [](Args a) {
                       setBlendModeForLayer(byname::arg(a, 0).as<RegularLayer>(), blendModeArg(a, 1));
                       return Dynamic();
                   })
        .staticMethod("setDrawingLayer", &Script::setDrawingLayer)
        .staticMethod("setDrawingLayerToActorLayer", &Script::setDrawingLayerToActorLayer)
        .staticMethod("setDrawingLayerToSceneLayer", &Script::setDrawingLayerToSceneLayer)
        .staticMethod("setGravity", &Script::setGravity)
        // By name the vector is a value: a map of its two numbers.
        .staticMethod("getGravity", [](Args) { return vectorValue(getGravity()); })
        .staticMethod("enableContinuousCollisions", &Script::enableContinuousCollisions)
        .staticMethod("toPhysicalUnits", &Script::toPhysicalUnits)
        .staticMethod("toPixelUnits", &Script::toPixelUnits)
        .staticMethod("setColorBackground",
                      [](Args a) {
                          // A missing first colour counts as 0, while a missing second one stays
                          // empty, which setColorBackground() takes as a request for a flat
                          // background.
                          setColorBackground(byname::color(a, 0).value_or(0), byname::color(a, 1));
                          return Dynamic();
                      })
        .staticMethod("setScrollSpeedForBackground", &Script::setScrollSpeedForBackground)
        .staticMethod("setScrollFactorForLayer", &Script::setScrollFactorForLayer)
        .staticMethod("changeBackground", &Script::changeBackground)
        .staticMethod("changeBackgroundImage",
                      [](Args a) {
                          // An argument that holds no shared image arrives as null, and
                          // changeBackgroundImage() then keeps the present picture.
                          changeBackgroundImage(byname::arg(a, 0).as<RegularLayer>(),
                                                sharedImage<display::BitmapData>(byname::arg(a, 1)));
                          return Dynamic();
                      })
        .staticMethod("addBackground", &Script::addBackground)
        .staticMethod("addBackgroundFromImage",
                      [](Args a) {
                          addBackgroundFromImage(sharedImage<display::BitmapData>(byname::arg(a, 0)),
                                                 byname::arg(a, 1).toBool(), byname::text(a, 2),
                                                 byname::arg(a, 3).toInt());
                          return Dynamic();
                      })
        .staticMethod("removeBackground", &Script::removeBackground)
        .staticMethod("getTopLayer", &Script::getTopLayer)
        .staticMethod("getBottomLayer", &Script::getBottomLayer)
        .staticMethod("getMiddleLayer", &Script::getMiddleLayer)
        .staticMethod("getFont", &Script::getFont)
        .staticMethod("setOffscreenTolerance", &Script::setOffscreenTolerance)
        .staticMethod("loadAtlas", &Script::loadAtlas)
        .staticMethod("unloadAtlas", &Script::unloadAtlas)
        .staticMethod("atlasIsLoaded", &Script::atlasIsLoaded)
        .staticMethod("enableDebugDrawing", &Script::enableDebugDrawing)
        .staticMethod("disableDebugDrawing", &Script::disableDebugDrawing);
}

} // namespace kestrum
