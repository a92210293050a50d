// Shader programs, post-processing passes and the engine's shader list: failures traced and left out, uniforms,
// chains, the built-in effects' arithmetic, and a golden of two effects chained.
#include "GraphicsFixture.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include "kestrum/app/ScreenLayout.h"
#include "kestrum/app/Universal.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/graphics/ScaleMode.h"
#include "kestrum/graphics/shaders/BloomShader.h"
#include "kestrum/graphics/shaders/BlurShader.h"
#include "kestrum/graphics/shaders/CSBShader.h"
#include "kestrum/graphics/shaders/ExternalShader.h"
#include "kestrum/graphics/shaders/GrainShader.h"
#include "kestrum/graphics/shaders/GrayscaleShader.h"
#include "kestrum/graphics/shaders/HueShader.h"
#include "kestrum/graphics/shaders/InlineShader.h"
#include "kestrum/graphics/shaders/InvertShader.h"
#include "kestrum/graphics/shaders/ScanlineShader.h"
#include "kestrum/graphics/shaders/SepiaShader.h"
#include "kestrum/graphics/shaders/SharpenShader.h"
#include "kestrum/graphics/shaders/TintShader.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/app/Assets.h"

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace kestrum;
using tovrin::test::kWindowHeight;
using tovrin::test::kWindowWidth;
using tovrin::test::pixelAt;

namespace {

const char* const kBrokenVertex = "void main() { this is not glsl }";
const char* const kPlainFragment = "void main() { gl_FragColor = vec4(1.0); }";
// The pixel-snap program: each pixel shows its cell's sample.
const char* const kSnapFragment = "uniform sampler2D uImage0;\n"
                                  "uniform vec2 uResolution;\n"
                                  "uniform float scale;\n"
                                  "varying vec2 vTexCoord;\n"
                                  "void main(void) {\n"
                                  "vec2 res = floor(uResolution / scale);\n"
                                  "vec2 coord = vTexCoord * res;\n"
                                  "gl_FragColor = texture2D(uImage0, (floor(coord) + 1.0 / (scale * 2.0)) / res);\n"
                                  "}\n";

class PostProcessTest : public tovrin::test::EngineShell {
protected:
    /// Fills the scene with two colours: the left half `left`, the right half `right` (0xRRGGBB).
    void paintScene(uint32_t left, uint32_t right)
    {
        auto& gr = engine->colorLayer->graphics();
        gr.clear();
        gr.beginFill(left);
        gr.drawRect(0, 0, kWindowWidth / 2, kWindowHeight);
        gr.endFill();
        gr.beginFill(right);
        gr.drawRect(kWindowWidth / 2, 0, kWindowWidth / 2, kWindowHeight);
        gr.endFill();
    }

    /// One engine frame's drawing and the display list's render through the installed passes.
    std::vector<uint32_t> frame()
    {
        engine->draw();
        auto pixels = render();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    void TearDown() override
    {
        engine->clearShaders();
        Engine::stage = nullptr;
        EngineShell::TearDown();
    }

    /// The pass reads the stage's size, which it needs to match the window's before it draws the scene at one
    /// pixel per cell.
    void useStage() { Engine::stage = stage.get(); }
};

int channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

} // namespace

TEST_F(PostProcessTest, CompileAndLinkFailuresAreTracedAndTheSourceNotUsed)
{
    tovrin::test::LogCapture log;
    Shader broken({{kBrokenVertex, false}, {"also broken", true}});
    EXPECT_TRUE(broken.failed());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], std::string("From source:\n") + kBrokenVertex);
    EXPECT_EQ(broken.uniform("uImage0"), -1);

    log.clear();
    Shader unlinked({{PostProcess::vertexShader, false},
                     {"float missing(); void main() { gl_FragColor = vec4(missing()); }", true}});
    EXPECT_TRUE(unlinked.failed());
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1].rfind("VALIDATE_STATUS: ", 0), 0u);
    EXPECT_EQ(log.lines()[2].rfind("ERROR: ", 0), 0u);

    // A pass over a failed program is left out of the chain; the screen keeps showing the scene.
    log.clear();
    InlineShader bad("void main() { nonsense; }");
    EXPECT_TRUE(bad.model->failed());
    bad.enable();
    EXPECT_TRUE(engine->shaders.empty());
    EXPECT_TRUE(log.contains("left out"));
    paintScene(0x336699, 0x336699);
    EXPECT_EQ(pixelAt(frame(), 10, 10), 0xFF336699u);
}

