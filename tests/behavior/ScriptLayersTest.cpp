// The script interface's layers, backgrounds, drawing target and physics settings on a small scene of two actor
// layers and a background layer: each operation acts on the layer kinds it names and leaves the others alone.
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/GradientBackground.h"
#include "kestrum/models/scene/ImageBackground.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/ScrollingBitmap.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "support/LogCapture.h"

#include <cmath>
#include <limits>

using namespace kestrum;
using tovrin::test::LogCapture;

namespace {

// The tests change layers and physics settings through Script and then inspect the objects the
// engine really draws and simulates with: child order, bitmaps, overlays, tile maps and the world.
// Many calls are made a second time with a layer of the wrong kind, a null or an unknown name, to
// show that state stays as it was. Two tests run many extreme values and rebuild the scene for
// each by calling TearDown() and SetUp() themselves.
struct ScriptLayers : tovrin::test::ScriptWorld {};

// The place among the children of the master container, which is the drawing order: a lower index
// is drawn first and lies further back.
int childIndex(Engine& engine, RegularLayer* layer)
{
    return engine.master->getChildIndex(layer);
}

} // namespace

TEST_F(ScriptLayers, BackgroundsAreAddedChangedAndRemoved)
{
    start();
    ASSERT_NE(sky(), nullptr);
    // Read beforehand, since adding the layer uses this ID up.
    const int next = engine->getNextLayerID();
    Script::addBackground("clouds", "weather", 1);
    ASSERT_EQ(engine->backgroundLayers.size(), 2u);
    auto* weather = dynamic_cast<BackgroundLayer*>(engine->getLayerByName("weather"));
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->ID, next);
    EXPECT_EQ(weather->resourceID, kOtherBackground);
    // The last argument of addBackground is the place in the drawing order, here 1.
    EXPECT_EQ(childIndex(*engine, weather), 1);
    EXPECT_EQ(weather->blendMode(), gl::BlendMode::Normal);
    EXPECT_DOUBLE_EQ(weather->alpha(), 1);

    {
        LogCapture log;
        Script::addBackground("nowhere", "lost", 0);
        // This name does exist, but as an actor type, so finding a resource by name is not enough;
        // its kind has to match.
        Script::addBackground("Crate", "notABackground", 0);
        EXPECT_EQ(engine->backgroundLayers.size(), 2u) << "nothing is added for a name that is no background";
        EXPECT_TRUE(log.contains("there is no background named \"nowhere\""));
        EXPECT_TRUE(log.contains("there is no background named \"Crate\""));
    }

    Script::changeBackground(sky(), "clouds");
    EXPECT_EQ(sky()->resourceID, kOtherBackground);
    Script::changeBackground(sky(), "nowhere");
    EXPECT_EQ(sky()->resourceID, kOtherBackground) << "an unknown name changes nothing";
    // Both calls get an actor layer. The cast to a background layer must fail quietly, and the
    // front layer must still be registered afterwards.
    Script::changeBackground(front(), "hills");
    Script::removeBackground(front());
    EXPECT_EQ(engine->getLayerById(kFrontLayer), front()) << "an actor layer is no background to remove";

    auto image = std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00);
    Script::addBackgroundFromImage(image, true, "picture", 0);
    auto* picture = dynamic_cast<BackgroundLayer*>(engine->getLayerByName("picture"));
    ASSERT_NE(picture, nullptr);
    // The picture comes from memory, not from a resource, and -1 marks that.
    EXPECT_EQ(picture->resourceID, -1);
    EXPECT_EQ(childIndex(*engine, picture), 0);
    auto other = std::make_shared<display::BitmapData>(4, 4, true, 0xFFFF0000);
    Script::changeBackgroundImage(picture, other);
    // The bitmap may be missing, so null stands in for its data; the comparison then fails cleanly
    // instead of crashing the test.
    EXPECT_EQ(picture->bitmap ? picture->bitmap->bitmapData() : nullptr, other);
    // A null image is ignored and the layer keeps the one it has.
    Script::changeBackgroundImage(picture, nullptr);
    EXPECT_EQ(picture->bitmap ? picture->bitmap->bitmapData() : nullptr, other);

    const size_t before = engine->backgroundLayers.size();
    Script::removeBackground(weather);
    EXPECT_EQ(engine->backgroundLayers.size(), before - 1);
    // The layer must leave the name map as well as the list, or a lookup by name would still
    // return it.
    EXPECT_EQ(engine->layersByName.count("weather"), 0u);
}

