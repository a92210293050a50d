// A colour matrix that only paints a solid colour over the texture's alpha takes a cheaper program than the full
// matrix product. It must give the very bytes the matrix program gives, for every texel alpha and blend.
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderDevice.h"
#include "platform/gl/Texture.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace kestrum;

namespace {

constexpr int kTintTarget = 32;

// Every alpha once, with premultiplied colours of all sorts, a few of them brighter than their alpha (added
// light) and one texel of nothing.
std::vector<uint32_t> everyAlphaTexture()
{
    std::vector<uint32_t> pixels(16 * 16);
    for (uint32_t a = 0; a < 256; ++a) {
        const uint32_t r = a * 7 / 9, g = (a * 13) % (a + 1), b = a / 3;
        pixels[a] = a << 24 | r << 16 | g << 8 | b;
    }
    pixels[3] = 0x00405060u;
    pixels[77] = 0x20FF8040u;
    pixels[0] = 0;
    return pixels;
}

struct TintDrawn {
    std::vector<uint32_t> pixels;
    int program = 0;
};

TintDrawn drawTinted(gl::GlContext& context, gl::Texture& texture, const gl::ColorMatrix& m, gl::BlendMode blend)
{
    gl::RenderDevice& device = context.renderDevice();
    device.begin(kTintTarget, kTintTarget, false);
    device.clear(0.6f, 0.2f, 0.4f, 1.0f);
    gl::Vertex corners[4] = {{4, 4, 0, 0, {255, 255, 255, 255}, {0, 0, 0, 0}},
                             {20, 4, 1, 0, {255, 255, 255, 255}, {0, 0, 0, 0}},
                             {20, 20, 1, 1, {255, 255, 255, 255}, {0, 0, 0, 0}},
                             {4, 20, 0, 1, {255, 255, 255, 255}, {0, 0, 0, 0}}};
    gl::DrawState state;
    state.texture = &texture;
    state.blend = blend;
    state.colorMatrix = m;
    device.drawQuad(state, corners);
    device.flush();
    TintDrawn drawn;
    glGetIntegerv(GL_CURRENT_PROGRAM, &drawn.program);
    device.end();
    drawn.pixels = context.readPixels(0, 0, kTintTarget, kTintTarget);
    return drawn;
}

// Row-major 4x5, offsets in 0..1 units: red, green and blue offsets, then alpha's multiplier and offset.
gl::ColorMatrix solidTint(float r, float g, float b, float alphaMul, float alphaOff)
{
    gl::ColorMatrix m{};
    m[4] = r;
    m[9] = g;
    m[14] = b;
    m[18] = alphaMul;
    m[19] = alphaOff;
    return m;
}

} // namespace

TEST(SolidTintTest, DrawsTheMatrixProgramsBytes)
{
    gl::GlContext context;
    const gl::GlContextOptions options{
        .title = "tint tests", .width = kTintTarget, .height = kTintTarget, .headless = true};
    ASSERT_TRUE(context.open(options)) << context.error();
    const std::vector<uint32_t> pixels = everyAlphaTexture();
    gl::Texture texture;
    texture.upload(pixels.data(), 16, 16);
    struct Case {
        const char* name;
        gl::ColorMatrix m;
    };
    const Case cases[] = {
        {"a colour over an alpha made opaque", solidTint(200 / 255.0f, 30 / 255.0f, 90 / 255.0f, 255, 0)},
        {"half the alpha", solidTint(1, 0.5f, 0, 0.5f, 0)},
        {"alpha shifted", solidTint(0.2f, 0.4f, 0.6f, 1, 64 / 255.0f)},
        {"alpha lowered", solidTint(0.9f, 0.1f, 0.3f, 1, -100 / 255.0f)},
        {"a fixed alpha", solidTint(0.3f, 0.3f, 0.3f, 0, 0.5f)},
        {"colour beyond 0..1", solidTint(1.5f, -0.3f, -0.0f, 2, 0)},
    };
    for (const Case& c : cases) {
        for (gl::BlendMode blend : {gl::BlendMode::Normal, gl::BlendMode::Add, gl::BlendMode::Darken}) {
            SCOPED_TRACE(std::string(c.name) + ", blend " + std::to_string(static_cast<int>(blend)));
            // Colour multipliers too small to change a byte send the same tint through the matrix program.
            gl::ColorMatrix general = c.m;
            general[0] = general[6] = general[12] = 1e-30f;
            const TintDrawn expected = drawTinted(context, texture, general, blend);
            const TintDrawn actual = drawTinted(context, texture, c.m, blend);
            EXPECT_NE(actual.program, expected.program);
            EXPECT_EQ(actual.pixels, expected.pixels);
        }
    }
}