TEST_F(PostProcessTest, UniformsAreSetOnlyForNamesTheProgramUses)
{
    InlineShader s("uniform float level; uniform float list[3]; varying vec2 vTexCoord;"
                   "void main() { gl_FragColor = vec4(level + list[0] + list[1] + list[2]); }");
    ASSERT_FALSE(s.model->failed());
    EXPECT_EQ(s.getProperty("level"), -1.0);
    s.setProperty("unused", 3.0);
    EXPECT_TRUE(s.model->uniforms.empty());
    s.setProperty("level", 0.5);
    EXPECT_EQ(s.getProperty("level"), 0.5);
    s.setProperty("list", std::vector<double>{0.1, 0.2, 0.3});
    EXPECT_NEAR(s.getProperty("list"), 0.1, 1e-9);
    s.setProperty("list", 0.25);
    EXPECT_EQ(s.getProperty("list"), 0.25);

    s.tweenProperty("level", 1.0, 2.0);
    advanceTo(1.0);
    EXPECT_DOUBLE_EQ(s.getProperty("level"), 0.75);
    s.tweenProperty("unused", 1.0);
    EXPECT_EQ(s.getProperty("unused"), -1.0);
    EXPECT_EQ(PostProcess::get_vertices().size(), 24u);
}

TEST_F(PostProcessTest, AnyProgramAndUniformLeaveNoGlErrorBehind)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    // No texture coordinates read: the program has no slot for them.
    InlineShader flat("void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }");
    ASSERT_FALSE(flat.model->failed());
    flat.enable();
    paintScene(0x336699, 0x336699);
    EXPECT_EQ(pixelAt(frame(), 10, 10), 0xFFFF0000u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    engine->clearShaders();

    // Values of another shape than the uniform's: a number for a vector, a list longer than the array.
    InlineShader mixed("uniform vec2 pair; uniform float list[2]; uniform float level; varying vec2 vTexCoord;"
                       "uniform sampler2D uImage0;"
                       "void main() { gl_FragColor = vec4(list[1] + level + pair.x * 0.0 + texture2D(uImage0, "
                       "vTexCoord).r * 0.0, 0.0, 0.0, 1.0); }");
    ASSERT_FALSE(mixed.model->failed());
    mixed.setProperty("pair", 1.0);
    mixed.setProperty("list", std::vector<double>{0.0, 0.25, 9.0});
    mixed.setProperty("level", std::vector<double>{0.25, 9.0});
    mixed.enable();
    EXPECT_EQ(channel(pixelAt(frame(), 10, 10), 16), 128);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Game code can write the window's size by name: a pass made then still gets a surface and leaves no GL error.
TEST_F(PostProcessTest, WindowSizesThatAreNoSizeStillGiveThePassASurface)
{
    const double width = Universal::windowWidth;
    const double height = Universal::windowHeight;
    for (const double side : {std::nan(""), -5.0, 0.0}) {
        while (glGetError() != GL_NO_ERROR) {
        }
        Universal::windowWidth = side;
        Universal::windowHeight = side;
        InlineShader flat("void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }");
        ASSERT_FALSE(flat.model->failed());
        flat.enable();
        paintScene(0x336699, 0x336699);
        (void)frame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << side;
        engine->clearShaders();
    }
    Universal::windowWidth = width;
    Universal::windowHeight = height;
}

TEST_F(PostProcessTest, APassMadeForAnotherWindowSizeShowsThePictureAsAFreshOne)
{
    // A pass out of the engine's list when the window changes size (made before the switch to full screen, or
    // switched off over it) must show the scene where a pass made for the new size does, not a corner of it
    // scaled once more.
    paintScene(0x2060C0, 0x40B040);
    auto* disc = engine->master->addChild(display::makeOwned<display::Shape>());
    disc->graphics().beginFill(0xF0D020);
    disc->graphics().drawCircle(100, 40, 20);
    disc->graphics().endFill();
    auto showing = [&](InlineShader& pass) {
        pass.model->setUniform("scale", 4.0);
        pass.enable();
        auto pixels = frame();
        engine->clearShaders();
        return pixels;
    };
    InlineShader fresh(kSnapFragment);
    const auto expected = showing(fresh);
    for (const double factor : {2.0, 0.5}) {
        SCOPED_TRACE(factor);
        Universal::windowWidth = kWindowWidth * factor;
        Universal::windowHeight = kWindowHeight * factor;
        InlineShader made(kSnapFragment);
        Universal::windowWidth = kWindowWidth;
        Universal::windowHeight = kWindowHeight;
        EXPECT_TRUE(showing(made) == expected);
    }
}

TEST_F(PostProcessTest, EngineKeepsOneScreenPassAndChains)
{
    tovrin::test::LogCapture log;
    GrayscaleShader a;
    InvertShader b;
    a.enable();
    b.enable();
    EXPECT_EQ(engine->shaders.size(), 1u);
    EXPECT_EQ(engine->shaders.front(), b.model);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& l) { return l.find("Enabling a shader over") != std::string::npos; }),
              1);
    b.disable();
    EXPECT_TRUE(engine->shaders.empty());
    EXPECT_FALSE(b.model->attached());
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0);

    BasicShader& last = a.combine(b);
    EXPECT_EQ(&last, &b);
    last.enable();
    ASSERT_EQ(engine->shaders.size(), 2u);
    EXPECT_EQ(engine->shaders[0], a.model);
    EXPECT_EQ(a.model->renderTo, b.model->framebuffer);
    EXPECT_FALSE(b.model->renderTo);
    a.model->set_to(nullptr);
    EXPECT_FALSE(a.model->renderTo);

    engine->clearShaders();
    engine->addShader(a.model, false);
    EXPECT_EQ(engine->shaders.size(), 1u);
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0);
    engine->clearShaders();
    engine->clearShaders();
    EXPECT_TRUE(engine->shaders.empty());

    // A pass enabled on its own goes on top of the root, outside the engine's list.
    const int children = engine->root->numChildren();
    a.model->enable(b.model);
    EXPECT_TRUE(a.model->attached());
    EXPECT_EQ(engine->root->numChildren(), children + 1);
    EXPECT_EQ(a.model->renderTo, b.model->framebuffer);
    EXPECT_TRUE(engine->shaders.empty());
    a.model->enable();
    EXPECT_EQ(engine->root->numChildren(), children + 1) << "enabled again, the pass is not doubled";
    EXPECT_FALSE(a.model->renderTo);
    a.model->detach();
    EXPECT_EQ(engine->root->numChildren(), children);

    const int hud = engine->root->getChildIndex(engine->hudLayer);
    const int shader = engine->root->getChildIndex(engine->shaderLayer);
    engine->toggleShadersForHUD();
    EXPECT_EQ(engine->root->getChildIndex(engine->hudLayer), shader);
    engine->toggleShadersForHUD();
    EXPECT_EQ(engine->root->getChildIndex(engine->hudLayer), hud);
    EXPECT_EQ(engine->root->getChildIndex(engine->shaderLayer), shader);
}