TEST_F(ScriptLayers, ScrollSpeedsFactorsAndBlendModes)
{
    start();
    Script::addBackground("clouds", "weather", 1);
    auto* weather = dynamic_cast<BackgroundLayer*>(engine->getLayerByName("weather"));
    ASSERT_NE(weather, nullptr);
    auto* scrolling = dynamic_cast<ScrollingBitmap*>(weather->getBitmap());
    ASSERT_NE(scrolling, nullptr) << "the repeating background scrolls";

    Script::setScrollSpeedForBackground(front(), 3, 4);
    // The bitmap starts at rest, so 0 shows that a layer of the wrong kind is not taken for null,
    // which means all backgrounds.
    EXPECT_DOUBLE_EQ(scrolling->xVelocity, 0) << "an actor layer changes nothing";
    Script::setScrollSpeedForBackground(nullptr, 3, 4);
    EXPECT_DOUBLE_EQ(scrolling->xVelocity, 3) << "null: every background layer";
    EXPECT_DOUBLE_EQ(scrolling->yVelocity, 4);
    // With a layer given, the speed replaces the 3 set before; it is not added to it.
    Script::setScrollSpeedForBackground(weather, -1, 0);
    EXPECT_DOUBLE_EQ(scrolling->xVelocity, -1);

    Script::setScrollFactorForLayer(front(), 0.5, 0.25);
    EXPECT_DOUBLE_EQ(front()->scrollFactorX, 0.5);
    EXPECT_DOUBLE_EQ(front()->scrollFactorY, 0.25);
    Script::setScrollFactorForLayer(weather, 0.75, 0);
    EXPECT_DOUBLE_EQ(weather->scrollFactorX, 0.75);
    // A background layer has to pass its factor on to the scrolling bitmap. Setting the two fields
    // of the base class alone would leave the picture at its old parallax.
    EXPECT_DOUBLE_EQ(scrolling->parallaxX, 0.75) << "through the background layer's own setter";

    Script::setBlendModeForLayer(front(), gl::BlendMode::Add);
    EXPECT_EQ(front()->blendMode(), gl::BlendMode::Add);
    // The tiles are a display object of their own, so the mode has to be handed on to them.
    EXPECT_EQ(front()->tiles->blendMode(), gl::BlendMode::Add);
    Script::setBlendModeForLayer(sky(), gl::BlendMode::Multiply);
    EXPECT_EQ(sky()->blendMode(), gl::BlendMode::Multiply);

    // These answer with layer IDs, not layer objects. The sky is not counted, since top and bottom
    // are both actor layers.
    EXPECT_EQ(Script::getTopLayer(), kFrontLayer);
    EXPECT_EQ(Script::getBottomLayer(), kBackLayer);
    EXPECT_EQ(Script::getMiddleLayer(), engine->getMiddleLayer());
}

TEST_F(ScriptLayers, ColourBackgroundsAreSolidGradientOrNone)
{
    start();
    // Two real colours make a gradient, and it is painted at once, without waiting for a frame.
    Script::setColorBackground(5, 0x00FF00);
    EXPECT_NE(dynamic_cast<GradientBackground*>(engine->scene->colorBackground.get()), nullptr);
    EXPECT_FALSE(engine->colorLayer->graphics().isEmpty());

    // The old painting has to be cleared even though nothing new is drawn over it.
    Script::setColorBackground(ColorBackground::TRANSPARENT);
    EXPECT_TRUE(engine->colorLayer->graphics().isEmpty()) << "the gradient is gone and nothing replaces it";

    Script::setColorBackground(5, ColorBackground::TRANSPARENT);
    auto* solid = dynamic_cast<ColorBackground*>(engine->scene->colorBackground.get());
    ASSERT_NE(solid, nullptr) << "a second colour of -2 is a solid colour, not a gradient";
    EXPECT_EQ(solid->bgColor, 5);
    EXPECT_FALSE(engine->colorLayer->graphics().isEmpty());

    // A new window size paints the script's background again, not the scene's first one.
    engine->reloadScreen();
    // Compares the object itself, so the reload must keep the background the script set and not
    // build another.
    EXPECT_EQ(engine->scene->colorBackground.get(), solid);
}

