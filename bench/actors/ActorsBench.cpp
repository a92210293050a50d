// The cost of actors per engine frame: scene 0 of the game loaded from build/bin, filled with 1,000 and then
// 10,000 animated, turning actors spread over its interactive layers; each measured frame is one fixed step,
// the actor refresh and the engine's drawing pass (the display list is not rendered). Prints the cost per actor
// at each size and the ratio of the two, which stays near 1 while the cost grows linearly.
// Usage: actors [--frames N]
#include "common/Median.h"
#include "kestrum/app/EngineClasses.h"
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace kestrum;
using bench::median;
using Clock = std::chrono::steady_clock;

namespace {

/// Nanoseconds per actor of one frame with `count` actors, the median of `frames` measured frames.
double measure(int count, int frames)
{
    Engine::resetStatics();
    GameModel::resetStatics();
    Data::resetStatics();
    app::Clock::setSimulatedTime(0);
    auto root = std::make_unique<display::Sprite>();
    auto engine = std::make_unique<Engine>(root.get());

    // The coin, the actor the game spawns most: a four-frame looping animation.
    ActorType* type = nullptr;
    for (const auto& candidate : Data::get().getAllActorTypes()) {
        if (candidate->name == "aCoin") {
            type = candidate.get();
        }
    }
    if (!type) {
        std::fprintf(stderr, "no actor type aCoin in the game data\n");
        std::exit(1);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, Engine::screenWidth - 64), py(0, Engine::screenHeight - 64);
    std::uniform_real_distribution<double> spin(-90, 90);
    const auto& layers = engine->interactiveLayers;
    for (int i = 0; i < count; ++i) {
        Layer* layer = layers[static_cast<size_t>(i) % layers.size()];
        Actor* actor = engine->createActorOfType(type, px(rng), py(rng), layer->ID);
        actor->setIgnoreGravity(true);
        actor->rSpeed = spin(rng);
    }

    std::vector<double> times, stepTimes, refreshTimes, drawTimes;
    int32_t now = 0;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::nano>(Clock::now() - t).count(); };
    for (int f = 0; f < frames + 5; ++f) {
        // One frame of exactly one fixed step, as postUpdate runs it, with its three parts timed apart.
        now += Engine::STEP_SIZE;
        app::Clock::setSimulatedTime(now);
        engine->lastTime = now;
        const auto start = Clock::now();
        engine->update(Engine::STEP_SIZE);
        Input::update();
        const double step = since(start);
        auto mark = Clock::now();
        engine->refreshActors();
        const double refresh = since(mark);
        mark = Clock::now();
        engine->draw();
        engine->freeRemovedActors();
        const double draw = since(mark);
        if (f >= 5) {
            times.push_back(step + refresh + draw);
            stepTimes.push_back(step);
            refreshTimes.push_back(refresh);
            drawTimes.push_back(draw);
        }
    }
    std::printf("  %5d actors: step %.1f, refresh %.1f, draw %.1f ns per actor\n", count, median(stepTimes) / count,
                median(refreshTimes) / count, median(drawTimes) / count);
    engine->cleanup();
    engine.reset();
    root.reset();
    return median(times) / count;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    rt::Trace::setEnabled(false);
    registerAllEngineClasses();
    app::Assets::defaultRootPath = std::string(TOVRIN_BIN_DIR) + "/";
    Config::load();
    // Without the physics world every actor moves by its own speeds, so each one is stepped in every frame.
    Config::loadFromString(R"({"physicsMode": "SIMPLE_PHYSICS"})");
    Engine::IMG_BASE = "1x";
    Universal::logicalWidth = Config::stageWidth;
    Universal::logicalHeight = Config::stageHeight;

    // The machine may be busy with other work: each size is measured in three runs, alternating, and the
    // quickest run counts.
    double small = 1e30, large = 1e30;
    for (int run = 0; run < 3; ++run) {
        small = std::min(small, measure(1000, frames));
        large = std::min(large, measure(10000, frames));
    }
    std::printf("actors: one step, refresh and draw of scene 0, median of %d frames, best of 3 runs\n", frames);
    std::printf("1000 actors: %.1f ns per actor\n", small);
    std::printf("10000 actors: %.1f ns per actor\n", large);
    std::printf("ratio: %.3f\n", large / small);
    return 0;
}
