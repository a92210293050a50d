// Quads of a texture with transparent margins are drawn only over the texels that hold something. The picture
// must come out exactly as the whole quad gives it, under every transform, filter, tint and blend that trims.
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderDevice.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace kestrum;

namespace {

constexpr int kSize = 64;

gl::GlContextOptions smallWindow()
{
    return {.title = "trim tests", .width = kSize, .height = kSize, .headless = true};
}

// A 24x16 picture: a few texels of colour inside a wide transparent margin, one of them additive (colour with no
// alpha), one half transparent.
std::vector<uint32_t> strip(bool touchingTheRightEdge)
{
    constexpr int w = 24, h = 16;
    std::vector<uint32_t> pixels(w * h, 0);
    for (int x = 6; x < (touchingTheRightEdge ? w : 14); ++x) {
        pixels[10 * w + x] = 0xFFC03020u;
        pixels[11 * w + x] = x % 2 ? 0x80402010u : 0xFF2040C0u;
    }
    pixels[9 * w + 8] = 0x00303030u;
    return pixels;
}

struct Quad {
    const char* name;
    float x[4], y[4];
    float u0, v0, u1, v1; // top-left and bottom-right texture coordinates
    bool smoothing = false;
    uint8_t alpha = 255;
    gl::BlendMode blend = gl::BlendMode::Normal;
    // Some pixel centres fall exactly on a boundary between two texels. Which of the two a nearest sample takes
    // there turns on the last bit of the interpolated coordinate, which the trimmed corners may round apart.
    bool ties = false;
};

// True when every pixel that differs between the two pictures has its value in the other picture next to it:
// at most a texel boundary that fell the other way at a tie.
bool sameUpToTies(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    const auto near = [](const std::vector<uint32_t>& picture, int x, int y, uint32_t value) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && picture[ny * kSize + nx] == value) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int i = y * kSize + x;
            if (a[i] != b[i] && (!near(a, x, y, b[i]) || !near(b, x, y, a[i]))) {
                return false;
            }
        }
    }
    return true;
}

// Rotated by `degrees` about (cx, cy), a w x h box.
Quad turned(const char* name, float cx, float cy, float w, float h, float degrees, bool smoothing)
{
    const float a = degrees * 3.14159265f / 180.0f;
    const float dx[4] = {-w / 2, w / 2, w / 2, -w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    Quad q{name, {}, {}, 0, 0, 1, 1, smoothing};
    for (int i = 0; i < 4; ++i) {
        q.x[i] = cx + dx[i] * std::cos(a) - dy[i] * std::sin(a);
        q.y[i] = cy + dx[i] * std::sin(a) + dy[i] * std::cos(a);
    }
    return q;
}

std::vector<uint32_t> draw(gl::GlContext& context, gl::Texture& texture, const Quad& q)
{
    gl::RenderDevice& device = context.renderDevice();
    device.begin(kSize, kSize, false);
    device.clear(0.1f, 0.2f, 0.3f, 1.0f);
    gl::Vertex corners[4];
    const float u[4] = {q.u0, q.u1, q.u1, q.u0}, v[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int i = 0; i < 4; ++i) {
        corners[i] = {q.x[i], q.y[i], u[i], v[i], {q.alpha, q.alpha, q.alpha, q.alpha}, {0, 0, 0, 0}};
    }
    gl::DrawState state;
    state.texture = &texture;
    state.smoothing = q.smoothing;
    state.blend = q.blend;
    texture.setSmoothing(q.smoothing);
    device.drawQuad(state, corners);
    device.end();
    return context.readPixels(0, 0, kSize, kSize);
}

} // namespace

TEST(TextureTest, VisibleTexelsBoundEveryTexelThatIsNotZero)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(smallWindow())) << context.error();
    struct Case {
        const char* name;
        std::vector<uint32_t> pixels;
        gl::TexelRect visible;
    };
    std::vector<uint32_t> corner(4 * 3, 0), additive(4 * 3, 0);
    corner[2 * 4 + 3] = 0xFF000000u;
    additive[1 * 4 + 1] = 0x00000001u;
    const Case cases[] = {
        {"all transparent", std::vector<uint32_t>(4 * 3, 0), {0, 0, 0, 0}},
        {"all opaque", std::vector<uint32_t>(4 * 3, 0xFF102030u), {0, 0, 4, 3}},
        {"last texel", corner, {3, 2, 1, 1}},
        {"colour without alpha", additive, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl::Texture texture;
        texture.upload(c.pixels.data(), 4, 3);
        EXPECT_EQ(texture.visibleTexels(), c.visible);
        EXPECT_EQ(texture.hasTransparentMargin(), !(c.visible == gl::TexelRect{0, 0, 4, 3}));
        texture.update(std::vector<uint32_t>(4 * 3, 0xFFFFFFFFu).data());
        EXPECT_FALSE(texture.hasTransparentMargin());
    }
    const std::vector<uint32_t> pixels = strip(false);
    gl::Texture texture;
    texture.upload(pixels.data(), 24, 16);
    EXPECT_EQ(texture.visibleTexels(), (gl::TexelRect{6, 9, 8, 3}));
    // Attached to be read or drawn into, it keeps what it knows until the drawer tells it what it may have drawn
    // (clipped to the texture: held, not for trimming) or that nothing is known; storage without data is not
    // known either.
    gl::RenderTarget target;
    ASSERT_TRUE(target.attach(texture));
    EXPECT_EQ(texture.visibleTexels(), (gl::TexelRect{6, 9, 8, 3}));
    EXPECT_EQ(texture.heldTexels(), (gl::TexelRect{6, 9, 8, 3}));
    texture.setHeldTexels({-5, 14, 40, 9});
    EXPECT_EQ(texture.heldTexels(), (gl::TexelRect{0, 14, 24, 2}));
    EXPECT_FALSE(texture.hasTransparentMargin());
    texture.forgetTexels();
    EXPECT_FALSE(texture.holdsLessThanAll());
    gl::Texture storage;
    storage.allocate(8, 8);
    EXPECT_FALSE(storage.hasTransparentMargin());
}