TEST_F(ScriptLayers, TheDrawingTargetFollowsTheLayerAsked)
{
    start();
    ASSERT_NE(engine->g, nullptr);
    Script::setDrawingLayer(back());
    // Targets are compared by address: drawing goes straight into the overlay of the chosen layer.
    EXPECT_EQ(engine->g->graphics, &back()->overlay->graphics());
    // A refused target leaves the previous one in place, and so does the null actor below. Drawing
    // after such a call still lands on the back layer.
    Script::setDrawingLayer(sky());
    EXPECT_EQ(engine->g->graphics, &back()->overlay->graphics()) << "a background layer has nothing to draw on";
    Script::setDrawingLayerToActorLayer(nullptr);
    EXPECT_EQ(engine->g->graphics, &back()->overlay->graphics());
    Actor* crateOnFront = Script::createActor(crate(), 10, 10, kFrontLayer);
    ASSERT_NE(crateOnFront, nullptr);
    Script::setDrawingLayerToActorLayer(crateOnFront);
    EXPECT_EQ(engine->g->graphics, &front()->overlay->graphics());
    // Here the target is the transition layer, which belongs to no actor layer.
    Script::setDrawingLayerToSceneLayer();
    EXPECT_EQ(engine->g->graphics, &engine->transitionLayer->graphics());
}

TEST_F(ScriptLayers, AnActorLayerTakenOutByNameKeepsItsActorsUntilTheSceneEnds)
{
    start();
    const rt::ClassRegistry& registry = rt::ClassRegistry::instance();
    Layer* removed = back();
    Actor* crateOnBack = Script::createActor(crate(), 10, 10, kBackLayer);
    Actor* wasOnBack = Script::createActor(crate(), 40, 10, kBackLayer);
    ASSERT_NE(crateOnBack, nullptr);
    ASSERT_NE(wasOnBack, nullptr);
    // Anchoring takes the actor off its layer and remembers that layer in cachedLayer, so removing
    // the layer later concerns an actor that is not on it at the time.
    wasOnBack->anchorToScreen();
    ASSERT_EQ(wasOnBack->cachedLayer, removed);
    // Leaves the drawing target on the layer about to be removed, so the frames below run with it.
    Script::setDrawingLayer(removed);

    // The flag chooses how the text is read: false takes "2" as a layer ID, true takes "sky" as a
    // name.
    const rt::Dynamic found =
        registry.call(*engine, "getLayer", std::vector<rt::Dynamic>{rt::Dynamic(false), rt::Dynamic("2")});
    EXPECT_EQ(found.as<RegularLayer>(), removed);
    EXPECT_EQ(registry.call(*engine, "getLayer", std::vector<rt::Dynamic>{rt::Dynamic(true), rt::Dynamic("sky")})
                  .as<RegularLayer>(),
              sky());
    // The engine is called through the registry, so the layer is passed as a plain rt::Object and
    // has to be recognised as a layer again.
    registry.call(*engine, "removeLayer", std::vector<rt::Dynamic>{rt::Dynamic(static_cast<rt::Object*>(removed))});
    EXPECT_EQ(engine->layers->count(kBackLayer), 0u);
    // The front layer and the sky are left, so this count includes backgrounds. Top and bottom
    // look at actor layers and now agree on the front one.
    EXPECT_EQ(engine->getNumberOfLayers(), 2);
    EXPECT_EQ(engine->getTopLayer(), kFrontLayer);
    EXPECT_EQ(engine->getBottomLayer(), kFrontLayer);

    // Out of sight, but the actors on it and a drawing aimed at it still have their layer.
    EXPECT_EQ(crateOnBack->layer, removed);
    EXPECT_EQ(crateOnBack->getLayerID(), kBackLayer);
    // One, because the anchored actor is not on the layer just now.
    EXPECT_EQ(engine->getNumberOfActorsWithinLayer(removed), 1);
    frame();
    frame();
    // Sends the actor back to the remembered layer, which must therefore still be alive although
    // the engine no longer lists it.
    wasOnBack->unanchorFromScreen();
    EXPECT_EQ(wasOnBack->layer, removed);
    engine->moveActorToLayer(crateOnBack, front());
    EXPECT_EQ(crateOnBack->layer, front());
    // The count went from 1 to 2 when the anchored actor returned, and back to 1 when the other
    // moved to the front.
    EXPECT_EQ(engine->getNumberOfActorsWithinLayer(removed), 1);
    frame();
}

