// Placed images and the GL utilities: positions in game pixels under the screen scale, origins, anchors, and
// texture upload that drops the CPU pixels.
#include "GraphicsFixture.h"
#include "support/LogCapture.h"

#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/GLUtil.h"

using namespace kestrum;

// Checks that BitmapWrapper turns game pixels into screen positions, and that GLUtil reads the
// texture limit once and moves pixels to the GPU. The wrapper holds the position while the image
// inside it is shifted by the origin. Engine::SCALE is static and there is no fixture here, so the
// first test returns it to 1 itself.
TEST(BitmapWrapperTest, PlacesTheImageInGamePixels)
{
    Engine::SCALE = 2;
    BitmapWrapper w(display::makeOwned<display::Bitmap>(std::make_shared<display::BitmapData>(4, 4)));
    w.set_imgX(10);
    EXPECT_EQ(w.x(), 20);
    // The wrapper moves by the origin, (10 + 5) * 2 = 30, and the image inside by -5 * 2 = -10, so
    // the picture still appears at 20.
    w.setOrigin(5, 5);
    EXPECT_EQ(w.x(), 30);
    EXPECT_EQ(w.y(), 10);
    EXPECT_EQ(w.img->x(), -10);
    EXPECT_EQ(w.img->y(), -10);
    w.set_imgX(10);
    EXPECT_EQ(w.x(), 30);

    Engine::SCALE = 1;
    BitmapWrapper anchored(display::makeOwned<display::Bitmap>());
    display::Point anchor(8, 4);
    anchored.cacheParentAnchor = &anchor;
    // Unlike a label's position setter, this one takes the anchor off at once: 0 - 4 = -4.
    anchored.set_imgY(0);
    EXPECT_EQ(anchored.y(), -4);

    BitmapWrapper scaled(display::makeOwned<display::Bitmap>());
    scaled.set_imgX(10);
    EXPECT_EQ(scaled.x(), 10);
    // A new scale does not move an image already placed; updateScale has to be called.
    Engine::SCALE = 2;
    scaled.updateScale();
    EXPECT_EQ(scaled.x(), 20);
    Engine::SCALE = 1;

    scaled.set_smoothing(true);
    EXPECT_TRUE(scaled.get_smoothing());
    EXPECT_TRUE(scaled.img->smoothing());
}

TEST(GLUtilTest, ReadsTheTextureLimitOnceAndUploads)
{
    tovrin::test::graphicsGl();
    // An earlier initialisation would make the next call do nothing, and the log line expected
    // below would be absent.
    GLUtil::resetForTests();
    tovrin::test::LogCapture log;
    GLUtil::initialize();
    ASSERT_NE(GLUtil::gl, nullptr);
    ASSERT_TRUE(GLUtil::textureMaxSize.has_value());
    // Half the driver's limit, and no more than the cap.
    const int expected = std::min(GLUtil::gl->maxTextureSize() / 2, GLUtil::MAX_TEXTURE_CAP);
    EXPECT_EQ(*GLUtil::textureMaxSize, expected);
    EXPECT_TRUE(log.contains("GL value of MAX_TEXTURE_SIZE: " + std::to_string(GLUtil::gl->maxTextureSize())));
    log.clear();
    GLUtil::initialize();
    EXPECT_TRUE(log.lines().empty());

    display::BitmapData img(4, 4, true, 0xFF112233);
    // The flag drops the CPU copy after the upload, so the picture can still be drawn but its
    // pixels can no longer be read.
    GLUtil::uploadTexture(img, true);
    EXPECT_FALSE(img.readable());
    EXPECT_NE(img.texture(), nullptr);

    auto texture = GLUtil::createNewTexture(32);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 32);
    EXPECT_FALSE(texture->readable());
    GLUtil::clearTexture(*texture);
    // Clearing empties the texture but keeps its storage at the same size.
    EXPECT_EQ(texture->texture()->width(), 32);
}
