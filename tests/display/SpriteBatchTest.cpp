// Many small pictures of one texture, the way sprites are drawn: children that add nothing of their own draw with
// their parent's state, and one batch carries quads with and without colour.
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum::display;
using tovrin::test::renderStage;

namespace {

constexpr int stageW = 80;
constexpr int stageH = 16;

uint32_t at(const std::vector<uint32_t>& p, int x, int y)
{
    return p[static_cast<size_t>(y) * stageW + x];
}

// A column of 8x8 cells, one per picture, over a black stage: the cell's centre pixel.
uint32_t cell(const std::vector<uint32_t>& p, int index)
{
    return at(p, index * 10 + 4, 4);
}

std::shared_ptr<BitmapData> whiteSquare()
{
    return std::make_shared<BitmapData>(8, 8, true, 0xFFFFFFFFu);
}

} // namespace

TEST(SpriteBatch, AChildTakingUpOrDroppingAStateOfItsOwnDrawsWithIt)
{
    auto picture = whiteSquare();
    Stage stage(stageW, stageH, 0x000000);
    std::vector<Bitmap*> bitmaps;
    for (int i = 0; i < 6; ++i) {
        auto* b = stage.addChild(makeOwned<Bitmap>(picture));
        b->setX(i * 10);
        bitmaps.push_back(b);
    }
    // Each of the setters that give an object a state of its own, and what they make of a white square.
    auto takeUp = [&] {
        bitmaps[1]->setAlpha(0.5);
        bitmaps[2]->setColorTransform(ColorTransform(0, 1, 1, 1, 0, 0, 0, 0));
        bitmaps[3]->setBlendMode(BlendMode::Erase);
        bitmaps[4]->setScrollRect(Rectangle(0, 0, 2, 2));
        auto redOnly = std::make_shared<std::vector<double>>(std::vector<double>(20, 0.0));
        (*redOnly)[0] = 1;
        (*redOnly)[18] = 1;
        bitmaps[5]->setFilters({std::make_shared<ColorMatrixFilter>(redOnly)});
    };
    auto drop = [&] {
        bitmaps[1]->setAlpha(1.0);
        bitmaps[2]->setColorTransform(ColorTransform());
        bitmaps[3]->setBlendMode(BlendMode::Normal);
        bitmaps[4]->setScrollRect(std::nullopt);
        bitmaps[5]->setFilters({});
    };
    const std::vector<uint32_t> own = {0xFFFFFFFFu, 0xFF808080u, 0xFF00FFFFu, 0xFF000000u, 0xFF000000u, 0xFFFF0000u};
    for (int round = 0; round < 2; ++round) {
        takeUp();
        auto pixels = renderStage(stage);
        for (int i = 0; i < 6; ++i) {
            const uint32_t p = cell(pixels, i);
            for (int shift : {0, 8, 16}) {
                EXPECT_NEAR(int((p >> shift) & 0xFF), int((own[i] >> shift) & 0xFF), 1)
                    << "picture " << i << ", round " << round;
            }
        }
        EXPECT_EQ(at(pixels, 41, 1), 0xFFFFFFFFu) << "inside the clip";
        drop();
        pixels = renderStage(stage);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(cell(pixels, i), 0xFFFFFFFFu) << "picture " << i << ", round " << round;
        }
    }
}

TEST(SpriteBatch, AChildAddingNothingDrawsWithItsParentsState)
{
    auto picture = whiteSquare();
    Stage stage(stageW, stageH, 0x000000);
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setX(10);
    group->setAlpha(0.5);
    group->setColorTransform(ColorTransform(1, 0, 1, 1, 0, 0, 0, 0));
    auto* inner = group->addChild(makeOwned<Sprite>());
    inner->setX(10);
    inner->addChild(makeOwned<Bitmap>(picture));
    inner->addChild(makeOwned<Bitmap>(picture))->setX(20);
    group->addChild(makeOwned<Bitmap>(picture));
    const auto pixels = renderStage(stage);
    for (int index : {1, 2, 4}) {
        const uint32_t p = cell(pixels, index);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1) << "picture at cell " << index;
        EXPECT_EQ((p >> 8) & 0xFF, 0u) << "picture at cell " << index;
        EXPECT_NEAR(int(p & 0xFF), 128, 1) << "picture at cell " << index;
    }
    EXPECT_EQ(cell(pixels, 3), 0xFF000000u);
}

