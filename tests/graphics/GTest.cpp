// The drawing context: origin, camera compensation, polygons, pixels, the text cache, and a golden of shapes,
// images and text drawn at a translation.
#include "GraphicsFixture.h"
#include "support/GoldenImage.h"

#include "kestrum/graphics/BlendModes.h"
#include "kestrum/graphics/G.h"

using namespace kestrum;
using tovrin::test::EngineShell;
using tovrin::test::matchesGolden;

namespace {

// Draws through a G into a real display surface and checks what comes out: recorded bounds, the
// context's own origin, the shared text cache, or pixels read back from a render. Each test starts
// with a new G whose graphics pointer is aimed at the engine's transition layer, so a draw call
// made before that assignment would have no surface. FakeActor answers the placement questions
// from plain fields, which lets translateToActor be tested without a game actor. The text cache is
// reached through a static function and outlives any one G; the base fixture's teardown calls
// G::resetStatics between tests.
struct FakeActor : DrawnActor {
    bool hud = false;
    bool smooth = false;
    double dx = 0, dy = 0, cx = 0, cy = 0, w = 0, h = 0, ox = 0, oy = 0;
    bool drawnOnHUD() const override { return hud; }
    bool drawsSmoothly() const override { return smooth; }
    double drawnX() const override { return dx; }
    double drawnY() const override { return dy; }
    double boxX() const override { return cx; }
    double boxY() const override { return cy; }
    double frameWidth() const override { return w; }
    double frameHeight() const override { return h; }
    double offsetX() const override { return ox; }
    double offsetY() const override { return oy; }
};

class GTest : public EngineShell {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the engine and the transition layer that the
        // lines below borrow.
        EngineShell::SetUp();
        g = std::make_unique<G>();
        surface = engine->transitionLayer;
        g->graphics = &surface->graphics();
    }

    std::unique_ptr<G> g;
    // Not owned: the layer belongs to the stage's display list and goes when the base teardown
    // frees the stage.
    display::Sprite* surface = nullptr;
};

} // namespace

TEST_F(GTest, CameraIsTakenOutForActorsNotOnTheHud)
{
    FakeActor actor;
    actor.cx = 10;
    actor.cy = 10;
    Engine::cameraX = 100;
    Engine::cameraY = 50;
    for (bool hud : {false, true}) {
        actor.hud = hud;
        g->graphics->clear();
        // The camera is subtracted when drawing, not from the stored origin. With the actor at 10
        // and the camera at (100, 50), the rectangle lands at 10 - 100 = -90 and 10 - 50 = -40,
        // while g->x and g->y stay 10. On the HUD the camera is ignored and both are 10.
        g->translateToActor(&actor);
        g->fillColor = 0xFF0000;
        g->fillRect(0, 0, 5, 5);
        const auto b = g->graphics->bounds();
        EXPECT_EQ(b.x, hud ? 10 : -90);
        EXPECT_EQ(b.y, hud ? 10 : -40);
        EXPECT_EQ(g->x, 10);
        EXPECT_EQ(g->y, 10);
    }
    // Smooth movers are placed from their drawn centre.
    actor.smooth = true;
    // Half the frame is taken as a whole number: width 9 gives 4, not 4.5. The origin is then 2 *
    // (20 - 4 - 1) = 30 across and 2 * (30 - 2) = 56 down. The later moveTo(1, 1) is scaled too
    // and is relative to the actor's origin, giving 32.
    actor.dx = 20;
    actor.dy = 30;
    actor.w = 9;
    actor.h = 4;
    actor.ox = 1;
    g->scaleX = g->scaleY = 2;
    g->translateToActor(&actor);
    EXPECT_EQ(g->x, 2 * (20 - 4 - 1));
    EXPECT_EQ(g->y, 2 * (30 - 2));
    g->moveTo(1, 1);
    EXPECT_EQ(g->x, 2 * (20 - 4 - 1) + 2);
}

