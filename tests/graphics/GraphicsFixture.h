// Shared pieces of the drawing tests: one headless GL context for the executable, an engine shell with its
// fixed layers on a stage (no scene), and a stage render read back as straight pixels.
// Lifetime: the context lives until the process ends; a fixture's engine and stage live for one test.
#pragma once

#include "kestrum/engine/Engine.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tovrin::test {

/// The window of every drawing test.
inline constexpr int kWindowWidth = 160;
inline constexpr int kWindowHeight = 120;

/// The process-wide headless context (opened on first use).
kestrum::gl::GlContext& graphicsGl();
/// Opens that context (again) with a window of `width` x `height`; a test of another window size opens it at
/// kWindowWidth x kWindowHeight again when it ends.
void openGraphicsGl(int width, int height);

/// Renders `stage` into the window and reads it back, top row first.
std::vector<uint32_t> renderToPixels(kestrum::display::Stage& stage);

/// An engine without a scene: a stage of the window's size with the engine's root sprite and fixed layers
/// (colour, master, HUD, transition, debug, shader), screen size 160 x 120 at scale 1, and a fresh tween clock.
class EngineShell : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Moves the tween clock to `seconds` and advances the tweens.
    void advanceTo(double seconds);
    std::vector<uint32_t> render() { return renderToPixels(*stage); }

    std::unique_ptr<kestrum::display::Stage> stage;
    std::unique_ptr<kestrum::Engine> engine;
};

/// The pixel at (x, y) of a window-sized image.
inline uint32_t pixelAt(const std::vector<uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<size_t>(y) * kWindowWidth + x];
}

} // namespace tovrin::test
