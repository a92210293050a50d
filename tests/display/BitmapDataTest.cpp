#include "support/FuzzRegressions.h"
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Trace.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kestrum::display;

TEST(BitmapDataTest, PixelsRoundTripStraightColour)
{
    BitmapData image(4, 3, true, 0);
    EXPECT_EQ(image.getPixel32(0, 0), 0u);
    // Opaque and half-transparent colours come back as set (within premultiplication rounding).
    const uint32_t cases[] = {0xFF123456u, 0x80FF8000u, 0x01FFFFFFu};
    for (uint32_t c : cases) {
        image.setPixel32(1, 1, c);
        const uint32_t back = image.getPixel32(1, 1);
        EXPECT_EQ(back >> 24, c >> 24);
        if ((c >> 24) >= 0x80) {
            for (int shift = 0; shift < 24; shift += 8) {
                EXPECT_NEAR(int((back >> shift) & 0xFF), int((c >> shift) & 0xFF), 1) << std::hex << c;
            }
        }
    }
    image.setPixel32(-1, 0, 0xFFFFFFFF); // outside: ignored
    image.setPixel32(4, 0, 0xFFFFFFFF);
    EXPECT_EQ(image.getPixel32(9, 9), 0u);
    image.setPixel(1, 1, 0x00FF00);
    EXPECT_EQ(image.getPixel(1, 1), 0x00FF00u);

    BitmapData opaque(2, 2, false, 0x00336699); // an opaque surface ignores the alpha it is given
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF336699u);
    opaque.setPixel32(0, 0, 0x00FF0000);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
    BitmapData defaults(1, 1);
    EXPECT_EQ(defaults.getPixel32(0, 0), 0xFFFFFFFFu);
    BitmapData negative(-5, 3);
    EXPECT_EQ(negative.width(), 0);
    kestrum::rt::Trace::setEnabled(false);
    BitmapData absurd(10000, 10000); // 100 million pixels: refused, not allocated
    kestrum::rt::Trace::setEnabled(true);
    EXPECT_EQ(absurd.width(), 0);
    EXPECT_EQ(absurd.height(), 0);
}

TEST(BitmapDataTest, FillRectAndCopyPixelsClip)
{
    BitmapData target(8, 8, true, 0);
    target.fillRect({-4, -4, 6, 6}, 0xFFFF0000); // only 0..2 x 0..2 lands
    EXPECT_EQ(target.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(2, 2), 0u);

    BitmapData source(4, 4, true, 0xFF00FF00);
    // The source rectangle reaches past the sheet and the destination past the target: both clip.
    target.copyPixels(source, {2, 2, 10, 10}, {6, 6});
    EXPECT_EQ(target.getPixel32(6, 6), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(7, 7), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(5, 5), 0u);
    target.copyPixels(source, {0, 0, 4, 4}, {-3, -3}); // negative destination
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(1, 1), 0xFFFF0000u);
}

TEST(BitmapDataTest, RectanglesWithNaNOrEndlessEdgesTouchNothing)
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    EXPECT_TRUE(Rectangle(nan, 0, 4, 4).intersection({0, 0, 8, 8}).isEmpty());
    EXPECT_TRUE(Rectangle(0, 0, nan, 4).isEmpty());
    // A surface of no width still has rows: a rectangle that is all NaN must not reach them.
    for (int width : {0, 8}) {
        BitmapData target(width, 5, true, 0xFF112233);
        BitmapData source(4, 4, true, 0xFFFF0000);
        target.fillRect({nan, 0, inf, 5}, 0xFF0000FF);
        target.fillRect({0, nan, 2, 2}, 0xFF0000FF);
        target.copyPixels(source, {nan, nan, inf, inf}, {nan, nan});
        target.colorTransform({nan, nan, nan, nan}, ColorTransform(0, 0, 0, 0));
        EXPECT_TRUE(target.getPixels({nan, 0, 1e12, 1e12}).empty()) << width;
        EXPECT_EQ(target.getPixel32(0, 0), width ? 0xFF112233u : 0u);
    }
}