TEST_F(ScriptLayers, UnitsMarginsAtlasesAndFonts)
{
    start();
    // Ten pixels make one physical unit.
    EXPECT_DOUBLE_EQ(Script::toPhysicalUnits(100), 10);
    EXPECT_DOUBLE_EQ(Script::toPixelUnits(Script::toPhysicalUnits(37.5)), 37.5);
    // The order is top, left, bottom, right, and fractions are cut towards zero: 10.9 gives 10 and
    // -3.7 gives -3, where rounding down would give -4.
    Script::setOffscreenTolerance(10.9, -3.7, 0, 5);
    EXPECT_EQ(Engine::paddingTop, 10);
    EXPECT_EQ(Engine::paddingLeft, -3);
    EXPECT_EQ(Engine::paddingBottom, 0);
    EXPECT_EQ(Engine::paddingRight, 5);

    // Both calls merely queue the work. Until the scene changes atlas 4 stays unloaded and atlas 0
    // remains usable.
    Script::loadAtlas(4);
    Script::unloadAtlas(0);
    EXPECT_EQ(engine->atlasesToLoad.count(4), 1u);
    EXPECT_EQ(engine->atlasesToUnload.count(0), 1u);
    EXPECT_FALSE(Script::atlasIsLoaded(4)) << "nothing loads before the next scene";
    EXPECT_TRUE(Script::atlasIsLoaded(0));

    EXPECT_NE(Script::getFont(kFont), nullptr);
    LogCapture log;
    EXPECT_EQ(Script::getFont(kCrate), nullptr) << "an actor type is no font";
    EXPECT_EQ(Script::getFont(999), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptLayers, GravityContinuousCollisionAndDebugDrawingWithTheWorld)
{
    start(false, 2);
    ASSERT_NE(engine->world, nullptr);
    Script::setGravity(1, 5);
    EXPECT_DOUBLE_EQ(engine->gravityX, 1);
    EXPECT_DOUBLE_EQ(engine->gravityY, 5);
    // A reference into the world, so later changes of gravity show through it without asking
    // again.
    const physics::RbVec2& gravity = Script::getGravity();
    EXPECT_EQ(&gravity, &engine->world->getGravity()) << "the world's own vector";
    EXPECT_DOUBLE_EQ(gravity.x, 1);
    EXPECT_DOUBLE_EQ(gravity.y, 5);

    Script::enableContinuousCollisions();
    EXPECT_TRUE(physics::RbWorld::m_continuousPhysics);
    Script::enableDebugDrawing();
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    // Runs the world once with debug drawing on, so that switching it off has outlines to clear.
    step();
    Script::disableDebugDrawing();
    EXPECT_FALSE(Engine::DEBUG_DRAW);
    EXPECT_TRUE(engine->debugLayer->graphics().isEmpty()) << "the last debug drawing is cleared";

    ASSERT_TRUE(Engine::debugDrawer);
    // 10 pixels a unit at asset scale 1. After the reload at scale 2 the factor has to be 10 * 2 =
    // 20, or the outlines would be half the size of the actors.
    EXPECT_DOUBLE_EQ(Engine::debugDrawer->getDrawScale(), 10);
    Config::gameScale = 2;
    // The reload picks its scale from this list, so 2X has to be offered for the game scale of 2
    // to take effect.
    Config::scales = {&Scale::_1X, &Scale::_2X};
    engine->reloadScreen();
    ASSERT_EQ(Engine::SCALE, 2);
    EXPECT_DOUBLE_EQ(Engine::debugDrawer->getDrawScale(), 20) << "the outlines follow a new asset scale";
}

TEST_F(ScriptLayers, GravityWithoutTheWorldIsOneVectorThatFollowsTheLatestSetting)
{
    start(true);
    Script::setGravity(0, 3);
    // Taken before the second setting. In this mode both calls return the one static vector, so a
    // script holding the first result sees it turn into 2, 7; to keep an old value it has to copy
    // the numbers.
    const physics::RbVec2* first = &Script::getGravity();
    Script::setGravity(2, 7);
    const physics::RbVec2* second = &Script::getGravity();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &Script::dummyVec);
    EXPECT_DOUBLE_EQ(second->x, 2);
    EXPECT_DOUBLE_EQ(second->y, 7);
}