TEST_F(PostProcessTest, BuiltInEffectsSetTheirParameters)
{
    TintShader tint(0xFF8000);
    EXPECT_EQ(tint.getProperty("red"), 1);
    EXPECT_NEAR(tint.getProperty("green"), 128 / 255.0, 1e-6);
    EXPECT_EQ(tint.getProperty("blue"), 0);
    EXPECT_EQ(tint.getProperty("amount"), 1);
    EXPECT_NEAR(HueShader(180).getProperty("hue"), std::numbers::pi, 1e-6);
    EXPECT_NEAR(HueShader(3.14159, false).getProperty("hue"), 3.14159, 1e-6);
    GrainShader grain(0.05, true);
    EXPECT_EQ(grain.getProperty("colored"), 1.0);
    grain.disableColor();
    EXPECT_EQ(grain.getProperty("colored"), 0.0);
    auto saturation = CSBShader::create("saturation", 0);
    EXPECT_EQ(saturation->getProperty("saturation"), 0);
    EXPECT_EQ(saturation->getProperty("contrast"), 1);
    EXPECT_EQ(CSBShader::create("other", 2)->getProperty("brightness"), 2);
    BloomShader bloom;
    EXPECT_FLOAT_EQ(static_cast<float>(bloom.getProperty("highMultiplier")), 0.0075f);
    for (BasicShader* s : std::initializer_list<BasicShader*>{&tint, &grain, &bloom}) {
        EXPECT_FALSE(s->model->failed());
    }
}