TEST(BitmapDataTest, CopyPixelsMergeAndAlphaMask)
{
    BitmapData half(2, 2, true, 0x800000FF);
    BitmapData base(2, 2, true, 0xFFFF0000);
    base.copyPixels(half, half.rect(), {0, 0}, nullptr, std::nullopt, true);
    const uint32_t merged = base.getPixel32(0, 0);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(int((merged >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(int(merged & 0xFF), 128, 2);

    BitmapData replaced(2, 2, true, 0xFFFF0000);
    replaced.copyPixels(half, half.rect(), {0, 0}); // no merge: replaces
    EXPECT_EQ(replaced.getPixel32(0, 0) >> 24, 0x80u);

    // The mask's alpha multiplies the source's: 0x80 mask x opaque source = half alpha.
    BitmapData mask(2, 2, true, 0x80000000);
    mask.setPixel32(1, 0, 0x00000000);
    BitmapData opaque(2, 2, true, 0xFF00FF00);
    BitmapData out(2, 2, true, 0);
    out.copyPixels(opaque, opaque.rect(), {0, 0}, &mask, Point(0, 0), false);
    EXPECT_NEAR(int(out.getPixel32(0, 0) >> 24), 0x80, 1);
    EXPECT_EQ(out.getPixel32(1, 0), 0u);
}

TEST(BitmapDataTest, ChannelThresholdFilterAndBytes)
{
    BitmapData source(2, 1, true, 0xFF102030);
    source.setPixel32(1, 0, 0xFFAABBCC);
    BitmapData target(2, 1, true, 0xFF000000);
    target.copyChannel(source, source.rect(), {0, 0}, BitmapChannel::Red, BitmapChannel::Blue);
    EXPECT_EQ(target.getPixel32(1, 0), 0xFF0000AAu);

    BitmapData swapped(2, 1, true, 0);
    EXPECT_EQ(swapped.threshold(source, source.rect(), {0, 0}, "==", 0xFFAABBCC, 0xFF00FF00, 0xFFFFFFFF, true), 1);
    EXPECT_EQ(swapped.getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(swapped.getPixel32(0, 0), 0xFF102030u);

    // The filter keeps the array: changing it afterwards changes what the filter does.
    auto matrix = std::make_shared<std::vector<double>>(
        std::vector<double>{0, 0, 1, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 1, 0, 0, 0, 0, /**/ 0, 0, 0, 1, 0});
    ColorMatrixFilter filter(matrix);
    BitmapData filtered(2, 1, true, 0);
    filtered.applyFilter(source, source.rect(), {0, 0}, filter);
    EXPECT_EQ(filtered.getPixel32(0, 0), 0xFF302010u); // red and blue swapped
    (*matrix)[4] = 255;                                // red offset
    EXPECT_EQ(filter.apply(0xFF000000u), 0xFFFF0000u);

    const auto bytes = source.getPixels(source.rect());
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x10);
    BitmapData written(2, 1, true, 0);
    written.setPixels(written.rect(), {0xFF, 1, 2, 3, 0xFF}); // bytes for one pixel and a bit: one pixel set
    EXPECT_EQ(written.getPixel32(0, 0), 0xFF010203u);
    EXPECT_EQ(written.getPixel32(1, 0), 0u);
}

TEST(BitmapDataTest, PngRoundTripAndBadData)
{
    BitmapData image(3, 2, true, 0);
    image.setPixel32(0, 0, 0xFFFF0000);
    image.setPixel32(2, 1, 0x80336699);
    const auto png = image.encodePng();
    ASSERT_FALSE(png.empty());
    auto decoded = BitmapData::fromPngBytes(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(decoded->getPixel32(2, 1) >> 24, 0x80u);

    std::string error;
    EXPECT_FALSE(BitmapData::fromPngBytes({1, 2, 3, 4}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(BitmapData::fromPngBytes({}, &error));
    auto truncated = png;
    truncated.resize(png.size() / 2);
    EXPECT_FALSE(BitmapData::fromPngBytes(truncated));
    EXPECT_FALSE(BitmapData::fromFile("/nonexistent/image.png", &error));
}

// Images that once broke the decoding path: a damaged PNG the decoder refuses without naming a reason still
// comes back refused with one.
TEST(BitmapDataTest, FuzzedImagesAreRefusedWithAReasonOrRead)
{
    for (const auto& input : tovrin::test::fuzzRegressions("png_decode")) {
        std::string error;
        auto image = BitmapData::fromPngBytes(std::vector<uint8_t>(input.bytes.begin(), input.bytes.end()), &error);
        if (!image) {
            EXPECT_FALSE(error.empty()) << input.name;
        } else {
            EXPECT_GT(image->width() * image->height(), 0) << input.name;
        }
    }
}

// A few hundred bytes declaring a chunk of gigabytes are refused before anything is allocated for it.
TEST(BitmapDataTest, AChunkLongerThanTheFileIsRefused)
{
    const uint32_t pixel = 0xFF336699;
    std::vector<uint8_t> png = kestrum::display::PngCodec::encode(&pixel, 1, 1);
    ASSERT_GT(png.size(), 33u);
    std::string error;
    ASSERT_NE(BitmapData::fromPngBytes(png, &error), nullptr) << error;

    png.resize(33); // the signature and the header chunk
    const uint8_t hugeChunk[] = {0x5A, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 1, 2, 3, 4};
    png.insert(png.end(), std::begin(hugeChunk), std::end(hugeChunk));
    EXPECT_EQ(BitmapData::fromPngBytes(png, &error), nullptr);
    EXPECT_EQ(error, "a chunk runs past the end of the image data");
}

// A picture declares its size in its header: one larger than any surface is refused from the header alone, before
// the decoder sets out to inflate it (a few hundred kilobytes from a download could otherwise ask for gigabytes).
TEST(BitmapDataTest, APictureLargerThanAnySurfaceIsRefusedFromItsHeader)
{
    const uint32_t pixel = 0xFF336699;
    const std::vector<uint8_t> png = kestrum::display::PngCodec::encode(&pixel, 1, 1);
    ASSERT_GT(png.size(), 24u);
    struct Case {
        uint32_t width, height;
        const char* message;
    };
    const Case cases[] = {
        {16384, 16384, "the image is 16384 x 16384 pixels; at most 16384 on a side and 16777216 in all are read"},
        {16385, 1, "the image is 16385 x 1 pixels; at most 16384 on a side and 16777216 in all are read"},
        {4097, 4096, "the image is 4097 x 4096 pixels; at most 16384 on a side and 16777216 in all are read"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = png; // the header's width and height, at bytes 16 to 23
        for (int i = 0; i < 4; ++i) {
            damaged[16 + i] = static_cast<uint8_t>(c.width >> (24 - 8 * i));
            damaged[20 + i] = static_cast<uint8_t>(c.height >> (24 - 8 * i));
        }
        std::string error;
        EXPECT_EQ(BitmapData::fromPngBytes(damaged, &error), nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(error, c.message);
    }
    // The largest surface there is still decodes.
    const std::vector<uint32_t> row(16384, pixel);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    std::string error;
    auto wide = BitmapData::fromPngBytes(kestrum::display::PngCodec::encode(pixels.data(), 16384, 4), &error);
    ASSERT_NE(wide, nullptr) << error;
    EXPECT_EQ(wide->width(), 16384);
}

TEST(BitmapDataTest, CloneDisposeAndDroppedPixels)
{
    tovrin::test::headlessGl();
    auto image = std::make_shared<BitmapData>(2, 2, true, 0xFF00FF00);
    auto copy = image->clone();
    image->setPixel32(0, 0, 0xFFFF0000);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF00FF00u);

    image->uploadTexture(true);
    EXPECT_FALSE(image->readable());
    EXPECT_EQ(image->getPixel32(0, 0), 0u); // unreadable: nothing to read
    EXPECT_NE(image->texture(), nullptr);   // but still drawable
    image->dispose();
    EXPECT_TRUE(image->disposed());
    EXPECT_EQ(image->texture(), nullptr);
    image->fillRect({0, 0, 2, 2}, 0xFFFFFFFF); // a no-op, not a crash
}

TEST(BitmapDataTest, DrawsDisplayObjectsWithMatrixClipAndBlend)
{
    tovrin::test::headlessGl();
    BitmapData target(16, 16, true, 0xFF0000FF);
    Sprite group;
    group.setX(100); // the source's own transform is ignored by draw
    group.setAlpha(0.1);
    auto* s = group.addChild(std::make_unique<Shape>());
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 4, 4);
    s->graphics().endFill();
    Matrix m;
    m.scale(2, 2);
    m.translate(4, 4);
    target.draw(group, m);
    EXPECT_EQ(target.getPixel32(6, 6), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(2, 2), 0xFF0000FFu); // what was there stays
    EXPECT_EQ(group.x(), 100);
    EXPECT_DOUBLE_EQ(group.alpha(), 0.1);

    BitmapData clipped(16, 16, true, 0);
    clipped.draw(group, m, std::nullopt, std::nullopt, Rectangle(0, 0, 8, 8));
    EXPECT_EQ(clipped.getPixel32(6, 6), 0xFFFF0000u);
    EXPECT_EQ(clipped.getPixel32(10, 10), 0u);

    // Erase through a shape: the pixels under it become transparent.
    target.draw(group, m, std::nullopt, BlendMode::Erase);
    EXPECT_EQ(target.getPixel32(6, 6), 0u);
    EXPECT_EQ(target.getPixel32(2, 2), 0xFF0000FFu);
}

TEST(BitmapDataTest, CairoOverPixelsAndRegions)
{
    tovrin::test::headlessGl();
    auto image = std::make_shared<BitmapData>(20, 20, true, 0);
    image->withCairo([](cairo_t* cr) {
        cairo_arc(cr, 10, 10, 6, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
    EXPECT_EQ(image->getPixel32(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(1, 1), 0u);

    auto frame = BitmapData::region(image, {5, 5, 10, 10});
    EXPECT_EQ(frame->width(), 10);
    EXPECT_FALSE(frame->readable());
    EXPECT_EQ(frame->texture(), image->texture()); // shares the sheet's texture
    BitmapData out(10, 10, true, 0);
    out.draw(frame);
    EXPECT_EQ(out.getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(out.getPixel32(0, 0), image->getPixel32(5, 5)); // the region's corner, texel for texel
    EXPECT_EQ(out.getPixel32(9, 0), image->getPixel32(14, 5));
}

TEST(BitmapDataTest, BitmapFillOfDroppedPixelsStillDraws)
{
    tovrin::test::headlessGl();
    auto frame = std::make_shared<BitmapData>(4, 4, true, 0xFFFF00FF);
    frame->uploadTexture(true); // pixels only on the GPU from now on
    Shape shape;
    shape.graphics().beginBitmapFill(frame, std::nullopt, false, false);
    shape.graphics().drawRect(0, 0, 4, 4);
    shape.graphics().endFill();
    BitmapData out(4, 4, true, 0);
    out.draw(shape);
    EXPECT_EQ(out.getPixel32(2, 2), 0xFFFF00FFu);
}

TEST(BitmapDataTest, BitmapFillsFollowTheirMatrixAndRepeat)
{
    tovrin::test::headlessGl();
    auto sky = std::make_shared<BitmapData>(2, 2, true, 0xFF0000FF);
    sky->setPixel32(1, 1, 0xFFFFFF00);
    Matrix m;
    m.scale(4, 4); // each texel covers 4x4 pixels
    Shape tiled;
    tiled.graphics().beginBitmapFill(sky, m, true, false);
    tiled.graphics().drawRect(0, 0, 16, 16);
    tiled.graphics().endFill();
    BitmapData out(16, 16, true, 0);
    out.draw(tiled);
    EXPECT_EQ(out.getPixel32(1, 1), 0xFF0000FFu);
    EXPECT_EQ(out.getPixel32(5, 5), 0xFFFFFF00u);
    EXPECT_EQ(out.getPixel32(13, 13), 0xFFFFFF00u); // repeated

    Shape clamped;
    clamped.graphics().beginBitmapFill(sky, m, false, false);
    clamped.graphics().drawRect(0, 0, 16, 16);
    clamped.graphics().endFill();
    BitmapData edge(16, 16, true, 0);
    edge.draw(clamped);
    EXPECT_EQ(edge.getPixel32(13, 13), 0xFFFFFF00u); // the edge texel stretches outwards
    EXPECT_EQ(edge.getPixel32(13, 1), 0xFF0000FFu);
}

TEST(BitmapDataTest, PixelsDrawnOnTheGpuReachEveryReader)
{
    tovrin::test::headlessGl();
    auto red = std::make_shared<BitmapData>(2, 2, true, 0xFFFF0000);
    auto canvas = std::make_shared<BitmapData>(4, 4, true, 0);
    canvas->cairoSurface(); // a surface over the pixels exists before the draw
    canvas->draw(red);
    canvas->withCairo([](cairo_t* cr) {
        cairo_rectangle(cr, 3, 3, 1, 1);
        cairo_set_source_rgba(cr, 0, 0, 1, 1);
        cairo_fill(cr);
    });
    EXPECT_EQ(canvas->getPixel32(0, 0), 0xFFFF0000u); // the draw was read back before cairo painted
    EXPECT_EQ(canvas->getPixel32(3, 3), 0xFF0000FFu);
    Matrix shift;
    shift.translate(2, 0);
    canvas->draw(red, shift);
    BitmapData copy(4, 4, true, 0);
    copy.copyPixels(*canvas, canvas->rect(), {0, 0});
    EXPECT_EQ(copy.getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(copy.getPixel32(3, 3), 0xFF0000FFu);
    canvas->draw(red, shift);
    canvas->uploadTexture(true); // dropping the CPU copy keeps what the GPU drew
    BitmapData shown(4, 4, true, 0);
    shown.draw(canvas);
    EXPECT_EQ(shown.getPixel32(3, 0), 0xFFFF0000u);
    EXPECT_EQ(shown.getPixel32(3, 3), 0xFF0000FFu);
}

// A picture painted anew every frame (filled whole, then drawn into) that repeats the last frame's painting is
// not drawn again; whatever departs from it (fewer drawings, another one, a source changed or gone, another
// fill) shows exactly what was asked for, to the GPU and the CPU readers alike.
TEST(BitmapDataTest, APicturePaintedAgainShowsWhatWasPaintedLast)
{
    tovrin::test::headlessGl();
    auto red = std::make_shared<BitmapData>(2, 2, true, 0xFFFF0000);
    auto blue = std::make_shared<BitmapData>(2, 2, true, 0xFF0000FF);
    auto canvas = std::make_shared<BitmapData>(4, 2, true, 0);
    Matrix right;
    right.translate(2, 0);
    auto shownThroughGl = [&](int x) {
        BitmapData shown(4, 2, true, 0);
        shown.draw(canvas);
        return shown.getPixel32(x, 1);
    };
    struct Case {
        const char* what;
        bool drawBlue;
        uint32_t fill;
        uint32_t left, rightSide;
    };
    const Case cases[] = {
        {"first painting", true, 0, 0xFFFF0000, 0xFF0000FF},
        {"the same again", true, 0, 0xFFFF0000, 0xFF0000FF},
        {"the same a third time", true, 0, 0xFFFF0000, 0xFF0000FF},
        {"one drawing fewer", false, 0, 0xFFFF0000, 0},
        {"the drawing back", true, 0, 0xFFFF0000, 0xFF0000FF},
        {"another fill", true, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF},
        {"another fill, one drawing fewer", false, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->fillRect(canvas->rect(), c.fill);
        canvas->draw(red);
        if (c.drawBlue) {
            canvas->draw(blue, right);
        }
        EXPECT_EQ(shownThroughGl(0), c.left);
        EXPECT_EQ(shownThroughGl(3), c.rightSide);
        EXPECT_EQ(canvas->getPixel32(0, 0), c.left);
        EXPECT_EQ(canvas->getPixel32(3, 0), c.rightSide);
    }

    // A source changed while the repeat of its drawing is held back: the picture shows it as it was drawn.
    canvas->fillRect(canvas->rect(), 0);
    canvas->draw(red);
    canvas->draw(blue, right);
    canvas->fillRect(canvas->rect(), 0);
    canvas->draw(red);
    red->fillRect(red->rect(), 0xFFFFFF00);
    EXPECT_EQ(shownThroughGl(0), 0xFFFF0000u);
    EXPECT_EQ(shownThroughGl(3), 0u);

    // One that goes away then: its pixels are still drawn.
    canvas->fillRect(canvas->rect(), 0);
    canvas->draw(red);
    canvas->draw(blue, right);
    canvas->fillRect(canvas->rect(), 0);
    canvas->draw(red);
    red.reset();
    EXPECT_EQ(canvas->getPixel32(0, 0), 0xFFFFFF00u);
    EXPECT_EQ(canvas->getPixel32(3, 0), 0u);

    // A surface painted from a picture that is itself painted every frame follows it.
    auto copy = std::make_shared<BitmapData>(4, 2, true, 0);
    for (uint32_t colour : {0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u}) {
        blue->fillRect(blue->rect(), colour);
        canvas->fillRect(canvas->rect(), 0);
        canvas->draw(blue);
        copy->fillRect(copy->rect(), 0);
        copy->draw(canvas);
        EXPECT_EQ(copy->getPixel32(1, 1), colour);
    }
}

// A surface's CPU pixels are made only when something needs them; until then every reader, copy and drawing
// sees the colour it was made or last wholly filled with, and one filled in part shows both.
TEST(BitmapDataTest, PixelsNotYetMadeReadAsTheirFill)
{
    tovrin::test::headlessGl();
    struct Case {
        const char* what;
        std::function<void(BitmapData&)> change;
        uint32_t corner, centre;
    };
    const Case cases[] = {
        {"as made", [](BitmapData&) {}, 0x80FF0000, 0x80FF0000},
        {"shown first", [](BitmapData& b) { (void)b.texture(); }, 0x80FF0000, 0x80FF0000},
        {"shown, then filled whole",
         [](BitmapData& b) {
             (void)b.texture();
             b.fillRect(b.rect(), 0xFF00FF00);
         },
         0xFF00FF00, 0xFF00FF00},
        {"shown, then filled in part",
         [](BitmapData& b) {
             (void)b.texture();
             b.fillRect({1, 1, 2, 2}, 0xFF0000FF);
         },
         0x80FF0000, 0xFF0000FF},
        {"drawn into on the GPU",
         [](BitmapData& b) {
             Matrix m;
             m.translate(1, 1);
             b.draw(std::make_shared<BitmapData>(1, 1, true, 0xFFFFFFFF), m);
         },
         0x80FF0000, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = std::make_shared<BitmapData>(4, 4, true, 0x80FF0000);
        c.change(*image);
        BitmapData shown(4, 4, true, 0);
        shown.draw(image);
        EXPECT_EQ(shown.getPixel32(0, 0), c.corner);
        EXPECT_EQ(shown.getPixel32(1, 1), c.centre);
        EXPECT_EQ(image->clone()->getPixel32(0, 0), c.corner);
        BitmapData copy(4, 4, true, 0);
        copy.copyPixels(*image, image->rect(), {0, 0});
        EXPECT_EQ(copy.getPixel32(1, 1), c.centre);
        EXPECT_EQ(image->premultipliedPixels().size(), 16u);
        EXPECT_EQ(image->getPixel32(0, 0), c.corner);
        EXPECT_EQ(image->getPixel32(1, 1), c.centre);
    }
    // An opaque surface drawn into keeps its made colour where nothing was drawn.
    BitmapData opaque(2, 2, false, 0x00123456);
    opaque.draw(std::make_shared<BitmapData>(1, 1, true, 0xFFFFFFFF));
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFF123456u);
}

// A drawing's raster starts transparent whatever was rasterised before it: a smaller drawing painted after a
// larger one shows nothing of it.
TEST(BitmapDataTest, ADrawingShowsNothingOfTheOnePaintedBefore)
{
    tovrin::test::headlessGl();
    Shape large;
    large.graphics().beginFill(0xFF0000);
    large.graphics().drawRect(0, 0, 40, 40);
    large.graphics().endFill();
    BitmapData first(40, 40, true, 0);
    first.draw(large);
    EXPECT_EQ(first.getPixel32(20, 20), 0xFFFF0000u);

    Shape ring;
    ring.graphics().lineStyle(2, 0x0000FF);
    ring.graphics().drawCircle(10, 10, 8);
    BitmapData second(20, 20, true, 0);
    second.draw(ring);
    EXPECT_EQ(second.getPixel32(10, 2), 0xFF0000FFu);
    EXPECT_EQ(second.getPixel32(10, 10), 0u);
    EXPECT_EQ(second.getPixel32(1, 1), 0u);
}

// A whole fill of a surface whose texture shows an older picture is held back until the texture is next shown
// or drawn into: whatever follows the fill, the GPU shows what the CPU readers read, and nothing of the older
// picture is left.
TEST(BitmapDataTest, AWholeFillOverAShownPictureShowsWhatFollowsIt)
{
    tovrin::test::headlessGl();
    auto paintCorner = [](BitmapData& b) {
        b.withCairo([](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 1, 1);
            cairo_set_source_rgba(cr, 0, 0, 1, 1);
            cairo_fill(cr);
        });
    };
    struct Case {
        const char* what;
        std::function<void(BitmapData&)> before; ///< What the texture shows when the fill comes.
        uint32_t fill;
        std::function<void(BitmapData&)> after;
        uint32_t corner, centre;
    };
    const auto shownRed = [](BitmapData& b) {
        b.fillRect({1, 1, 2, 2}, 0xFFFF0000);
        (void)b.texture();
    };
    const auto drawnRed = [](BitmapData& b) { b.draw(std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000)); };
    const Case cases[] = {
        {"shown", shownRed, 0xFF00FF00, [](BitmapData&) {}, 0xFF00FF00, 0xFF00FF00},
        {"cleared, then shown", shownRed, 0, [](BitmapData&) {}, 0, 0},
        {"painted by cairo", shownRed, 0, paintCorner, 0xFF0000FF, 0},
        {"painted by cairo over a colour", shownRed, 0xFF00FF00, paintCorner, 0xFF0000FF, 0xFF00FF00},
        {"filled again in part", shownRed, 0,
         [](BitmapData& b) {
             b.fillRect({1, 1, 1, 1}, 0xFFFFFFFF);
         },
         0, 0xFFFFFFFF},
        {"a pixel set", shownRed, 0xFF00FF00, [](BitmapData& b) { b.setPixel32(0, 0, 0xFF0000FF); }, 0xFF0000FF,
         0xFF00FF00},
        {"drawn into on the GPU", shownRed, 0,
         [](BitmapData& b) {
             Matrix m;
             m.translate(1, 1);
             b.draw(std::make_shared<BitmapData>(1, 1, true, 0xFFFFFFFF), m);
         },
         0, 0xFFFFFFFF},
        {"over a GPU drawing, shown", drawnRed, 0xFF00FF00, [](BitmapData&) {}, 0xFF00FF00, 0xFF00FF00},
        {"over a GPU drawing, painted by cairo", drawnRed, 0, paintCorner, 0xFF0000FF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = std::make_shared<BitmapData>(4, 4, true, 0);
        c.before(*image);
        image->fillRect(image->rect(), c.fill);
        c.after(*image);
        BitmapData shown(4, 4, true, 0);
        shown.draw(image);
        EXPECT_EQ(shown.getPixel32(0, 0), c.corner);
        EXPECT_EQ(shown.getPixel32(1, 1), c.centre);
        EXPECT_EQ(shown.getPixel32(2, 2), c.fill);
        EXPECT_EQ(image->getPixel32(0, 0), c.corner);
        EXPECT_EQ(image->getPixel32(1, 1), c.centre);
        EXPECT_EQ(image->getPixel32(2, 2), c.fill);
    }
}

// A shape drawn through a plain translation into a cleared surface is painted straight into its pixels; it gives
// the pixels the GPU draw of its raster gives, wherever it lands (moved by fractions, half off the surface), to
// the CPU readers and through the texture alike, on a new surface and on one cleared after a GPU draw.
TEST(BitmapDataTest, AShapeDrawnIntoAClearedSurfaceGivesTheGpuDrawsPixels)
{
    tovrin::test::headlessGl();
    Shape taper; // strokes of falling widths, the last round-capped
    taper.graphics().lineStyle(9.3, 0xFFFFFF, 1);
    taper.graphics().moveTo(3.2, 4.7);
    taper.graphics().lineTo(14.6, 9.1);
    taper.graphics().lineStyle(5.1, 0xFFFFFF, 0.6);
    taper.graphics().lineTo(20.3, 17.9);
    taper.graphics().lineStyle(1.7, 0xFFFFFF, 1, CapsStyle::Round);
    taper.graphics().lineTo(11.1, 22.4);
    Shape blob; // a stroked fill and a circle over it
    blob.graphics().lineStyle(3, 0xFF4778, 1);
    blob.graphics().beginFill(0xFF4778, 1);
    blob.graphics().moveTo(2.5, 3.25);
    blob.graphics().lineTo(19.75, 6.1);
    blob.graphics().lineTo(8.3, 18.6);
    blob.graphics().lineTo(2.5, 3.25);
    blob.graphics().endFill();
    blob.graphics().lineStyle();
    blob.graphics().beginFill(0x3C334C, 0.5);
    blob.graphics().drawCircle(12.4, 12.6, 6.3);
    blob.graphics().endFill();
    const struct {
        Shape* shape;
        double tx, ty;
    } cases[] = {{&taper, 0, 0},     {&taper, 2.5, -2.5}, {&taper, -7.49, 11.5},
                 {&blob, 0.5, 0.25}, {&blob, 14.6, -9.5}, {&blob, -1.5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
        Matrix at;
        at.translate(c.tx, c.ty);
        // The GPU draw, into a surface known to be nothing but 0 only texel by texel.
        BitmapData gpu(24, 24, true, 0);
        gpu.setPixel32(0, 0, 0);
        gpu.draw(*c.shape, at);
        const std::vector<uint32_t> expected = gpu.premultipliedPixels();
        ASSERT_NE(expected, std::vector<uint32_t>(expected.size(), 0u));

        auto fresh = std::make_shared<BitmapData>(24, 24, true, 0);
        auto cleared = std::make_shared<BitmapData>(24, 24, true, 0);
        cleared->draw(*c.shape); // painted, drawn over on the GPU, then cleared whole
        cleared->draw(std::make_shared<BitmapData>(24, 24, true, 0xFF00FF00));
        cleared->fillRect(cleared->rect(), 0);
        for (const auto& surface : {fresh, cleared}) {
            surface->draw(*c.shape, at);
            BitmapData shown(24, 24, true, 0);
            shown.draw(surface);
            EXPECT_EQ(shown.premultipliedPixels(), expected);
            EXPECT_EQ(surface->premultipliedPixels(), expected);
        }
    }
}