TEST(SpriteBatch, OneBatchDrawsQuadsWithAndWithoutColourAsEachSays)
{
    // Same texture, blend and clip: one draw call, whose program reads every quad's colour once one of them
    // has some; those without keep theirs (none).
    auto picture = whiteSquare();
    Stage stage(stageW, stageH, 0x000000);
    const std::vector<ColorTransform> colours = {
        ColorTransform(),
        ColorTransform(),
        ColorTransform(1, 0, 0, 1, 0, 0, 0, 0),
        ColorTransform(),
        ColorTransform(0, 0, 0, 1, 0, 255, 0, 0),
        ColorTransform(),
    };
    for (size_t i = 0; i < colours.size(); ++i) {
        auto* b = stage.addChild(makeOwned<Bitmap>(picture));
        b->setX(static_cast<double>(i) * 10);
        b->setColorTransform(colours[i]);
    }
    const auto pixels = renderStage(stage);
    EXPECT_EQ(stage.frameStats().drawCalls, 1);
    const std::vector<uint32_t> expected = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF0000u,
                                            0xFFFFFFFFu, 0xFF00FF00u, 0xFFFFFFFFu};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cell(pixels, static_cast<int>(i)), expected[i]) << "picture " << i;
    }
}

TEST(SpriteBatch, APictureDrawnOtherwiseThanTheBatchBeforeItStartsADrawCall)
{
    // Three pictures of one texture, the middle one drawn another way: it neither joins the batch before it nor
    // lets the one after it join its own, and each looks as it says.
    struct Case {
        const char* name;
        std::function<void(Bitmap&)> vary;
        uint32_t middle; ///< The middle picture's centre pixel.
    };
    const char* red = "varying vec2 kit_TextureCoordv;\n"
                      "uniform sampler2D kit_Texture;\n"
                      "void main(void) { gl_FragColor = vec4(1.0, 0.0, 0.0, texture2D(kit_Texture, "
                      "kit_TextureCoordv).a); }\n";
    const std::vector<Case> cases = {
        {"smoothing", [](Bitmap& b) { b.setSmoothing(true); }, 0xFFFFFFFFu},
        {"blend mode", [](Bitmap& b) { b.setBlendMode(BlendMode::Add); }, 0xFFFFFFFFu},
        {"clip", [](Bitmap& b) { b.setScrollRect(Rectangle(0, 0, 2, 2)); }, 0xFF000000u},
        {"shader", [&](Bitmap& b) { b.setShader(std::make_shared<Shader>(red)); }, 0xFFFF0000u},
        {"texture", [](Bitmap& b) { b.setBitmapData(std::make_shared<BitmapData>(8, 8, true, 0xFF0000FFu)); },
         0xFF0000FFu},
    };
    auto picture = whiteSquare();
    for (const Case& c : cases) {
        Stage stage(stageW, stageH, 0x000000);
        std::vector<Bitmap*> bitmaps;
        for (int i = 0; i < 3; ++i) {
            bitmaps.push_back(stage.addChild(makeOwned<Bitmap>(picture)));
            bitmaps.back()->setX(i * 10);
        }
        c.vary(*bitmaps[1]);
        const auto pixels = renderStage(stage);
        EXPECT_EQ(stage.frameStats().drawCalls, 3) << c.name;
        EXPECT_EQ(cell(pixels, 0), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(cell(pixels, 1), c.middle) << c.name;
        EXPECT_EQ(cell(pixels, 2), 0xFFFFFFFFu) << c.name;
    }
}

TEST(SpriteBatch, ABatchOfThousandsPutsEveryQuadInItsPlace)
{
    // One pixel per picture over a whole stage, far more quads than a batch first has room for: each shows
    // its own frame of a two-frame sheet at its own place, one of them tinted after the batch has grown.
    constexpr int w = 64;
    constexpr int h = 40;
    auto sheet = std::make_shared<BitmapData>(2, 1, true, 0xFFFF0000u);
    sheet->setPixel32(1, 0, 0xFF00FF00u);
    const std::shared_ptr<BitmapData> frames[2] = {BitmapData::region(sheet, {0, 0, 1, 1}),
                                                   BitmapData::region(sheet, {1, 0, 1, 1})};
    constexpr int tinted = 2000;
    Stage stage(w, h, 0x000000);
    for (int i = 0; i < w * h; ++i) {
        auto* b = stage.addChild(makeOwned<Bitmap>(frames[(i + i / w) % 2]));
        b->setX(i % w);
        b->setY(i / w);
        if (i == tinted) {
            b->setColorTransform(ColorTransform(0, 0, 0, 1, 0, 0, 255, 0));
        }
    }
    const auto pixels = tovrin::test::renderStage(stage);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    EXPECT_EQ(stage.frameStats().drawCalls, 1);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t expected = i == tinted ? 0xFF0000FFu : (i + i / w) % 2 ? 0xFF00FF00u : 0xFFFF0000u;
        ASSERT_EQ(pixels[static_cast<size_t>(i)], expected) << "picture " << i;
    }
}
