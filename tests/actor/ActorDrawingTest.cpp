// An actor's drawing: switches, filters, attached images that follow it, its drawing listeners, and painting its
// frame into a drawing context.
#include "actor/ActorFixture.h"

#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Graphics.h"

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;

namespace tovrin::test {

namespace {

/// The image painted by `g`'s graphics, 640 x 480.
std::shared_ptr<kestrum::display::BitmapData> painted(const kestrum::display::Graphics& graphics)
{
    // The bitmap starts with every pixel at 0, so a nonzero top byte in a pixel read later means
    // that the graphics painted there.
    auto target = std::make_shared<kestrum::display::BitmapData>(640, 480, true, 0);
    target->withCairo([&](cairo_t* cr) { graphics.paint(cr); });
    return target;
}

} // namespace

TEST_F(ActorFixture, HiddenActorsHideEveryAnimationButStillMove)
{
    start();
    Actor* a = make(GHOST);
    a->disableActorDrawing();
    // The whole map is checked, not just the current animation, so a hidden actor has no visible
    // animation left to switch to.
    for (const auto& [name, animation] : a->animationMap) {
        EXPECT_FALSE(animation->visible()) << name;
    }
    a->xSpeed = 10;
    a->innerUpdate(10, false);
    EXPECT_GT(a->getX(), 0);
    a->enableActorDrawing();
    EXPECT_TRUE(a->currAnimation->visible());
    EXPECT_TRUE(a->drawsImage());
}

TEST_F(ActorFixture, FiltersAddUpAndClearAndTheBlendModeResets)
{
    start();
    Actor* a = make(BOX);
    auto filter = std::make_shared<kestrum::display::ColorMatrixFilter>();
    a->setFilter({filter});
    // Each call appends instead of replacing, and the same filter object may appear more than
    // once: 1 + 2 = 3 entries.
    a->setFilter({filter, filter});
    EXPECT_EQ(a->filters().size(), 3u);
    a->clearFilters();
    EXPECT_TRUE(a->filters().empty());
    a->setBlendMode(kestrum::display::BlendMode::Add);
    EXPECT_EQ(a->blendMode(), kestrum::display::BlendMode::Add);
    a->resetBlendMode();
    EXPECT_EQ(a->blendMode(), kestrum::display::BlendMode::Normal);
}

TEST_F(ActorFixture, AttachedImagesFollowTheirActorAndLeaveWithTheirAnchor)
{
    start();
    Actor* a = make(GHOST, 100, 100);
    auto image = kestrum::display::makeOwned<kestrum::BitmapWrapper>(
        kestrum::display::makeOwned<kestrum::display::Bitmap>(std::make_shared<kestrum::display::BitmapData>(4, 4)));
    // Ownership moves into the actor here; the returned pointer is used only until
    // removeAttachedImages() below, and `where` must not be called after that.
    kestrum::BitmapWrapper* attached = a->attachImage(std::move(image));
    attached->set_imgX(5);
    attached->set_imgY(6);
    auto where = [&] { return attached->localToGlobal({0, 0}); };
    // Relative to the frame's corner: the actor's corner (100, 100) plus (5, 6).
    EXPECT_NEAR(where().x, 105, 1e-9);
    EXPECT_NEAR(where().y, 106, 1e-9);
    a->setX(150);
    frame(16);
    EXPECT_NEAR(where().x, 155, 1e-9);
    // A smaller frame moves the corner: the image keeps its place on the frame.
    a->setAnimation("run");
    frame(16);
    // "idle" frames are 32 x 32 with origin (16, 16), "run" frames 32 x 16 with origin (16, 8).
    // The horizontal origin is the same, so x stays at 155, while y is measured from the actor's
    // current getY() instead of a fixed number.
    EXPECT_NEAR(where().x, 155, 1e-9);
    EXPECT_NEAR(where().y, a->getY() + 6, 1e-9);
    a->removeAttachedImages();
    EXPECT_TRUE(a->attachedImages.empty());
    EXPECT_EQ(a->numChildren(), 1);
}

TEST_F(ActorFixture, LayerAndStackingOperations)
{
    start();
    Actor* a = make(BOX);
    Actor* b = make(BOX);
    Actor* c = make(BOX);
    EXPECT_EQ(a->getLayerName(), "back");
    // An index past the end is clamped to the last child and a negative one to 0. The expected top
    // comes from the parent's child count, so it does not depend on what else the layer holds.
    a->setZIndex(99);
    EXPECT_EQ(a->getZIndex(), a->parent()->numChildren() - 1);
    a->setZIndex(-5);
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveDown();
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveToTop();
    const int top = a->getZIndex();
    a->moveUp();
    EXPECT_EQ(a->getZIndex(), top);
    a->bringToFront();
    EXPECT_EQ(a->getLayerName(), "front");
    // In the fixture's scene "front" has order 0 and "back" order 1, so going backward raises the
    // order and going forward lowers it.
    a->sendBackward();
    EXPECT_EQ(a->getLayerName(), "back");
    a->bringForward();
    EXPECT_EQ(a->getLayerName(), "front");
    a->bringForward(); // already the front-most
    EXPECT_EQ(a->getLayerName(), "front");
    b->anchorToScreen();
    EXPECT_TRUE(b->isAnchoredToScreen());
    EXPECT_EQ(b->layer, engine->hudLayer);
    EXPECT_EQ(b->cachedLayer->layerName, "back");
    // Anchoring twice must not replace the remembered layer with the HUD layer, or
    // unanchorFromScreen() below could not bring the actor back to "back".
    b->anchorToScreen();
    b->bringToFront(); // nothing for a HUD actor
    EXPECT_EQ(b->layer, engine->hudLayer);
    b->unanchorFromScreen();
    EXPECT_EQ(b->getLayerName(), "back");
    EXPECT_FALSE(b->isHUD);
    // A null layer leaves the actor where it is.
    c->moveToLayer(nullptr);
    EXPECT_EQ(c->getLayerName(), "back");
    // Once the actor is on no layer, the getters answer -1 and an empty name.
    engine->removeActorFromLayer(c, c->layer);
    EXPECT_EQ(c->getLayerID(), -1);
    EXPECT_EQ(c->getLayerName(), "");
    EXPECT_EQ(c->getLayerOrder(), -1);
}

TEST_F(ActorFixture, DrawingListenersGetTheContextAtTheActor)
{
    start();
    Actor* a = make(GHOST, 40, 30);
    std::vector<double> at;
    // The listener holds `at` by reference, so frames may run only while this test's locals live.
    // Each call overwrites the values, leaving those of the last one.
    a->whenDrawingListeners->push_back(Dynamic(Function::make([&at](Args args) {
        auto* g = args[0].as<kestrum::G>();
        at = {g->x, g->y, g->alpha};
        // The rectangle is given relative to the context's position, so its corner lands on pixel
        // (40, 30), which is read below.
        g->fillRect(0, 0, 2, 2);
        return Dynamic();
    })));
    frame(16);
    EXPECT_EQ(at, (std::vector<double>{40, 30, 1}));
    auto image = painted(a->layer->overlay->graphics());
    EXPECT_NE(image->getPixel32(40, 30) >> 24, 0u);
}

TEST_F(ActorFixture, DrawImagePaintsTheFrameAtTheContextsAlpha)
{
    start();
    Actor* a = make(GHOST, 100, 50);
    kestrum::G& g = *engine->g;
    kestrum::display::Graphics graphics;
    // Drawing goes to a local Graphics and drawImage() is called directly, so the picture holds
    // this actor alone and no frame has to run.
    g.graphics = &graphics;
    g.translateToScreen();
    g.x = 100;
    g.y = 50;
    g.alpha = 0.5;
    a->drawImage(g);
    auto image = painted(graphics);
    const uint32_t pixel = image->getPixel32(110, 60);
    // The sprite's picture is opaque, so half alpha gives about 255 * 0.5 = 127.5. Pixel (110, 60)
    // lies inside the 32 x 32 frame at (100, 50), and (99, 49) just outside its corner.
    EXPECT_NEAR(static_cast<double>(pixel >> 24), 127, 2);
    EXPECT_EQ(image->getPixel32(99, 49) >> 24, 0u);
    // The context's alpha must not leak into the actor's own.
    EXPECT_EQ(a->alpha(), 1);
}

TEST_F(ActorFixture, TurnedActorsDrawWhereTheyAreTurnedEitherWay)
{
    start();
    // The box turns about its centre; the painted picture must stay centred there, turned either way.
    Actor* a = make(GHOST, 200, 200);
    kestrum::G& g = *engine->g;
    for (double angle : {30.0, -30.0, 0.0}) {
        a->setAngle(angle, false);
        // No frame runs in this loop, so the drawing matrix is brought up to date by hand after
        // each turn.
        a->updateDrawingMatrix();
        kestrum::display::Graphics graphics;
        g.graphics = &graphics;
        g.translateToScreen();
        g.x = a->colX;
        g.y = a->colY;
        g.alpha = 1;
        a->drawImage(g);
        auto image = painted(graphics);
        double sumX = 0, sumY = 0, count = 0;
        for (int y = 150; y < 290; ++y) {
            for (int x = 150; x < 290; ++x) {
                if (image->getPixel32(x, y) >> 24) {
                    // Adding 0.5 takes the pixel's centre: unturned, columns 200 to 231 average
                    // 215.5, which gives 216 = 200 + 32 / 2. Turned, the box reaches at most 16 *
                    // sqrt(2), about 22.6, from that centre, well within the scanned 150 to 289.
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
            }
        }
        // An empty picture ends the test here, before the divisions by `count`.
        ASSERT_GT(count, 0) << angle;
        EXPECT_NEAR(sumX / count, 216, 2) << angle;
        EXPECT_NEAR(sumY / count, 216, 2) << angle;
    }
}

} // namespace tovrin::test
