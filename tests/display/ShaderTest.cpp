#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Shader.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

using namespace kestrum::display;

namespace {

// An outline program in the style game code writes: cells of 4x4 texels, opaque cells keep their top-left
// texel's colour, transparent cells next to opaque ones take the outline colour.
const char* outlineVertex = "attribute vec4 kit_Position;\tattribute vec2 kit_TextureCoord;\tvarying vec2 "
                            "kit_TextureCoordv;\tuniform mat4 kit_Matrix;\tuniform vec2 kit_TextureSize;\tvoid "
                            "main(void) {\tkit_TextureCoordv = kit_TextureCoord;\tgl_Position = kit_Matrix * "
                            "kit_Position;\t}";
const char* outlineFragment = R"(varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform vec2 kit_TextureSize;
uniform vec4 color;
const float scale = 4.0;
const int outline = 2;
const float threshold = 0.999;
void main(void) {
vec4 outlineColor = color / 255.0;
vec2 res = kit_TextureSize / scale;
vec2 coord = kit_TextureCoordv * res;
float offset = 1.0 / (scale * 2.0);
vec4 col = texture2D(kit_Texture, (floor(coord) + offset) / res, -16.0);
if (col.a > threshold) { gl_FragColor = vec4(col.rgb, 1.0); return; }
col.a = 0.0;
const int w = 2 * outline + 1;
for (int i = 1; i < w * w - 1; i++) {
if (i == w - 1 || i == w * (w - 1)) continue;
vec2 d = vec2(float(i - (i / w) * w - outline), float(i / w - outline));
vec4 s = texture2D(kit_Texture, (floor(coord + d) + offset) / res, -16.0);
if (s.a > threshold) { gl_FragColor = outlineColor; return; }
}
gl_FragColor = col;
}
)";

} // namespace

TEST(ShaderTest, CustomProgramWithKitNamesAndParameter)
{
    auto image = std::make_shared<BitmapData>(24, 24, true, 0);
    image->fillRect({8, 8, 8, 8}, 0xFFFFCC00);
    auto shader = std::make_shared<Shader>(outlineFragment, outlineVertex);
    shader->setParameter("color", {60, 51, 76, 255});
    Stage stage(64, 32, 0xFFFFFF);
    auto* plain = stage.addChild(makeOwned<Bitmap>(image));
    plain->setX(4);
    plain->setY(4);
    auto* outlined = stage.addChild(makeOwned<Bitmap>(image));
    outlined->setX(36);
    outlined->setY(4);
    outlined->setShader(shader);
    const auto pixels = tovrin::test::renderStage(stage);
    EXPECT_FALSE(shader->failed()) << shader->errorLog();
    EXPECT_EQ(pixels[static_cast<size_t>(4 + 12) * 64 + 36 + 12], 0xFFFFCC00u); // inside keeps its colour
    EXPECT_EQ(pixels[static_cast<size_t>(4 + 12) * 64 + 36 + 5], 0xFF3C334Cu);  // outline
    EXPECT_EQ(pixels[static_cast<size_t>(4 + 1) * 64 + 36 + 1], 0xFFFFFFFFu);   // far corner: nothing
    EXPECT_EQ(stage.frameStats().drawCalls, 2);
    EXPECT_TRUE(tovrin::test::matchesGolden("custom_shader", pixels, 64, 32));
}

TEST(ShaderTest, BrokenProgramIsTracedAndFallsBack)
{
    std::vector<std::string> traces;
    kestrum::rt::Trace::setSink(
        [&](std::string_view text, const kestrum::rt::TracePosition&) { traces.emplace_back(text); });
    auto image = std::make_shared<BitmapData>(8, 8, true, 0xFF00FF00);
    auto broken = std::make_shared<Shader>("void main(void) { this is not glsl; }");
    Stage stage(16, 16, 0xFFFFFF);
    auto* b = stage.addChild(makeOwned<Bitmap>(image));
    b->setShader(broken);
    auto pixels = tovrin::test::renderStage(stage);
    pixels = tovrin::test::renderStage(stage); // a second frame does not trace again
    kestrum::rt::Trace::setSink({});
    EXPECT_TRUE(broken->failed());
    EXPECT_EQ(traces.size(), 1u);
    EXPECT_EQ(pixels[0], 0xFF00FF00u); // drawn with the kit's own program
}

