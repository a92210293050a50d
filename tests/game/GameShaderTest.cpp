// The game's shaders: the outline programs on a bitmap (cells of 4 x 4 texels, a two-cell outline without its
// far corners), the outline behaviour on an actor, and the pixel-snap screen pass with its timed switch-on and the
// "debug" toggle, also through the real program.
#include "game/ProgramRun.h"
#include "game/ShopFixture.h"
#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include "game/Design_21_21_bOutlineShader.h"
#include "game/Design_2_2_sbShaders.h"
#include "game/OutlineShader.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shader.h"

using namespace kestrum;
using tovrin::test::ShopFixture;

namespace {

uint32_t at(const std::vector<uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<size_t>(y) * width + x];
}

/// How many pixels of a shot differ from the top-left pixel of their cell of 4 x 4.
int offTheirCell(const tovrin::test::ProgramRun::Shot& shot)
{
    int uneven = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            uneven += at(shot.pixels, shot.width, x, y) != at(shot.pixels, shot.width, x / 4 * 4, y / 4 * 4);
        }
    }
    return uneven;
}

} // namespace

TEST(OutlineShader, CellsTakeTheirTopLeftTexelAndTransparentNeighboursTheOutline)
{
    // A 32 x 32 image: an opaque 8 x 8 block whose first cell has a red top-left texel in green, a cell whose
    // top-left texel is clear (background though the rest is opaque), and a cell of alpha 0.99 (background).
    auto image = std::make_shared<display::BitmapData>(32, 32, true, 0);
    image->fillRect({12, 12, 8, 8}, 0xFF20A040);
    image->setPixel32(12, 12, 0xFFFF0000);
    image->fillRect({4, 12, 4, 4}, 0xFF2040FF);
    image->setPixel32(4, 12, 0);
    image->fillRect({24, 24, 4, 4}, 0xFC808080);
    display::Stage stage(48, 48, 0xFFFFFF);
    auto* shown = stage.addChild(display::makeOwned<display::Bitmap>(image));
    shown->setX(8);
    shown->setY(8);
    shown->setShader(scripts::OutlineShader::make(60, 51, 76));
    const auto pixels = tovrin::test::renderStage(stage);
    ASSERT_FALSE(shown->shader()->failed()) << shown->shader()->errorLog();
    const uint32_t outline = 0xFF3C334Cu;
    EXPECT_EQ(at(pixels, 48, 8 + 13, 8 + 14), 0xFFFF0000u); // the whole first cell is its top-left texel
    EXPECT_EQ(at(pixels, 48, 8 + 17, 8 + 17), 0xFF20A040u);
    EXPECT_EQ(at(pixels, 48, 8 + 9, 8 + 13), outline); // two cells left of the block, the blue cell included
    EXPECT_EQ(at(pixels, 48, 8 + 21, 8 + 21), outline);
    EXPECT_EQ(at(pixels, 48, 8 + 25, 8 + 25), 0xFFFFFFFFu); // the translucent cell is background
    EXPECT_EQ(at(pixels, 48, 8 + 4, 8 + 4), 0xFFFFFFFFu);   // the diagonal two cells away is left out
    EXPECT_EQ(at(pixels, 48, 8 + 4, 8 + 28), 0xFFFFFFFFu);  // far from everything: nothing
    EXPECT_TRUE(tovrin::test::matchesGolden("game/outline", pixels, 48, 48));
}

TEST(OutlineShader, NothingOpaqueShowsNothing)
{
    auto image = std::make_shared<display::BitmapData>(16, 16, true, 0xFE00FF00);
    display::Stage stage(16, 16, 0xFFFFFF);
    auto* shown = stage.addChild(display::makeOwned<display::Bitmap>(image));
    shown->setShader(scripts::OutlineShader::make(0, 0, 0));
    const auto pixels = tovrin::test::renderStage(stage);
    for (uint32_t p : pixels) {
        ASSERT_EQ(p, 0xFFFFFFFFu);
    }
}

class GameShaders : public ShopFixture {};