// Scroll factors and camera places that are no number or far beyond any scene: the tile layers are still drawn
// (from a saturated view), and a layer given a plain factor again follows the camera as before.
TEST_F(ScriptLayers, TileLayersSurviveScrollFactorsAndCameraPlacesBeyondAnyScene)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double factor, camera;
    };
    // The first five cases pair a bad factor with a plain camera place, the other four a plain
    // factor with a bad place, so a failure points to one of the two. 3e9 is just beyond the
    // 32-bit integer range, where a plain conversion would already break.
    for (const Case& c : {Case{nan, 100}, Case{inf, 100}, Case{-inf, 100}, Case{1e300, 100}, Case{-1e12, 100},
                          Case{1, nan}, Case{1, inf}, Case{1, -1e300}, Case{1, 3e9}}) {
        SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.camera));
        start();
        // With the limit on, the camera could be brought back into the scene and the extreme
        // places would not be tried.
        engine->limitCameraToScene = false;
        Script::setTileAt(1, 1, front(), kTileset, 1);
        Script::setScrollFactorForLayer(front(), c.factor, c.factor);
        engine->moveCamera(c.camera, c.camera);
        frame();
        Script::setTileAt(1, 2, front(), kTileset, 1); // a changed cell draws the layer again
        frame();

        // At factor 0 the camera has no influence, so the layer must forget the extreme view. The
        // three cells set in columns 1, 2 and 3 are then the ones to be drawn.
        Script::setScrollFactorForLayer(front(), 0, 0);
        Script::setTileAt(1, 3, front(), kTileset, 1);
        frame();
        int shown = 0;
        // Tiles are drawn through one map for each tileset, so the total is taken over all of
        // them.
        for (const auto& [tileset, map] : front()->tiles->tilemaps) {
            shown += map->numTiles();
        }
        EXPECT_EQ(shown, 3) << "a still layer shows its cells from the scene's corner";
        // Gives the next case a fresh scene, free of the tiles and camera place of this one. The
        // last SetUp() leaves a fixture for the test framework's own TearDown() to end.
        TearDown();
        SetUp();
    }
}

// A scrolling background given a speed that is no number or infinite keeps a place, and scrolls again once
// the speed is a number.
TEST_F(ScriptLayers, AScrollingBackgroundRecoversFromASpeedThatIsNoNumber)
{
    start();
    Script::addBackground("clouds", "weather", 1);
    auto* weather = dynamic_cast<BackgroundLayer*>(engine->getLayerByName("weather"));
    ASSERT_NE(weather, nullptr);
    auto* scrolling = dynamic_cast<ScrollingBitmap*>(weather->getBitmap());
    ASSERT_NE(scrolling, nullptr);
    // The checks below read child 0, so the bitmap must have one.
    ASSERT_GT(scrolling->numChildren(), 0);
    for (double speed : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(speed);
        // With infinity the two axes run off in opposite directions, so both signs are covered.
        Script::setScrollSpeedForBackground(weather, speed, -speed);
        frame();
        frame();
        // The same bitmap goes on with a plain speed. A place that had turned into NaN would stay
        // NaN however often a finite step is added.
        Script::setScrollSpeedForBackground(weather, -10, 0);
        frame();
        EXPECT_TRUE(std::isfinite(scrolling->getChildAt(0)->x()));
        EXPECT_TRUE(std::isfinite(scrolling->getChildAt(0)->y()));
        // Noted only after the place is known to be finite, as a comparison with NaN would say
        // nothing about the direction.
        const double before = scrolling->getChildAt(0)->x();
        frame(40);
        EXPECT_LT(scrolling->getChildAt(0)->x(), before) << "it scrolls left again";
    }
}

// A view zoomed far out on a screen of more than one pixel a unit: its size in pixels is beyond the integer
// range, yet colour backgrounds are painted over it, and a repeating background added then keeps its image
// instead of copying it into a surface that cannot be made.
TEST_F(ScriptLayers, AViewZoomedFarOutAtTwicePixelScalePaintsItsBackgrounds)
{
    // At 1e-9 one screen pixel spans 1e9 units, and at two pixels a unit a view just two pixels
    // wide comes to 4e9, past 2147483647. 1e-300 goes far beyond that.
    for (double zoom : {1e-300, 1e-9}) {
        SCOPED_TRACE(zoom);
        start();
        // Set directly, without a reload. The scale is static, so it has to be put back before the
        // teardown or it would leak into the next scene.
        Engine::SCALE = 2;
        engine->setZoom(zoom);
        frame();
        Script::setColorBackground(0x123456, 0x654321);
        Script::addBackgroundFromImage(std::make_shared<display::BitmapData>(8, 8), true, "pattern", 1);
        auto* pattern = dynamic_cast<BackgroundLayer*>(engine->getLayerByName("pattern"));
        ASSERT_NE(pattern, nullptr);
        ASSERT_NE(pattern->model, nullptr);
        EXPECT_TRUE(pattern->model->repeated);
        // Still the image's own 8 pixels. For an ordinary view a repeated image may be copied out
        // to the view's size, and here that step has to be skipped.
        EXPECT_EQ(pattern->model->img->width(), 8);
        frame();
        Engine::SCALE = 1;
        engine->setZoom(1);
        TearDown();
        SetUp();
    }
}