TEST(ShaderTest, ParametersOfAnotherShapeSetWhatFitsAndLeaveNoGlError)
{
    tovrin::test::headlessGl();
    while (glGetError() != GL_NO_ERROR) {
    }
    const char* fragment = R"(varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
uniform vec2 pair;
uniform ivec2 whole;
uniform mat3 turn;
uniform float list[2];
void main(void) {
    vec4 c = texture2D(kit_Texture, kit_TextureCoordv);
    gl_FragColor = vec4(pair.y / 255.0, float(whole.y) / 255.0, (turn[2][2] + list[1]) / 255.0, c.a);
}
)";
    auto image = std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF);
    auto shader = std::make_shared<Shader>(fragment);
    shader->setParameter("pair", {1, 64, 3, 4}); // more than one vec2
    shader->setParameter("whole", {5, 128});     // numbers for an integer vector
    shader->setParameter("turn", {0, 0, 0, 0, 0, 0, 0, 0, 32});
    shader->setParameter("list", {1, 16, 99});   // longer than the array
    shader->setParameter("kit_Texture", {3});    // the kit's own sampler
    Stage stage(8, 8, 0xFFFFFF);
    stage.addChild(makeOwned<Bitmap>(image))->setShader(shader);
    const auto pixels = tovrin::test::renderStage(stage);
    EXPECT_FALSE(shader->failed()) << shader->errorLog();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(pixels[0], 0xFF408030u);
}

// Shaders of the same two sources link one program between them (a second link, and the software driver's
// second compile at its first draw, would cost a frame in the middle of play), and each still draws with its own
// values: one with no value of its own for a uniform draws as with a program of its own, where it reads 0.
TEST(ShaderTest, ShadersOfTheSameSourcesShareOneProgramAndDrawWithTheirOwnValues)
{
    auto image = std::make_shared<BitmapData>(24, 24, true, 0);
    image->fillRect({8, 8, 8, 8}, 0xFFFFCC00);
    auto ink = std::make_shared<Shader>(outlineFragment, outlineVertex);
    ink->setParameter("color", {60, 51, 76, 255});
    auto white = std::make_shared<Shader>(outlineFragment, outlineVertex);
    white->setParameter("color", {255, 255, 255, 255});
    auto unset = std::make_shared<Shader>(outlineFragment, outlineVertex);
    auto other = std::make_shared<Shader>(outlineFragment); // another vertex program
    Stage stage(128, 32, 0xFF808080);
    const std::shared_ptr<Shader> order[] = {ink, white, unset, ink, other};
    for (int i = 0; i < 5; ++i) {
        auto* b = stage.addChild(makeOwned<Bitmap>(image));
        b->setX(4 + 24 * i);
        b->setY(4);
        b->setShader(order[i]);
    }
    const auto pixels = tovrin::test::renderStage(stage);
    ASSERT_NE(ink->program(), nullptr);
    EXPECT_EQ(white->program(), ink->program());
    EXPECT_EQ(unset->program(), ink->program());
    EXPECT_NE(other->program(), ink->program());
    const auto outlineOf = [&](int i) { return pixels[static_cast<size_t>(4 + 12) * 128 + 4 + 24 * i + 5]; };
    EXPECT_EQ(outlineOf(0), 0xFF3C334Cu);
    EXPECT_EQ(outlineOf(1), 0xFFFFFFFFu);
    EXPECT_EQ(outlineOf(2), 0xFF808080u) << "a colour of 0 outlines in nothing";
    EXPECT_EQ(outlineOf(3), 0xFF3C334Cu);
    EXPECT_EQ(outlineOf(4), 0xFF808080u);

    // The program goes with the last Shader holding it.
    auto alone = std::make_shared<Shader>(std::string(outlineFragment) + "\n", outlineVertex);
    auto second = std::make_shared<Shader>(std::string(outlineFragment) + "\n", outlineVertex);
    ASSERT_NE(alone->program(), nullptr);
    const unsigned id = alone->program()->id();
    EXPECT_EQ(second->program(), alone->program());
    alone.reset();
    EXPECT_EQ(glIsProgram(id), GLboolean(GL_TRUE));
    second.reset();
    EXPECT_EQ(glIsProgram(id), GLboolean(GL_FALSE));
}
