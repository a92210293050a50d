// The script interface's image operations: sizes and scaling, copies and their guards, pixel reads and writes,
// the drawing operations that need GL, the text form and its bounds, and the confinement of file names.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/FontFace.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

using kestrum::Engine;
using kestrum::Script;
using kestrum::display::BitmapData;

namespace tovrin::test {

namespace {

// Some of these tests change two static settings, the engine's scale and the autoscale switch. The
// class puts both back after each test, so the order in which tests run does not matter.
class ScriptImages : public MediaFixture {
protected:
    // The statics outlive the fixture, so they are reset even for a test that stopped at a failed
    // assertion. The fixture's own teardown has to be called explicitly because this override
    // hides it.
    void TearDown() override
    {
        Engine::SCALE = 1;
        Script::imageApiAutoscale = true;
        MediaFixture::TearDown();
    }
};

// Builds the surface directly and not through newImage, so its size is in device pixels whatever
// Engine::SCALE is at that moment.
Script::Image filled(int w, int h, uint32_t argb)
{
    return std::make_shared<BitmapData>(w, h, true, argb);
}

} // namespace

// With autoscaling on, sizes and coordinates from a script are game units and are multiplied by
// the scale; with it off they are taken as they are.
TEST_F(ScriptImages, NewImagesAndCoordinatesFollowTheScaleWhileAutoscaled)
{
    struct Case {
        double scale;
        bool autoscale;
        int width, height;
    } cases[] = {{1, true, 10, 5}, {2, true, 20, 10}, {2, false, 10, 5}, {1.5, true, 15, 7}};
    for (const Case& c : cases) {
        Engine::SCALE = c.scale;
        Script::imageApiAutoscale = c.autoscale;
        Script::Image image = Script::newImage(10, 5);
        EXPECT_EQ(image->width(), c.width) << c.scale << " " << c.autoscale;
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->getPixel32(0, 0), 0u) << "blank: transparent black";
    }
    Engine::SCALE = 2;
    Script::imageApiAutoscale = true;
    Script::Image image = filled(8, 8, 0);
    image->setPixel32(6, 2, 0xFF112233);
    EXPECT_EQ(Script::imageGetPixel(image, 3, 1), 0x112233) << "(3, 1) in game units is (6, 2)";
    EXPECT_EQ(Script::imageGetPixel(nullptr, 3, 1), 0);
    // A size that does not fit the kit's bound is an empty image, not an allocation of gigabytes.
    LogCapture log;
    // The scale is still 2 here, so each side would come to 4,000,000,000, which no longer fits a
    // 32-bit int. The bound has to hold before any such number is used as a size.
    EXPECT_EQ(Script::newImage(2000000000, 2000000000)->width(), 0);
}