TEST_F(PostProcessTest, BuiltInEffectsComputeTheirFormulas)
{
    struct Case {
        std::function<std::unique_ptr<BasicShader>()> make;
        uint32_t in;
        uint32_t expected;
    };
    const Case cases[] = {
        {[] { return std::make_unique<InvertShader>(); }, 0x3060C0, 0xCF9F3F},
        {[] { return std::make_unique<GrayscaleShader>(); }, 0xFF0000, 0x4C4C4C},
        {[] { return std::make_unique<SepiaShader>(); }, 0xFFFFFF, 0xFFFFEF},
        {[] { return std::make_unique<CSBShader>(1, 1, 0); }, 0xFF0000, 0x363636},
        {[] { return std::make_unique<TintShader>(0x0000FF, 0.5); }, 0xFF0000, 0x800080},
        {[] { return std::make_unique<HueShader>(0); }, 0x3060C0, 0x3060C0},
        {[] { return std::make_unique<BlurShader>(0); }, 0x3060C0, 0x3060C0},
        {[] { return std::make_unique<SharpenShader>(); }, 0x3060C0, 0x3060C0},
        {[] { return std::make_unique<GrainShader>(0.05, false, 0.6, 1.6, 1.0); }, 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        auto effect = c.make();
        ASSERT_FALSE(effect->model->failed());
        effect->enable();
        paintScene(c.in, c.in);
        const uint32_t got = pixelAt(frame(), 40, 60);
        for (int shift : {16, 8, 0}) {
            EXPECT_NEAR(channel(got, shift), channel(c.expected, shift), 2)
                << std::hex << c.in << " -> " << got << " (expected " << c.expected << ")";
        }
        effect->disable();
    }
}

TEST_F(PostProcessTest, ExternalProgramsAreReadFromTheDataFolder)
{
    const auto root = std::filesystem::temp_directory_path() / "graphics_shader_test";
    std::filesystem::create_directories(root / "assets" / "data");
    const std::string saved = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = root.string() + "/";
    std::ofstream(root / "assets/data/red.frag") << "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
    std::ofstream(root / "assets/data/green.glslx")
        << "<shader><fragment>void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }</fragment></shader>";
    std::ofstream(root / "assets/data/empty.glslx") << "<shader><vertex>void main() {}</vertex></shader>";

    tovrin::test::LogCapture log;
    ExternalShader red("red.frag");
    EXPECT_FALSE(red.model->failed());
    red.enable();
    EXPECT_EQ(pixelAt(frame(), 5, 5), 0xFFFF0000u);
    ExternalShader green("green.glslx");
    green.enable();
    EXPECT_EQ(pixelAt(frame(), 5, 5), 0xFF00FF00u);
    green.disable();

    ExternalShader missing("nowhere.frag");
    EXPECT_TRUE(missing.model->failed());
    EXPECT_TRUE(log.contains("nowhere.frag"));
    ExternalShader noFragment("empty.glslx");
    EXPECT_TRUE(noFragment.model->failed());
    EXPECT_TRUE(log.contains("No fragment program in assets/data/empty.glslx"));

    app::Assets::defaultRootPath = saved;
    std::filesystem::remove_all(root);
}

TEST_F(PostProcessTest, TwoEffectsChained)
{
    // The scene: two halves and a white disc, tinted towards red and then cut into scanlines.
    paintScene(0x2060C0, 0x40B040);
    auto* disc = engine->master->addChild(display::makeOwned<display::Shape>());
    disc->graphics().beginFill(0xFFFFFF);
    disc->graphics().drawCircle(80, 60, 30);
    disc->graphics().endFill();
    TintShader tint(0xFF0000, 0.4);
    ScanlineShader lines(4);
    tint.combine(lines).enable();
    ASSERT_EQ(engine->shaders.size(), 2u);
    EXPECT_TRUE(tovrin::test::matchesGolden("graphics/post_tint_scanlines", frame(), kWindowWidth, kWindowHeight));
}

TEST_F(PostProcessTest, CellsShownAsSampledAreThePictureTheProgramShows)
{
    // The scene drawn at one pixel per cell and scaled up without the pixel-snap program must show what the
    // program shows from the cells, and what it shows from the scene drawn at full size.
    useStage();
    paintScene(0x2060C0, 0x40B040);
    auto* disc = engine->master->addChild(display::makeOwned<display::Shape>());
    disc->graphics().beginFill(0xF0D020);
    disc->graphics().drawCircle(81.3, 58.6, 29.7);
    disc->graphics().endFill();
    auto* faded = engine->master->addChild(display::makeOwned<display::Shape>());
    faded->graphics().beginFill(0xFFFFFF, 0.6);
    faded->graphics().drawRect(10.5, 70.25, 61.5, 33.3);
    faded->graphics().endFill();
    faded->setBlendMode(display::BlendMode::Overlay);
    std::vector<uint32_t> shown[3];
    for (int way = 0; way < 3; ++way) {
        InlineShader pass(kSnapFragment);
        if (way > 0) {
            pass.model->readsOncePerCell("scale", way == 2);
        }
        pass.model->setUniform("scale", 4.0);
        pass.enable();
        shown[way] = frame();
        engine->clearShaders();
    }
    EXPECT_EQ(shown[2], shown[1]) << "scaled up as the program would";
    ASSERT_EQ(shown[2].size(), shown[0].size());
    int off = 0;
    for (size_t i = 0; i < shown[0].size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            off += std::abs(channel(shown[2][i], shift) - channel(shown[0][i], shift)) > 2;
        }
    }
    EXPECT_EQ(off, 0) << "as the program shows the scene drawn at full size";
}