TEST_F(GameShaders, OutlineBehaviourRedrawsTheActorIntoItsOwnSurface)
{
    start();
    auto* star = dynamic_cast<ActorType*>(Data::get().resources.get(14).get());
    ASSERT_NE(star, nullptr);
    Actor* actor = engine->getRecycledActorOfTypeOnLayer(star, 100, 100, engine->getLayerByName("playerAbove")->ID);
    ASSERT_NE(actor, nullptr);
    Behavior* behavior = actor->behaviors ? actor->behaviors->find("bOutlineShader") : nullptr;
    ASSERT_NE(behavior, nullptr);
    auto* outline = dynamic_cast<scripts::Design_21_21_bOutlineShader*>(behavior->script.get());
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(outline->surface(), nullptr);
    EXPECT_EQ(outline->surface()->width(), static_cast<int>(actor->getWidth() * outline->_scale) + 18);
    EXPECT_EQ(outline->surface()->height(), static_cast<int>(actor->getHeight() * outline->_scale) + 18);
    ASSERT_NE(outline->_actorImgInst.get(), nullptr);
    EXPECT_EQ(outline->_actorImgInst->img->shader()->parameter("color").size(), 4u);
    EXPECT_EQ(outline->_actorImgInst->img->bitmapData(), nullptr); // nothing before the first draw
    engine->draw();
    EXPECT_EQ(outline->_actorImgInst->img->bitmapData(), outline->surface());
    auto copy = display::BitmapData::readableCopy(outline->surface());
    const int cx = copy->width() / 2, cy = copy->height() / 2;
    EXPECT_EQ(copy->getPixel32(cx, cy) >> 24, 0xFFu); // the star lands centred in the surface
    EXPECT_EQ(copy->getPixel32(0, 0), 0u);            // inside the margin: clear
}

TEST_F(GameShaders, PixelSnapComesOnAfter250MsAndDebugTogglesIt)
{
    start();
    auto* shaders = sceneScript<scripts::Design_2_2_sbShaders>();
    ASSERT_NE(shaders, nullptr);
    step(24);
    EXPECT_TRUE(engine->shaders.empty());
    EXPECT_FALSE(shaders->_shaders);
    step(2);
    ASSERT_EQ(engine->shaders.size(), 1u);
    EXPECT_TRUE(shaders->_shaders);
    EXPECT_DOUBLE_EQ(engine->shaders.front()->getUniform("scale"), Engine::screenScaleX * 4);
    EXPECT_EQ(shaders->_s.asObject(), shaders->_s1.asObject());
    tap("debug");
    EXPECT_TRUE(engine->shaders.empty());
    EXPECT_FALSE(shaders->_shaders);
    tap("debug");
    EXPECT_EQ(engine->shaders.size(), 1u);

    // Disabled, the behaviour ignores the key.
    engine->behaviors->disableBehavior(shaders->behaviorName());
    tap("debug");
    EXPECT_EQ(engine->shaders.size(), 1u);
}

TEST_F(GameShaders, ADebugPressBeforeTheSwitchOnIsReplacedByIt)
{
    start();
    auto* shaders = sceneScript<scripts::Design_2_2_sbShaders>();
    ASSERT_NE(shaders, nullptr);
    tap("debug");
    EXPECT_EQ(engine->shaders.size(), 1u);
    tap("debug");
    EXPECT_TRUE(engine->shaders.empty());
    step(30);
    EXPECT_EQ(engine->shaders.size(), 1u);
    EXPECT_TRUE(shaders->_shaders);
}

TEST(PixelSnap, TheProgramShowsCellsOfFourPixels)
{
    tovrin::test::ProgramRun run("pixel-snap");
    const auto shot = run.play("", 40);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_EQ(offTheirCell(shot), 0);
    EXPECT_TRUE(tovrin::test::matchesGolden("game/pixel_snap", shot.pixels, shot.width, shot.height,
                                            {.channelTolerance = 8, .allowedFraction = 0.002}));

    // With "debug" pressed after the switch-on the frame is drawn as it is: no longer in even cells.
    const auto plain = run.play("30 key-down F3\n31 key-up F3\n", 40);
    EXPECT_GT(offTheirCell(plain), 0);
}
