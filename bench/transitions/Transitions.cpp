// Milliseconds per frame of each scene transition over a 1280x720 scene: the transition's draw plus the
// stage render, headless on Mesa. Pixelize is measured at its finest blocks (2 and 3 pixels), its dearest.
// Usage: transitions [--frames N]
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/tween/Tweens.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace kestrum;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int screenW = 1280;
constexpr int screenH = 720;

// A scene worth sampling: a colour background, stripes and discs of many colours.
void paintScene(Engine& engine)
{
    // The background goes on `colorLayer` and the stripes and discs on a new shape under `master`,
    // so both layers must exist before this is called.
    auto& bg = engine.colorLayer->graphics();
    bg.beginFill(0x80C0E0);
    bg.drawRect(0, 0, screenW, screenH);
    bg.endFill();
    auto* s = engine.master->addChild(display::makeOwned<display::Shape>());
    auto& g = s->graphics();
    for (int i = 0; i < 32; ++i) {
        g.beginFill(0x102030u * static_cast<uint32_t>(i + 1));
        // The 32 columns are 40 pixels apart and fill the 1280-pixel width. In the first, the
        // stripe covers x 0 to 24 and the disc x 2 to 38, so each disc overlaps its stripe and the
        // gap beside it but stops short of the next column.
        g.drawRect(i * 40, 20, 24, screenH - 40);
        g.endFill();
        g.beginFill(0xF0A030);
        g.drawCircle(20 + i * 40, screenH / 2.0, 18);
        g.endFill();
    }
}

// The mean time of `frames` frames, which must be at least 1 because the sum is divided by it.
// Being a mean, it rises with a single slow frame. `start` comes before the first draw and
// `cleanup` after the last, outside the timed span.
double msPerFrame(display::Stage& stage, Transition& t, int frames)
{
    t.start();
    auto frame = [&] {
        t.draw(nullptr);
        stage.render();
        // Waits until GL has finished the frame; without it the clock could stop while drawing is
        // still queued.
        glFinish();
    };
    // One untimed frame first, so that work done only on the first draw stays out of the mean.
    frame();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    t.cleanup();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // Text that is not a number reads as 0 and becomes 1, which keeps the division in
            // `msPerFrame` valid.
            frames = std::max(1, std::atoi(argv[++i]));
        }
    }
    // Declared before the stage and the engine, so it is destroyed after both.
    gl::GlContext context;
    gl::GlContextOptions options;
    options.title = "transitions";
    options.width = screenW;
    options.height = screenH;
    options.headless = true;
    if (!context.open(options)) {
        std::fprintf(stderr, "no GL context: %s\n", context.error().c_str());
        return 1;
    }
    Engine::SCALE = 1;
    Engine::screenWidth = screenW;
    Engine::screenHeight = screenH;
    display::Stage stage(screenW, screenH, 0xFFFFFF);
    Engine engine;
    Engine::engine = &engine;
    engine.root = stage.addChild(display::makeOwned<display::Sprite>());
    engine.colorLayer = engine.root->addChild(display::makeOwned<display::Shape>());
    engine.master = engine.root->addChild(display::makeOwned<display::Sprite>());
    engine.transitionLayer = engine.root->addChild(display::makeOwned<display::Sprite>());
    paintScene(engine);
    tween::Tweens::shared().setTime(0);

    // The table holds factories, not transitions: each one is built in its own turn, once the
    // engine and its layers are set up, and is destroyed before the next is made.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Transition>()> make;
    } cases[] = {
        {"fade out", [] { return std::make_unique<FadeOutTransition>(1, 0); }},
        {"rectangle in", [] { return std::make_unique<RectangleTransition>(Transition::IN, 1); }},
        {"circle in", [] { return std::make_unique<CircleTransition>(Transition::IN, 1); }},
        {"blinds in", [] { return std::make_unique<BlindsTransition>(Transition::IN, 1); }},
        {"bubbles in", [] { return std::make_unique<BubblesTransition>(Transition::IN, 1); }},
        {"pixelize, 3-pixel blocks", [] { return std::make_unique<PixelizeTransition>(1, 3, 3); }},
        {"pixelize, 2-pixel blocks", [] { return std::make_unique<PixelizeTransition>(1, 2, 2); }},
    };
    std::printf("ms per frame at %dx%d, %d frames each\n", screenW, screenH, frames);
    for (const Case& c : cases) {
        auto t = c.make();
        std::printf("  %-26s %8.2f\n", c.name, msPerFrame(stage, *t, frames));
    }
    // `engine` is a local, so the static pointer is cleared before the object goes away.
    Engine::engine = nullptr;
    return 0;
}