TEST_F(ScriptImages, SubImagesCopyTheRectangleAndAnswerWhiteForBadOnes)
{
    Script::Image source = filled(8, 8, 0xFF0000FF);
    source->setPixel32(5, 5, 0xFFFF0000);
    // From (5, 5) only 3 x 3 pixels of the 8 x 8 source remain, but the result keeps the 10 x 10
    // asked for. Its pixel (2, 2) is the source's last one, (7, 7), and column 3 already lies
    // beyond the edge.
    Script::Image part = Script::getSubImage(source, 5, 5, 10, 10);
    ASSERT_EQ(part->width(), 10);
    EXPECT_EQ(part->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(part->getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(part->getPixel32(3, 0), 0xFFFFFFFFu) << "beyond the source's edge stays opaque white";
    EXPECT_EQ(part->getPixel32(9, 9), 0xFFFFFFFFu);

    // Each row breaks one rule: a size of zero or less, no image, or a start outside the source.
    // The start at -1 would still overlap the source by a column, yet it is refused as well. The
    // answer is a 1 x 1 white image and not null, so a caller can go on using it.
    struct Bad {
        Script::Image image;
        int x, y, w, h;
    } bad[] = {{source, 0, 0, 0, 5}, {source, 0, 0, 5, -1}, {nullptr, 0, 0, 2, 2},
               {source, 8, 0, 2, 2}, {source, -1, 0, 2, 2}, {source, 0, 8, 2, 2}};
    for (const Bad& b : bad) {
        Script::Image white = Script::getSubImage(b.image, b.x, b.y, b.w, b.h);
        EXPECT_EQ(white->width(), 1);
        EXPECT_EQ(white->height(), 1);
        EXPECT_EQ(white->getPixel32(0, 0), 0xFFFFFFFFu);
    }
}

TEST_F(ScriptImages, FillsClearsAndPixelsKeepTheirAlphaRules)
{
    Script::Image image = filled(6, 4, 0);
    Script::fillImage(image, 0x00123456);
    EXPECT_EQ(image->getPixel32(5, 3), 0xFF123456u) << "the colour is made opaque";
    Script::clearImagePartially(image, 1, 1, 2, 2);
    EXPECT_EQ(image->getPixel32(1, 1), 0u);
    EXPECT_EQ(image->getPixel32(2, 2), 0u);
    EXPECT_EQ(image->getPixel32(3, 3), 0xFF123456u);
    // The pixel starts half transparent. Setting a colour replaces red, green and blue, whereas
    // fillImage above also forces the alpha to 0xFF.
    image->setPixel32(4, 0, 0x80FFFFFF);
    Script::imageSetPixel(image, 4, 0, 0x0000FF);
    EXPECT_EQ(image->getPixel32(4, 0) >> 24, 0x80u) << "setting a colour keeps the alpha";
    Script::clearImage(image);
    EXPECT_EQ(image->getPixel32(5, 3), 0u);
    Script::clearImage(nullptr);
    Script::fillImage(nullptr, 1);
    Script::imageSetPixel(nullptr, 0, 0, 1);
}

// A game pixel runs from its own scaled coordinate up to the next one's, both cut to whole
// numbers. At 1.5, pixel 1 covers 1 up to 3, that is 1 and 2, and pixel 0 covers just 0.
// Neighbours thus meet without a gap or an overlap.
TEST_F(ScriptImages, OneGamePixelCoversEveryDevicePixelItScalesTo)
{
    struct Case {
        double scale;
        int x, y;
        std::vector<std::pair<int, int>> set;
    } cases[] = {
        {1.5, 1, 1, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {1.5, 0, 0, {{0, 0}}},
        {2, 1, 0, {{2, 0}, {3, 0}, {2, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        Engine::SCALE = c.scale;
        Script::Image image = filled(6, 6, 0xFF000000);
        Script::imageSetPixel(image, c.x, c.y, 0xFFFFFF);
        int white = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                white += image->getPixel(x, y) == 0xFFFFFFu;
            }
        }
        // The total is compared before the single positions. Together the two checks show that the
        // listed pixels are white and that no others are.
        EXPECT_EQ(white, static_cast<int>(c.set.size())) << c.scale;
        for (auto [x, y] : c.set) {
            EXPECT_EQ(image->getPixel(x, y), 0xFFFFFFu) << c.scale << " at " << x << "," << y;
        }
    }
}

TEST_F(ScriptImages, SwappingMatchesOnlyTheOpaqueOldColour)
{
    // The three pixels are the old colour opaque, the old colour at half alpha, and another
    // colour. The first is the one that may change.
    Script::Image image = filled(3, 1, 0xFF00FF00);
    image->setPixel32(1, 0, 0x8000FF00);
    image->setPixel32(2, 0, 0xFF0000FF);
    Script::imageSwapColor(image, 0x00FF00, 0xFF0000);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel32(1, 0) >> 24, 0x80u) << "half-transparent: unchanged";
    EXPECT_EQ(image->getPixel(1, 0), 0x00FF00u);
    EXPECT_EQ(image->getPixel32(2, 0), 0xFF0000FFu);
}

// The two marked pixels sit in different rows and columns, so a flip along the wrong axis would be
// noticed. Red goes from (0, 0) to (2, 0) and then to (2, 1).
TEST_F(ScriptImages, FlipsMirrorInPlaceAndTwiceRestore)
{
    Script::Image image = filled(3, 2, 0xFF000000);
    image->setPixel32(0, 0, 0xFFFF0000);
    image->setPixel32(2, 1, 0xFF00FF00);
    // The text form holds every pixel, so comparing it before and after checks the whole image at
    // once.
    const std::string before = Script::imageToText(image);
    Script::flipImageHorizontal(image);
    EXPECT_EQ(image->getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel32(0, 1), 0xFF00FF00u);
    Script::flipImageVertical(image);
    EXPECT_EQ(image->getPixel32(2, 1), 0xFFFF0000u);
    Script::flipImageVertical(image);
    Script::flipImageHorizontal(image);
    EXPECT_EQ(Script::imageToText(image), before);
    Script::flipImageHorizontal(nullptr);
}

// The form is width, height and then the pixels in base64, four bytes each in the order alpha,
// red, green, blue. Two pixels are 8 bytes and become 12 characters after the 4 of "2;1;".
TEST_F(ScriptImages, TheTextFormRoundTripsAndItsSizesAreBounded)
{
    Script::Image image = filled(2, 1, 0xFF102030);
    image->setPixel32(1, 0, 0x00000000);
    const std::string text = Script::imageToText(image);
    EXPECT_EQ(text, "2;1;" + Script::toBase64({0xFF, 0x10, 0x20, 0x30, 0, 0, 0, 0}));
    EXPECT_EQ(text.size(), 4u + 12u);
    Script::Image back = Script::imageFromText(text);
    EXPECT_EQ(Script::imageToText(back), text);

    EXPECT_EQ(Script::imageFromText("0;0;")->width(), 0);
    // The text announces four pixels but brings the bytes for one. What is there gets used, and
    // the rest keeps the blank image's transparent black.
    Script::Image shortBytes = Script::imageFromText("2;2;" + Script::toBase64({0xFF, 1, 2, 3}));
    EXPECT_EQ(shortBytes->getPixel32(0, 0), 0xFF010203u);
    EXPECT_EQ(shortBytes->getPixel32(1, 1), 0u) << "pixels the bytes do not cover stay transparent";
    EXPECT_EQ(Script::imageFromText("x;y")->width(), 0) << "unreadable sizes count as 0";
    EXPECT_EQ(Script::imageFromText("-3;2;")->width(), 0);

    // A damaged save must not make the program allocate what the text claims.
    for (const char* huge : {"99999;99999;", "16385;1;", "4294967297;1;", "5000;5000;"}) {
        LogCapture log;
        Script::Image refused = Script::imageFromText(huge);
        EXPECT_EQ(refused->width(), 0) << huge;
        EXPECT_TRUE(log.contains("imageFromText - refused an image of")) << huge;
    }
    // Sizes that cannot be read give an empty image, but pixel data that is not base64 throws, so
    // a caller reading stored text has to be ready for both.
    EXPECT_THROW(Script::imageFromText("1;1;@@@@"), kestrum::rt::TextError);
}

TEST_F(ScriptImages, ExternalImagesStayInsideTheDataFolder)
{
    start();
    Script::Image face = Script::getExternalImage("face.png");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->width(), 8);
    EXPECT_EQ(face->getPixel32(0, 0), 0xFF00FF00u);
    {
        // The capture lives in its own block, so it ends before the next part starts one. A
        // missing file is logged with its full path, unlike a refused name, which has its own
        // message below.
        LogCapture log;
        EXPECT_EQ(Script::getExternalImage("none.png"), nullptr);
        EXPECT_TRUE(log.contains("Missing image: assets/data/none.png"));
    }
    // The first name would end up back in the data folder and is refused all the same, since it
    // leaves the folder on the way. The NUL name needs its length, 13, spelled out: without it the
    // string would end at "face.png" and be accepted.
    const std::string refused[] = {
        "../data/face.png", "a/../../face.png", "..", "/etc/hostname", std::string("face.png\0.txt", 13), ""};
    for (const std::string& name : refused) {
        LogCapture log;
        EXPECT_EQ(Script::getExternalImage(name), nullptr) << name;
        EXPECT_TRUE(log.contains("getExternalImage - refused a file name")) << name;
    }
    EXPECT_TRUE(Script::getExternalImage("./face.png")) << "a name that stays inside is fine";
}

// Covers the two ways of drawing: normal merges by alpha, other modes go through the kit's
// renderer.
TEST_F(ScriptImages, DrawingOnImagesMergesAlphaForNormalAndUsesTheKitOtherwise)
{
    start();
    Script::Image destination = filled(4, 4, 0xFF0000FF);
    Script::Image half = filled(2, 2, 0x80FF0000);
    // Alpha 0x80 is about half, so red comes to about 128 and blue to about 127 over the opaque
    // blue. The tolerance of 2 leaves room for rounding.
    Script::drawImageOnImage(half, destination, 1, 1, kestrum::gl::BlendMode::Normal);
    const uint32_t merged = destination->getPixel32(1, 1);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(int((merged >> 16) & 0xFF), 0x80, 2) << "half red over blue";
    EXPECT_NEAR(int(merged & 0xFF), 0x7F, 2);
    EXPECT_EQ(destination->getPixel32(0, 0), 0xFF0000FFu);

    Script::Image green = filled(4, 4, 0xFF00FF00);
    // Adding opaque red to green gives yellow. The 2 x 2 square at (2, 2) covers columns and rows
    // 2 and 3, so (1, 1) must keep its green.
    Script::drawImageOnImage(filled(2, 2, 0xFFFF0000), green, 2, 2, kestrum::gl::BlendMode::Add);
    EXPECT_EQ(green->getPixel32(3, 3), 0xFFFFFF00u) << "added by the kit's drawing";
    EXPECT_EQ(green->getPixel32(1, 1), 0xFF00FF00u);
    Script::drawImageOnImage(nullptr, green, 0, 0, std::nullopt);
}

TEST_F(ScriptImages, MasksEraseOrKeepByAlphaAndResizingScales)
{
    start();
    Script::Image picture = filled(4, 4, 0xFF336699);
    Script::Image mask = filled(2, 2, 0xFFFFFFFF);
    // The 2 x 2 mask placed at (1, 1) reaches from (1, 1) to (2, 2). Pixels outside it stay as
    // they are, which the two opposite corners confirm.
    Script::clearImageUsingMask(picture, mask, 1, 1);
    EXPECT_EQ(picture->getPixel32(1, 1) >> 24, 0u) << "erased under the mask";
    EXPECT_EQ(picture->getPixel32(2, 2) >> 24, 0u);
    EXPECT_EQ(picture->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(picture->getPixel32(3, 3), 0xFF336699u);

    Script::Image kept = filled(4, 4, 0xFF336699);
    // The mask is black with an alpha of 0x40. An opaque pixel under it ends with alpha 0x40, so
    // the mask's alpha counts as the share that is kept, and (1, 0) shows that pixels beside the
    // mask are left alone.
    Script::Image fade = filled(2, 1, 0x40000000);
    Script::retainImageUsingMask(kept, fade, 2, 0);
    EXPECT_EQ(kept->getPixel32(2, 0) >> 24, 0x40u);
    EXPECT_EQ(kept->getPixel32(1, 0), 0xFF336699u);

    Script::Image small = filled(2, 3, 0xFFFF0000);
    // 2 x 3 scaled by 2.0 and 1.5 is 4 x 4.5, and the height is cut to 4.
    Script::Image big = Script::resizeImage(small, 2.0, 1.5, false);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width(), 4);
    EXPECT_EQ(big->height(), 4);
    EXPECT_EQ(big->getPixel32(3, 3), 0xFFFF0000u);
    EXPECT_EQ(Script::resizeImage(nullptr), nullptr);
}

TEST_F(ScriptImages, ActorsStageAndTextGiveTheirPictures)
{
    start();
    kestrum::Actor* box = makeBox(10, 10);
    // The actor's own frame is returned, so drawing into it would change the picture the actor
    // shows. A script that wants to alter it on its own has to copy it first.
    Script::Image frame = Script::getImageForActor(box);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame, box->getCurrentImage()) << "the frame itself, not a copy";
    EXPECT_EQ(Script::getImageForActor(nullptr), nullptr);

    Script::Image shot = Script::captureScreenshot();
    EXPECT_EQ(shot->width(), stage->stageWidth());
    EXPECT_EQ(shot->height(), stage->stageHeight());

    // The font is put together by hand from the built-in face, so the test needs no font among the
    // game's files.
    kestrum::Font font(99, -1, "plain", false);
    font.font = kestrum::FontFace::makeDefault()->font;
    font.fontScale = 1;
    Script::Image page = filled(40, 20, 0);
    Script::drawTextOnImage(page, "HI", 2, 2, &font);
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The page starts fully transparent, so a pixel with some alpha must come from the
            // text. The count just has to be above zero, which keeps the check independent of the
            // exact glyph shapes.
            inked += (page->getPixel32(x, y) >> 24) != 0;
        }
    }
    EXPECT_GT(inked, 0);
    Script::drawTextOnImage(page, "HI", 2, 2, nullptr);
}

} // namespace tovrin::test