TEST(TrimmedQuadTest, QuadsDrawTheSamePixelsAsTheWholeQuad)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(smallWindow())) << context.error();
    std::vector<Quad> quads = {
        {"at 1:1", {3, 27, 27, 3}, {5, 5, 21, 21}, 0, 0, 1, 1},
        {"at a fraction of a pixel", {3.3f, 27.3f, 27.3f, 3.3f}, {5.6f, 5.6f, 21.6f, 21.6f}, 0, 0, 1, 1},
        {"enlarged 2.5 times", {0, 60, 60, 0}, {2, 2, 42, 42}, 0, 0, 1, 1, false, 255, gl::BlendMode::Normal, true},
        {"enlarged and smoothed", {0, 60, 60, 0}, {2, 2, 42, 42}, 0, 0, 1, 1, true},
        {"shrunk and smoothed", {7, 26.2f, 26.2f, 7}, {9, 9, 21.8f, 21.8f}, 0, 0, 1, 1, true},
        {"flipped both ways", {60, 0, 0, 60}, {50, 50, 10, 10}, 0, 0, 1, 1, false, 255, gl::BlendMode::Normal, true},
        {"flipped and placed off the ties", {60.3f, 0.3f, 0.3f, 60.3f}, {50.4f, 50.4f, 10.4f, 10.4f}, 0, 0, 1, 1},
        {"part of the picture", {0, 40, 40, 0}, {0, 0, 30, 30}, 0.25f, 0.5f, 0.75f, 0.875f},
        {"beyond its edges", {0, 64, 64, 0}, {0, 0, 64, 64}, -0.5f, -0.5f, 1.5f, 1.5f},
        {"half transparent and added", {3, 51, 51, 3}, {5, 5, 37, 37}, 0, 0, 1, 1, false, 128, gl::BlendMode::Add},
        {"multiplied", {3, 51, 51, 3}, {5, 5, 37, 37}, 0, 0, 1, 1, false, 255, gl::BlendMode::Multiply},
    };
    quads.push_back(turned("turned", 32, 32, 48, 32, 30, false));
    quads.push_back(turned("turned and smoothed", 31.5f, 30.25f, 40, 30, -72, true));
    for (bool touching : {false, true}) {
        const std::vector<uint32_t> pixels = strip(touching);
        gl::Texture trimmed, whole;
        trimmed.upload(pixels.data(), 24, 16);
        whole.upload(pixels.data(), 24, 16);
        whole.forgetTexels();
        ASSERT_TRUE(trimmed.hasTransparentMargin());
        for (const Quad& q : quads) {
            SCOPED_TRACE(std::string(q.name) + (touching ? ", content touching the right edge" : ""));
            const std::vector<uint32_t> expected = draw(context, whole, q);
            const std::vector<uint32_t> actual = draw(context, trimmed, q);
            ASSERT_EQ(actual.size(), expected.size());
            if (q.ties) {
                EXPECT_TRUE(sameUpToTies(actual, expected));
            } else {
                EXPECT_EQ(actual, expected);
            }
            // The content reached the target at all: the check compares pictures, not two blank targets.
            EXPECT_NE(expected, draw(context, whole, {"nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 1, 1}));
        }
    }
}

TEST(TrimmedQuadTest, AQuadOverTransparentTexelsAloneIsNotDrawn)
{
    gl::GlContext context;
    ASSERT_TRUE(context.open(smallWindow())) << context.error();
    const std::vector<uint32_t> pixels = strip(false);
    gl::Texture texture, blank;
    texture.upload(pixels.data(), 24, 16);
    const std::vector<uint32_t> none(8 * 8, 0);
    blank.upload(none.data(), 8, 8);
    gl::RenderDevice& device = context.renderDevice();
    const int before = device.stats().quads;
    draw(context, blank, {"blank", {0, 64, 64, 0}, {0, 0, 64, 64}, 0, 0, 1, 1});
    draw(context, texture, {"the margin above", {0, 64, 64, 0}, {0, 0, 64, 64}, 0, 0, 1, 0.5f});
    EXPECT_EQ(device.stats().quads, before);
    draw(context, texture, {"the strip", {0, 64, 64, 0}, {0, 0, 64, 64}, 0, 0, 1, 1});
    EXPECT_EQ(device.stats().quads, before + 1);
}