TEST_F(PostProcessTest, CellsShownFrameAfterFrameShowEachFramesPicture)
{
    // The window keeps its pixels over a swap here, so the cells are copied to it only where they changed since
    // the pass last showed them. Each frame must still show its own picture: with nothing changed, with a part
    // moved, and after the window showed something else in between (the effect off for a frame and on again
    // before the next swap, as a key toggling it twice would).
    useStage();
    paintScene(0x2060C0, 0x40B040);
    auto* disc = engine->master->addChild(display::makeOwned<display::Shape>());
    disc->graphics().beginFill(0xF0D020);
    disc->graphics().drawCircle(0, 0, 20);
    disc->graphics().endFill();
    auto showing = [&](bool on) {
        auto pass = std::make_unique<InlineShader>(kSnapFragment);
        pass->model->readsOncePerCell("scale", true);
        pass->model->setUniform("scale", 4.0);
        if (on) {
            pass->enable();
        }
        return pass;
    };
    // What a pass that has shown nothing before shows of the disc at (x, y).
    auto fresh = [&](double x, double y) {
        disc->setX(x);
        disc->setY(y);
        auto other = showing(true);
        auto pixels = frame();
        engine->clearShaders();
        return pixels;
    };
    const auto atA = fresh(40, 30), atB = fresh(40, 90);
    ASSERT_NE(atA, atB);

    gl::GlContext& context = tovrin::test::graphicsGl();
    auto pass = showing(true);
    struct Step {
        double y;
        bool effectOn;
        bool swap;
        const std::vector<uint32_t>* expected; ///< Null: not checked.
        const char* what;
    };
    const Step steps[] = {
        {30, true, true, &atA, "the first frame"},
        {30, true, true, &atA, "nothing changed"},
        {90, true, true, &atB, "the disc moved"},
        {30, false, false, nullptr, "the effect off: the window shows the scene at full size"},
        {90, true, true, &atB, "the effect on again, its cells as it last showed them"},
    };
    for (const Step& step : steps) {
        disc->setX(40);
        disc->setY(step.y);
        if (step.effectOn && engine->shaders.empty()) {
            pass->enable();
        } else if (!step.effectOn) {
            engine->clearShaders();
        }
        const auto shown = frame();
        if (step.expected) {
            EXPECT_TRUE(shown == *step.expected) << step.what;
        }
        if (step.swap) {
            context.swap();
        }
    }
}

namespace {

/// Opens the tests' context again with a window of `width` x `height` (an offscreen window's surface keeps the
/// size it was made with), and at the end with the tests' own window.
class WindowOfSize {
public:
    WindowOfSize(int width, int height) { tovrin::test::openGraphicsGl(width, height); }
    ~WindowOfSize() { tovrin::test::openGraphicsGl(kWindowWidth, kWindowHeight); }
    WindowOfSize(const WindowOfSize&) = delete;
    WindowOfSize& operator=(const WindowOfSize&) = delete;
};

} // namespace