TEST_F(GTest, PolygonsPixelsAndSettings)
{
    g->translate(4, 6);
    // A single point makes no area, so ending the polygon must leave the bounds empty and must not
    // move the origin.
    g->beginFillPolygon();
    g->addPointToPolygon(1, 1);
    g->endDrawingPolygon();
    EXPECT_TRUE(g->graphics->bounds().width == 0);
    EXPECT_EQ(g->x, 4);

    // The pixel's place is scaled and cut to a whole number, but its size is not scaled: 3 * 1.5 =
    // 4.5 becomes 4, and 4 * 1.5 = 6, each added to the origin (4, 6). The scale is static and is
    // put back by the next fixture's SetUp.
    Engine::SCALE = 1.5;
    g->graphics->clear();
    g->fillPixel(3, 4);
    const auto b = g->graphics->bounds();
    EXPECT_EQ(b.x, 4 + 4);
    EXPECT_EQ(b.y, 6 + 6);
    EXPECT_EQ(b.width, 1);

    g->alpha = 0.3;
    g->strokeSize = 2;
    g->fillColor = 5;
    g->resetGraphicsSettings();
    EXPECT_EQ(g->alpha, 1);
    EXPECT_EQ(g->strokeSize, 0);
    EXPECT_EQ(g->fillColor, 0);
    EXPECT_EQ(g->font, g->defaultFont);
    // Null selects the default font, so g->font can be used without a check afterwards.
    g->setFont(nullptr);
    EXPECT_EQ(g->font, g->defaultFont);

    // The result is a signed int, so an alpha of 128 or more comes out negative: 0x80FF0000 is
    // 2164195328, less 2^32 is -2130771968.
    EXPECT_EQ(G::toARGB(16711680, 128), -2130771968);
    EXPECT_EQ(BlendModes::get("normal"), 10);
    // Names are matched by exact case, and a name without a mode gives nullopt instead of falling
    // back to normal.
    EXPECT_EQ(BlendModes::get("Normal"), std::nullopt);
    EXPECT_EQ(BlendModes::get("layer"), std::nullopt);
    EXPECT_EQ(BlendModes::get("subtract"), 14);
}

TEST_F(GTest, TextIsRenderedOnceAndExpiresAfterFiveFrames)
{
    auto& cache = G::drawnStringCache();
    g->drawString("Score", 0, 0);
    // Same text at another position: the position is not part of the key, so the first picture is
    // reused. Alpha is part of it, which is why the draw at 0.5 below adds a second entry.
    g->drawString("Score", 10, 0);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.begin()->first, "Score:-1:1:0:1");
    g->alpha = 0.5;
    g->drawString("Score", 0, 0);
    EXPECT_EQ(cache.size(), 2u);
    g->drawString("", 0, 0);
    EXPECT_EQ(cache.size(), 2u);
    // Each visit ages the entries and a draw renews the one it uses. The opaque entry is not drawn
    // again and is gone by the fifth visit; the half-alpha one, renewed after every visit, needs
    // five more visits without a draw.
    for (int frame = 0; frame < 5; ++frame) {
        G::visitStringCache();
        g->drawString("Score", 0, 0); // the half-alpha entry stays alive
    }
    EXPECT_EQ(cache.size(), 1u);
    for (int frame = 0; frame < 5; ++frame) {
        G::visitStringCache();
    }
    EXPECT_TRUE(cache.empty());
}

TEST_F(GTest, RotatedImagesFillTheirDiagonalSquare)
{
    auto img = std::make_shared<display::BitmapData>(10, 10, true, 0xFF00FF00);
    g->x = 20;
    g->y = 30;
    // With an angle, the position is the centre of the picture. It lies at 20 + 5 = 25 and 30 + 5
    // = 35; the 10x10 image has a diagonal of about 14.14 and gets a square of 16, so the bounds
    // start 8 before the centre, at 17 and 27.
    g->drawImage(img, 5, 5, 0.5);
    const auto b = g->graphics->bounds();
    EXPECT_EQ(b.x, 17);
    EXPECT_EQ(b.y, 27);
    EXPECT_EQ(b.width, 16);
}

