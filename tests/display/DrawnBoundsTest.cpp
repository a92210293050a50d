// What a drawing can change: surfaces drawn on the GPU know which texels hold something, and a quad whose texels
// outside those come out as nothing is shaded only where it can change the target. Either must leave every
// picture exactly as the whole quad over a texture of unknown texels draws it.
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace kestrum;
using namespace kestrum::display;

namespace {

constexpr int kW = 32, kH = 24;

// Premultiplied: something in the middle of a wide transparent margin, with a half-transparent texel and one of
// colour without alpha.
std::vector<uint32_t> pictureTexels()
{
    std::vector<uint32_t> texels(kW * kH, 0);
    for (int y = 9; y < 14; ++y) {
        for (int x = 11; x < 19; ++x) {
            texels[y * kW + x] = (x + y) % 3 ? 0xFFC03020u : 0x80402010u;
        }
    }
    texels[8 * kW + 12] = 0x00303030u;
    return texels;
}

// The picture as a surface whose texture knows its texels (uploaded from the CPU), or one whose texture does not.
std::shared_ptr<BitmapData> picture(bool known)
{
    const std::vector<uint32_t> texels = pictureTexels();
    if (known) {
        auto data = std::make_shared<BitmapData>(kW, kH, true, 0);
        data->mutablePixels() = texels;
        data->markChanged();
        return data;
    }
    gl::Texture texture;
    texture.upload(texels.data(), kW, kH);
    texture.forgetTexels();
    return BitmapData::fromTexture(std::move(texture));
}

// Reads each texel 3 to the right and 2 up, and 2 to the left and 1 down: nothing beyond 4 texels of what
// holds something writes anything.
std::shared_ptr<Shader> neighbourShader(std::optional<double> reach)
{
    auto shader = std::make_shared<Shader>(R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform vec2 kit_TextureSize;
void main(void) {
    vec2 texel = 1.0 / kit_TextureSize;
    vec4 a = texture2D(kit_Texture, kit_TextureCoordv + vec2(3.0, -2.0) * texel);
    vec4 b = texture2D(kit_Texture, kit_TextureCoordv + vec2(-2.0, 1.0) * texel);
    gl_FragColor = max(a, b);
}
)");
    shader->setBlankReach(reach);
    return shader;
}

std::vector<uint32_t> texelsOf(BitmapData& surface)
{
    return surface.premultipliedPixels();
}

} // namespace

TEST(DrawnBoundsTest, QuadsShadedOnlyWhereTheyCanChangeDrawTheWholePicture)
{
    tovrin::test::headlessGl();
    Matrix shifted;
    shifted.translate(3.3, 5.7);
    Matrix turned;
    turned.scale(1.5, 1.5);
    turned.rotate(0.5);
    turned.translate(20, 4);
    Matrix doubled;
    doubled.scale(2, 2);
    doubled.translate(-10, -6);
    struct Case {
        const char* what;
        Matrix matrix;
        std::optional<ColorTransform> color;
        bool shader = false;
        BlendMode blend = BlendMode::Normal;
    };
    const Case cases[] = {
        {"colour offsets", shifted, ColorTransform(0, 0, 0, 1, 255, 128, 0, 0)},
        {"offsets taking alpha away, turned", turned, ColorTransform(1, 1, 1, 1, 40, 0, 0, -20)},
        {"solid tint of a large alpha multiplier", doubled, ColorTransform(0, 0, 0, 255, 200, 100, 50, 0)},
        {"offsets, added", turned, ColorTransform(0.5, 1, 1, 1, 0, 90, 0, 0), false, BlendMode::Add},
        {"offsets adding alpha, which colour every texel", shifted, ColorTransform(1, 1, 1, 1, 0, 0, 0, 40)},
        {"a program that reads its neighbours", shifted, std::nullopt, true},
        {"a program that reads its neighbours, turned and added", turned, std::nullopt, true, BlendMode::Add},
        {"a program that reads its neighbours, doubled", doubled, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> drawn[2];
        for (bool known : {false, true}) {
            BitmapData target(64, 48, true, 0x80204060u);
            Bitmap bitmap(picture(known));
            if (c.shader) {
                bitmap.setShader(neighbourShader(known ? std::optional<double>(4.0) : std::nullopt));
            }
            target.draw(bitmap, c.matrix, c.color, c.blend);
            drawn[known] = texelsOf(target);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
        // The drawing changed something, so that the comparison says something.
        EXPECT_NE(drawn[1], std::vector<uint32_t>(64 * 48, premultiply(0x80204060u)));
    }
}

TEST(DrawnBoundsTest, SurfacesDrawnOnTheGpuKnowWhichTexelsHoldSomething)
{
    tovrin::test::headlessGl();
    auto canvas = std::make_shared<BitmapData>(96, 80, true, 0);
    auto holdsEverything = [&] {
        const std::vector<uint32_t> texels = texelsOf(*canvas);
        const gl::TexelRect bounds = canvas->texture()->heldTexels();
        for (int y = 0; y < canvas->height(); ++y) {
            for (int x = 0; x < canvas->width(); ++x) {
                if (texels[y * canvas->width() + x] != 0 &&
                    (x < bounds.x || y < bounds.y || x >= bounds.x + bounds.width || y >= bounds.y + bounds.height)) {
                    return false;
                }
            }
        }
        return true;
    };
    Matrix turned;
    turned.rotate(0.7);
    turned.translate(30, 20);
    canvas->draw(picture(false), turned, ColorTransform(1, 1, 1, 1, 0, 0, 90, 0));
    EXPECT_TRUE(holdsEverything());
    // What was drawn lies well within the canvas: so do the bounds.
    EXPECT_LT(canvas->texture()->heldTexels().width, 60);

    canvas->fillRect({80, 70, 6, 4}, 0xFF00FF00u); // a fill of a part, on the GPU
    EXPECT_TRUE(holdsEverything());
    Matrix far;
    far.translate(-20, 60);
    canvas->draw(picture(true), far);
    EXPECT_TRUE(holdsEverything());

    // Cleared whole: nothing is held, and the next drawing alone counts.
    canvas->fillRect(canvas->rect(), 0);
    canvas->draw(picture(true));
    EXPECT_TRUE(holdsEverything());
    EXPECT_LE(canvas->texture()->heldTexels().width, kW + 1);

    // The canvas shown through another surface comes out as a texture of unknown texels gives it, shrunk too,
    // where every pixel centre meets a boundary between texels (a trimmed corner could round it the other way).
    Matrix quarter;
    quarter.scale(0.25, 0.25);
    quarter.translate(7, 3);
    for (const Matrix& m : {turned, quarter}) {
        BitmapData shown(96, 80, true, 0);
        shown.draw(canvas, m);
        BitmapData reference(96, 80, true, 0);
        gl::Texture copy;
        copy.upload(texelsOf(*canvas).data(), 96, 80);
        copy.forgetTexels();
        reference.draw(BitmapData::fromTexture(std::move(copy)), m);
        EXPECT_EQ(texelsOf(shown), texelsOf(reference));
    }
}
