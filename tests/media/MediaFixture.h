// A small game for the script interface's media families: a box actor type (one 32 x 32 frame of 0xFF336699 with
// its origin at the centre), two one-second sounds ("hit" 21 and "ding" 22), an image file "assets/data/face.png"
// (8 x 4 of 0xFF00FF00) and a scene of one layer. The engine runs on a 160 x 120 stage with headless GL, the null
// audio output on the fixture's own clock, and simple physics.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class Sound;
} // namespace kestrum

namespace tovrin::test {

inline constexpr int kStageWidth = 160;
inline constexpr int kStageHeight = 120;

class MediaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the scene and builds the engine on the stage, which loads it.
    void start();
    /// A new box actor at (x, y) on the scene's layer.
    kestrum::Actor* makeBox(double x, double y);
    kestrum::Sound* sound(int id) const;
    /// Runs `frames` frames of 10 ms: one engine step each, with the audio device's clock following.
    void runFrames(int frames);
    /// Moves the audio clock on by `ms` in 10 ms updates, without engine steps.
    void runAudio(double ms);
    /// Renders the stage and reads it back (straight 0xAARRGGBB, top row first).
    std::vector<uint32_t> render();
    static uint32_t at(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<size_t>(y) * kStageWidth + x];
    }

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Stage> stage;
    std::unique_ptr<kestrum::Engine> engine;
    double now = 0;
    double audioClock = 0;
};

} // namespace tovrin::test