TEST_F(PostProcessTest, InFullScreenTheWindowedCellsAreShownScaledWhereTheGameLands)
{
    // A 1280x720 game, letterboxed on screens of other sizes. The screen shows the cells the game's window
    // shows, each a square of 4 game pixels at the screen's scale, where the game lands, and the stage's colour
    // around it.
    constexpr int gameWidth = 1280, gameHeight = 720;
    constexpr uint32_t around = 0x203040;
    useStage();
    stage->setColor(around);
    engine->root->setScrollRect(display::Rectangle(0, 0, gameWidth, gameHeight));
    // Edges off the cells' lines: stripes 37 pixels wide, a disc and a faded box at fractions of a pixel, and a
    // mark in the game's last cell.
    auto& ground = engine->colorLayer->graphics();
    for (int x = 5, k = 0; x < gameWidth; x += 37, ++k) {
        ground.beginFill(k % 2 ? 0x2060C0 : 0x40B040);
        ground.drawRect(x, 0, 37, gameHeight);
        ground.endFill();
    }
    auto* shapes = engine->master->addChild(display::makeOwned<display::Shape>());
    shapes->graphics().beginFill(0xF0D020);
    shapes->graphics().drawCircle(301.3, 205.7, 97.4);
    shapes->graphics().endFill();
    shapes->graphics().beginFill(0xFFFFFF, 0.6);
    shapes->graphics().drawRect(610.5, 370.25, 261.5, 133.3);
    shapes->graphics().endFill();
    shapes->graphics().beginFill(0xE02020);
    shapes->graphics().drawRect(gameWidth - 4, gameHeight - 4, 4, 4);
    shapes->graphics().endFill();

    // Shows a frame through the pixel-snap pass at `scale` screen pixels a cell, in a window of the stage's size.
    auto shown = [&](double scale, bool readsOncePerCell = true) {
        InlineShader pass(kSnapFragment);
        if (readsOncePerCell) {
            pass.model->readsOncePerCell("scale", true);
        }
        pass.model->setUniform("scale", scale);
        pass.enable();
        auto pixels = frame();
        engine->clearShaders();
        return pixels;
    };
    auto showOn = [&](int width, int height) {
        stage->setSize(width, height);
        Universal::windowWidth = width;
        Universal::windowHeight = height;
    };

    std::vector<uint32_t> windowed;
    {
        WindowOfSize window(gameWidth, gameHeight);
        showOn(gameWidth, gameHeight);
        windowed = shown(4.0);
    }
    ASSERT_EQ(windowed.size(), static_cast<size_t>(gameWidth) * gameHeight);
    // The windowed cell (column, row), which shows one colour over its 4x4 pixels.
    auto windowedCell = [&](int column, int row) {
        return windowed[static_cast<size_t>(row * 4) * gameWidth + column * 4];
    };
    EXPECT_EQ(windowedCell(319, 179), 0xFFE02020u);

    struct Case {
        int width, height;
        double left, top, side; ///< Where the game's first cell lands, and a cell's side, in screen pixels.
        int barRows;            ///< Rows of the stage's colour above the game.
    };
    const Case cases[] = {
        {1024, 768, 0.0, 96.0, 3.2, 96},         // 4:3 at 0.8: bars above and below
        {1366, 768, 1.0 / 3, 0.0, 64.0 / 15, 0}, // at 16/15: a third of a pixel to either side
        {1920, 1080, 0.0, 0.0, 6.0, 0},          // at 1.5: whole cells of 6 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ScreenLayoutInput in;
        in.stageWidth = gameWidth;
        in.stageHeight = gameHeight;
        in.scaleMode = ScaleMode::SCALE_TO_FIT_LETTERBOX;
        in.scales = {&Scale::_1X};
        in.fullScreen = true;
        in.fullScreenWidth = c.width;
        in.fullScreenHeight = c.height;
        const ScreenLayout layout = computeScreenLayout(in);
        EXPECT_NEAR(layout.x, c.left, 1e-9);
        EXPECT_NEAR(layout.y, c.top, 1e-9);
        EXPECT_NEAR(layout.scaleX * 4, c.side, 1e-9);
        engine->root->setScaleX(layout.scaleX);
        engine->root->setScaleY(layout.scaleY);
        engine->root->setX(layout.x);
        engine->root->setY(layout.y);

        WindowOfSize window(c.width, c.height);
        showOn(c.width, c.height);
        const auto screen = shown(layout.scaleX * 4);
        ASSERT_EQ(screen.size(), static_cast<size_t>(c.width) * c.height);
        int wrong = 0, bars = 0;
        for (int y = 0; y < c.height; ++y) {
            const double row = std::floor((y + 0.5 - c.top) / c.side);
            bars += row < 0 && screen[static_cast<size_t>(y) * c.width] == (0xFF000000u | around);
            for (int x = 0; x < c.width; ++x) {
                const double column = std::floor((x + 0.5 - c.left) / c.side);
                const bool inGame = column >= 0 && column < gameWidth / 4 && row >= 0 && row < gameHeight / 4;
                const uint32_t expected =
                    inGame ? windowedCell(static_cast<int>(column), static_cast<int>(row)) : 0xFF000000u | around;
                wrong += screen[static_cast<size_t>(y) * c.width + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels other than their cell's in the window, or the stage's colour around";
        EXPECT_EQ(bars, c.barRows);

        // A cell that is no whole number of game pixels is left to the program, over the scene at full size.
        if (c.barRows > 0) {
            EXPECT_EQ(shown(layout.scaleX * 3.5), shown(layout.scaleX * 3.5, false));
        }
    }

    // A window that stays 1280x720 in full screen (the offscreen driver's) shows the 1024x768 screen's top-left
    // part, the stage's colour right of it; frame after frame, each frame's own picture, also where the window
    // showed something else before.
    {
        WindowOfSize window(gameWidth, gameHeight);
        stage->setSize(gameWidth, gameHeight);
        Universal::windowWidth = 1024;
        Universal::windowHeight = 768;
        engine->root->setScaleX(0.8);
        engine->root->setScaleY(0.8);
        engine->root->setX(0);
        engine->root->setY(96);
        const auto scene = render();
        auto pass = std::make_unique<InlineShader>(kSnapFragment);
        pass->model->readsOncePerCell("scale", true);
        pass->model->setUniform("scale", 3.2);
        pass->enable();
        std::vector<uint32_t> frames[2];
        for (int i = 0; i < 2; ++i) {
            shapes->setX(i * 40.0);
            frames[i] = frame();
            tovrin::test::graphicsGl().swap();
        }
        engine->clearShaders();
        ASSERT_EQ(frames[1].size(), scene.size());
        EXPECT_EQ(frames[1], shown(3.2)) << "the second frame as a pass that showed nothing before shows it";
        shapes->setX(0);
        EXPECT_NE(frames[0], frames[1]);
        int aroundShown = 0;
        for (int y = 0; y < gameHeight; ++y) {
            for (int x = 1024; x < gameWidth; ++x) {
                aroundShown += frames[0][static_cast<size_t>(y) * gameWidth + x] == (0xFF000000u | around);
            }
        }
        EXPECT_EQ(aroundShown, (gameWidth - 1024) * gameHeight);
        // The game's top row of cells lands 96 rows down the screen, 48 down the window.
        EXPECT_EQ(frames[0][static_cast<size_t>(47) * gameWidth], 0xFF000000u | around);
        EXPECT_EQ(frames[0][static_cast<size_t>(48) * gameWidth], windowedCell(0, 0));
    }
    engine->root->setScaleX(1);
    engine->root->setScaleY(1);
    engine->root->setX(0);
    engine->root->setY(0);
    engine->root->setScrollRect(std::nullopt);
    showOn(kWindowWidth, kWindowHeight);
}

#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/GradientBackground.h"

using EngineColorBackground = tovrin::test::EngineShell;

TEST_F(EngineColorBackground, SetColorBackgroundPaintsABackgroundObjectOverTheScreen)
{
    using tovrin::test::kWindowHeight;
    using tovrin::test::kWindowWidth;
    using tovrin::test::pixelAt;
    ColorBackground red(0xFF0000);
    engine->setColorBackground(&red);
    auto pixels = render();
    EXPECT_EQ(pixelAt(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(pixels, kWindowWidth - 1, kWindowHeight - 1), 0xFFFF0000u);

    // Another kind replaces the picture; a background that paints nothing, and none at all, leave it.
    GradientBackground gradient(0x0000FF, 0x00FF00);
    engine->setColorBackground(&gradient);
    pixels = render();
    EXPECT_GT(pixelAt(pixels, kWindowWidth / 2, 0) & 0xFF, 0xF0u) << "blue at the top";
    EXPECT_GT((pixelAt(pixels, kWindowWidth / 2, kWindowHeight - 1) >> 8) & 0xFF, 0xF0u) << "green at the bottom";
    ColorBackground transparent(ColorBackground::TRANSPARENT);
    engine->setColorBackground(&transparent);
    engine->setColorBackground(nullptr);
    EXPECT_EQ(render(), pixels);
}