TEST_F(GTest, DrawsShapesImagesAndTextAtATranslation)
{
    auto img = std::make_shared<display::BitmapData>(12, 8, true, 0xFF2060C0);
    // Marks the top left quarter, so a flipped or shifted image changes the golden.
    img->fillRect({0, 0, 6, 4}, 0xFFFFFF00);
    g->translate(20, 10);
    g->fillColor = 0xFF0000;
    g->fillRect(0, 0, 30, 20);
    g->strokeSize = 2;
    g->strokeColor = 0x0000FF;
    g->drawRect(40, 0, 30, 20);
    g->drawLine(0, 30, 70, 40);
    // From here on the filled shapes must have no outline, so the stroke set for the rectangle and
    // the line is taken off.
    g->strokeSize = 0;
    g->fillColor = 0x00A000;
    g->fillCircle(95, 10, 10);
    g->beginFillPolygon();
    g->addPointToPolygon(90, 30);
    g->addPointToPolygon(120, 30);
    g->addPointToPolygon(105, 50);
    g->endDrawingPolygon();
    g->fillColor = 0xFF8000;
    g->fillRoundRect(0, 50, 30, 16, 8);
    g->drawImage(img, 40, 50);
    g->alpha = 0.5;
    g->drawImage(img, 60, 50);
    g->alpha = 1;
    g->fillColor = 0x303030;
    // The dark band goes down before the strings, which would otherwise be covered by it.
    g->fillRect(-5, 72, 110, 14);
    g->drawString("Hello G!", 0, 75);
    g->drawString("~x0041BC", 60, 75);
    EXPECT_TRUE(matchesGolden("graphics/g_drawing", render(), tovrin::test::kWindowWidth, tovrin::test::kWindowHeight));
}

TEST_F(GTest, EngineHandsItToSceneDrawingListenersAtTheScreenOrigin)
{
    engine->g = std::make_unique<G>();
    G* seen = nullptr;
    engine->whenDrawingListeners->push_back(rt::Dynamic(rt::Function::make([&](rt::Args args) {
        seen = args[0].as<G>();
        seen->fillColor = 0x00FF00;
        seen->fillRect(5, 6, 10, 10);
        return rt::Dynamic();
    })));
    // Leaves the context dirty on purpose. The listener's rectangle must still start at 5, not 45,
    // which shows that the origin is reset before the listeners run.
    engine->g->x = 40;
    engine->g->alpha = 0.2;
    engine->draw();
    ASSERT_EQ(seen, engine->g.get());
    EXPECT_EQ(seen->graphics, &engine->transitionLayer->graphics());
    EXPECT_EQ(engine->transitionLayer->graphics().bounds().x, 5);
    // The next frame starts from a clear surface and reset settings.
    engine->whenDrawingListeners->clear();
    engine->draw();
    EXPECT_TRUE(engine->transitionLayer->graphics().isEmpty());
    EXPECT_EQ(engine->g->alpha, 1);
    EXPECT_EQ(engine->g->fillColor, 0);
}

TEST_F(GTest, AlphaBeyondItsRangeDrawsTextAndImagesWithoutFault)
{
    auto image = std::make_shared<display::BitmapData>(4, 4, true, 0xFFFF0000);
    // NaN has to stay last, because the pixel check after the loop looks at the picture left by
    // the final pass.
    for (double alpha : {1e300, -1e300, HUGE_VAL, std::nan("")}) {
        surface->graphics().clear();
        g->alpha = alpha;
        g->drawString("ab", 0, 0);
        g->drawImage(image, 10, 10);
        g->drawImage(image, 20, 20, 0.5);
        // Rendering inside the loop takes each value through the GL side as well, not just through
        // the recording of the draw calls.
        render();
    }
    // The last, an alpha that is not a number, leaves the image out.
    EXPECT_EQ(tovrin::test::pixelAt(render(), 11, 11), tovrin::test::pixelAt(render(), 100, 100));
    G::visitStringCache();
}

TEST_F(GTest, FontScalesBeyondAnyPictureDrawNoText)
{
    // A font's scale is game data, written by name: any number reaches the text's measures.
    const auto blank = render();
    // The -2 is an ordinary size with the wrong sign. Here it draws nothing, whereas
    // Label::set_fontScale drops the sign and keeps 2.
    for (double scale : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -2.0}) {
        SCOPED_TRACE(scale);
        surface->graphics().clear();
        g->font = std::make_shared<FontFace>(70, g->defaultFont->font, scale);
        g->drawString("Score", 0, 0);
        EXPECT_EQ(render(), blank);
    }
    G::resetStatics();
}
