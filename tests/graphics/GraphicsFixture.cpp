/*
 * Keeps one GL context for the whole process and builds a small engine around it for each test.
 * SetUp puts the static engine and tween state back to known values, then hangs the layers on a
 * new stage; TearDown drops the statics first and the objects after. Rendering goes through
 * graphicsGl, so the context is opened whenever it is needed and not yet open.
 */
#include "GraphicsFixture.h"

#include "kestrum/app/Universal.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/TileLayer.h"
#include "platform/tween/Tweens.h"

namespace tovrin::test {

using namespace kestrum;

namespace {

gl::GlContext& sharedContext()
{
    // A function static is constructed on first call, so initialisers in other files cannot reach
    // it too early.
    static gl::GlContext context;
    return context;
}

} // namespace

void openGraphicsGl(int width, int height)
{
    gl::GlContext& context = sharedContext();
    const gl::GlContextOptions options{.title = "graphics tests", .width = width, .height = height, .headless = true};
    const bool ok = context.open(options);
    EXPECT_TRUE(ok) << context.error();
}

gl::GlContext& graphicsGl()
{
    // An open context is kept whatever its size, so a test that opened another size has to restore
    // it itself.
    if (!sharedContext().isOpen()) {
        openGraphicsGl(kWindowWidth, kWindowHeight);
    }
    return sharedContext();
}

std::vector<uint32_t> renderToPixels(display::Stage& stage)
{
    graphicsGl();
    stage.render();
    return stage.readPixels();
}

void EngineShell::SetUp()
{
    graphicsGl();
    // Tweens left from an earlier test would otherwise run on the new clock, which starts at 0.
    tween::Tweens::shared().reset();
    tween::Tweens::shared().setTime(0);
    Engine::SCALE = 1;
    Engine::screenWidth = kWindowWidth;
    Engine::screenHeight = kWindowHeight;
    Engine::screenWidthHalf = kWindowWidth / 2;
    Engine::screenHeightHalf = kWindowHeight / 2;
    Engine::cameraX = Engine::cameraY = 0;
    Universal::windowWidth = kWindowWidth;
    Universal::windowHeight = kWindowHeight;
    stage = std::make_unique<display::Stage>(kWindowWidth, kWindowHeight, 0xFFFFFF);
    engine = std::make_unique<Engine>();
    Engine::engine = engine.get();
    // The display list owns the sprites and the engine only borrows them. Children added later are
    // drawn on top, so the order of these calls is the stacking order.
    engine->root = stage->addChild(display::makeOwned<display::Sprite>());
    engine->colorLayer = engine->root->addChild(display::makeOwned<display::Shape>());
    engine->master = engine->root->addChild(display::makeOwned<display::Sprite>());
    engine->hudLayer = engine->root->addChild(
        display::makeOwned<Layer>(-1, "__hud__", -1, 0, 0, 1, display::BlendMode::Normal, nullptr));
    engine->transitionLayer = engine->root->addChild(display::makeOwned<display::Sprite>());
    engine->debugLayer = engine->root->addChild(display::makeOwned<display::Sprite>());
    engine->shaderLayer = engine->root->addChild(display::makeOwned<display::Sprite>());
}

void EngineShell::TearDown()
{
    tween::Tweens::shared().reset();
    G::resetStatics();
    // Leaves the global alone if a test has pointed it at another engine.
    if (Engine::engine == engine.get()) {
        Engine::engine = nullptr;
    }
    // The engine goes before the stage because its layer pointers lead into the stage's display
    // list.
    engine.reset();
    stage.reset();
}

void EngineShell::advanceTo(double seconds)
{
    // The time is absolute, not a step; setting it alone moves no tween until update runs.
    tween::Tweens::shared().setTime(seconds);
    tween::Tweens::shared().update();
}

} // namespace tovrin::test
