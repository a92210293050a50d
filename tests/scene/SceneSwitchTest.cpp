// Switching scenes through the frame loop: a crossfade ends on the new scene, the old scene's layers and tiles
// are released, and fifty switches leave nothing behind.
#include "scene/SceneFixture.h"

#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/TileLayer.h"
#include "platform/app/Clock.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderDevice.h"
#include "platform/tween/Tweens.h"
#include "support/LogCapture.h"

#include <functional>

using namespace kestrum;
using tovrin::test::sceneJson;
using tovrin::test::tileFileBytes;

namespace {

// The context is a function-local static, so the tests of this file share one headless window
// instead of opening one each. While it is not open, each call tries again, and a failed open is
// recorded against the running test without stopping it.
gl::GlContext& switchGl()
{
    static gl::GlContext context;
    if (!context.isOpen()) {
        const gl::GlContextOptions options{.title = "scene tests", .width = 640, .height = 480, .headless = true};
        EXPECT_TRUE(context.open(options)) << context.error();
    }
    return context;
}

// Counts the objects below a container, leaving out the container itself. Every child counts as
// one, and a child that is itself a container adds its own descendants: two children, one of them
// holding three leaves, give 5.
int descendants(const display::DisplayObjectContainer& container)
{
    int n = container.numChildren();
    for (int i = 0; i < container.numChildren(); ++i) {
        if (auto* inner = dynamic_cast<const display::DisplayObjectContainer*>(container.getChildAt(i))) {
            n += descendants(*inner);
        }
    }
    return n;
}

struct SceneSwitch : tovrin::test::SceneFixture {
    void SetUp() override
    {
        switchGl();
        SceneFixture::SetUp();
        // Tweens and clock are shared by the whole process, so what an earlier test left there
        // would otherwise shift the times and tween counts seen here.
        tween::Tweens::shared().reset();
        app::Clock::setFixedFrameTime(0);
        app::Clock::setSimulatedTime(0);
        // Scene 0 has a single layer, id 3, and a tile file, which gives it the one animated tile
        // the tests count. Scene 1 has two layers and is written without tile data, so its list of
        // animated tiles is empty.
        writeScene(0, sceneJson(0, 1, R"([{"$type": "ZrbInteractiveLayer", "id": 3, "name": "play", "order": 0,
                                       "opacity": 100, "scrollFactorX": 1, "scrollFactorY": 1}])"),
                   tileFileBytes({{3, 0, {{0, 5, 1, 40}}}}));
        writeScene(1, sceneJson(1, 0, R"([
            {"$type": "ZrbInteractiveLayer", "id": 1, "name": "front", "order": 0, "opacity": 100,
             "scrollFactorX": 1, "scrollFactorY": 1},
            {"$type": "ZrbInteractiveLayer", "id": 2, "name": "back", "order": 1, "opacity": 100,
             "scrollFactorX": 1, "scrollFactorY": 1}])"));
        start();
        // Matches the simulated clock, set to 0 above, so that the first frame measures its
        // elapsed time from the same origin.
        engine->lastTime = 0;
    }
    void TearDown() override
    {
        SceneFixture::TearDown();
        tween::Tweens::shared().reset();
        app::Clock::setFixedFrameTime(0);
    }

    // Simulated time moves only here, and it must move before the engine updates, or the frame
    // would see no time pass. A test's timing therefore depends on the number of frames it runs,
    // not on the speed of the machine.
    void frame(int ms = 16)
    {
        app::Clock::setSimulatedTime(app::Clock::getTimer() + ms);
        engine->onUpdate();
    }

    /// Switches with a crossfade of 0.1 s and runs frames until it is retired.
    void crossfadeTo(int sceneID)
    {
        engine->switchScene(sceneID, nullptr, std::make_shared<CrossfadeTransition>(engine->root, 0.1));
        // At 16 ms a frame, 0.1 s takes about seven frames. The limit of 30 frames, 480 ms, turns
        // a transition that never retires into a failed expectation below instead of an endless
        // loop.
        for (int i = 0; i < 30 && (engine->leave || engine->enter); ++i) {
            frame();
        }
        EXPECT_EQ(engine->enter, nullptr);
        EXPECT_EQ(engine->scene, GameModel::get().scenes.at(sceneID).get());
    }
};

} // namespace

TEST_F(SceneSwitch, ACrossfadeEndsOnTheNewSceneAndReleasesTheOldOne)
{
    // The scene objects stay in the game model across a switch, so these pointers remain usable
    // for checking that the layers they held were released.
    Scene* first = GameModel::get().scenes.at(0).get();
    Scene* second = GameModel::get().scenes.at(1).get();
    ASSERT_EQ(engine->scene, first);
    ASSERT_EQ(engine->animatedTiles->size(), 1u);
    // The handles are taken while scene 0 is still loaded. They test false once their objects are
    // gone, which a raw pointer could not tell.
    const rt::ObjectHandle oldLayer = engine->getLayerById(3)->handle();
    const rt::ObjectHandle oldTiles = dynamic_cast<Layer*>(engine->getLayerById(3))->tiles->handle();

    tovrin::test::LogCapture log;
    engine->switchScene(1, nullptr, std::make_shared<CrossfadeTransition>(engine->root, 0.1));
    EXPECT_TRUE(log.contains("Switching to scene 1"));
    frame();
    // The zero-length leaving transition completed at once: the next frame entered the new scene under the
    // crossfade's picture of the old one.
    EXPECT_EQ(engine->scene, second);
    EXPECT_TRUE(engine->isTransitioning());
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
    EXPECT_FALSE(oldLayer) << "the old scene's layers are gone";
    EXPECT_FALSE(oldTiles);
    EXPECT_EQ(first->layers, nullptr);
    EXPECT_EQ(first->animatedTiles, nullptr);
    EXPECT_TRUE(engine->animatedTiles->empty());
    ASSERT_EQ(engine->master->numChildren(), 2);
    // The layer with order 0 is the top one and higher orders lie further down, so "front" (id 1)
    // is on top and "back" (id 2) at the bottom.
    EXPECT_EQ(engine->getTopLayer(), 1);
    EXPECT_EQ(engine->getBottomLayer(), 2);

    for (int i = 0; i < 30 && engine->enter; ++i) {
        frame();
    }
    EXPECT_EQ(engine->enter, nullptr);
    EXPECT_FALSE(engine->isTransitioning());
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
    EXPECT_EQ(engine->scene, second);
}

TEST_F(SceneSwitch, FiftySwitchesLeaveNothingBehind)
{
    // Both scenes are visited once before the baseline is taken, so anything loaded on a first
    // visit is already counted. The baseline is measured on scene 0.
    crossfadeTo(1);
    crossfadeTo(0);
    const int objects = descendants(*engine->root);
    const size_t resources = Data::get().resources.map->size();
    const size_t tweens = tween::Tweens::shared().size();
    const size_t atlases = engine->loadedAtlases.size();
    for (int i = 0; i < 50; ++i) {
        // Even rounds go to scene 1 and odd ones to scene 0. The last round, 49, ends on scene 0,
        // so the counts below compare the same scene with itself.
        crossfadeTo(i % 2 == 0 ? 1 : 0);
    }
    EXPECT_EQ(engine->scene, GameModel::get().scenes.at(0).get());
    EXPECT_EQ(descendants(*engine->root), objects);
    EXPECT_EQ(Data::get().resources.map->size(), resources);
    EXPECT_EQ(engine->animatedTiles->size(), 1u);
    EXPECT_EQ(engine->interactiveLayers.size(), 1u);
    EXPECT_EQ(GameModel::get().scenes.at(1)->layers, nullptr);
    EXPECT_EQ(tween::Tweens::shared().size(), tweens) << "the crossfades' tweens are released";
    EXPECT_EQ(engine->loadedAtlases.size(), atlases);
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(SceneSwitch, ASwitchToAMissingSceneIsTracedAndWrittenToStderrAndLeavesNoScene)
{
    const int configured = Config::initSceneID;
    // No scene has the id 99, so the engine has no initial scene to fall back on when 42 fails to
    // load. The old value is put back before the first expectation, since the setting is static
    // and outlives the test.
    Config::initSceneID = 99;
    tovrin::test::LogCapture log;
    engine->switchScene(42);
    ::testing::internal::CaptureStderr();
    frame();
    const std::string err = ::testing::internal::GetCapturedStderr();
    Config::initSceneID = configured;
    EXPECT_TRUE(log.contains("Could not load scene: 42"));
    EXPECT_NE(err.find("Could not load scene: 42"), std::string::npos);
    EXPECT_EQ(engine->scene, nullptr);
    EXPECT_TRUE(engine->interactiveLayers.empty());
    EXPECT_EQ(engine->master->numChildren(), 0);
    // A further frame with no scene loaded must neither fail nor bring one back.
    frame();
    EXPECT_EQ(engine->scene, nullptr);
}

TEST_F(SceneSwitch, ASwitchToASceneThatCannotBeReadEntersTheFirstSceneAndSaysWhy)
{
    std::string shortBlock = tileFileBytes({{1, 0, {{0, 5, 0, 1}}}});
    // Dropping the last three bytes makes the file end before the data its block announces.
    shortBlock.resize(shortBlock.size() - 3);
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"a data file of another kind", [&] { root->addFile("assets/data/scene-1.zrb", "no scene data at all"); },
         "scene-1.zrb"},
        {"a tile file that ends inside a block",
         [&] {
             writeScene(1, sceneJson(1, 1, R"([{"$type": "ZrbInteractiveLayer", "id": 1, "name": "front",
                                              "order": 0, "opacity": 100}])"),
                        shortBlock);
         },
         "runs past the end of the file"},
    };
    Scene* first = GameModel::get().scenes.at(0).get();
    for (const Case& c : cases) {
        // The damage stays in place from one round to the next. The second case rewrites scene 1,
        // replacing the unreadable data file of the first, so that loading gets as far as the tile
        // file.
        c.damage();
        tovrin::test::LogCapture log;
        engine->switchScene(1, nullptr, std::make_shared<CrossfadeTransition>(engine->root, 0.1));
        ::testing::internal::CaptureStderr();
        frame();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(log.contains("Could not load scene: 1")) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(engine->scene, first) << c.what;
        // Layer 3 belongs to scene 0, so its presence shows that the fallback was really built and
        // not just pointed to.
        EXPECT_EQ(engine->getTopLayer(), 3) << c.what;
        EXPECT_EQ(engine->animatedTiles->size(), 1u) << c.what;
        // Running the crossfade out also lets the next case start with no transition under way.
        for (int i = 0; i < 30 && engine->enter; ++i) {
            frame();
        }
        EXPECT_EQ(engine->enter, nullptr) << c.what << ": the crossfade ends over the first scene";
        EXPECT_EQ(engine->transitionLayer->numChildren(), 0) << c.what;
    }

    // Without a first scene to fall back on, the frame loop stops on an empty engine.
    root->addFile("assets/data/scene-0.zrb", "no scene data either");
    // Scene 1 is still damaged from the last case, so this switch fails first on 1 and then on the
    // fallback 0.
    engine->switchScene(1);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(frame());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Could not load scene: 0"), std::string::npos) << err;
    EXPECT_EQ(engine->scene, nullptr);
    EXPECT_EQ(engine->master->numChildren(), 0);
    EXPECT_NO_THROW(frame());
}

#include "kestrum/input/Input.h"

TEST_F(SceneSwitch, AListenerThatCleansUpOrLoadsASceneLetsTheWalkFinishItsList)
{
    // The walks of a step and of a frame run on the lists they started with, though `cleanup` empties the
    // engine's fields and `loadScene` replaces them.
    struct Case {
        const char* list;
        ListenerList Engine::*field;
        std::function<void(Engine&)> raise;
    };
    auto step = [](Engine& e) { e.update(10); };
    // Builds a step with the given mouse state. The button counts as down unless it was released,
    // which separates a move (released, x = 3) from a drag (held, x = 4).
    auto mouse = [](bool pressed, bool released, double x) {
        return [=](Engine& e) {
            Input::mousePressed = pressed;
            Input::mouseReleased = released;
            Input::mouseDown = !released;
            Input::mouseX = x;
            e.update(10);
        };
    };
    const Case cases[] = {
        {"when updated", &Engine::whenUpdatedListeners, step},
        {"mouse pressed", &Engine::whenMousePressedListeners, mouse(true, false, 1)},
        {"mouse released", &Engine::whenMouseReleasedListeners, mouse(false, true, 2)},
        {"mouse moved", &Engine::whenMouseMovedListeners, mouse(false, true, 3)},
        {"mouse dragged", &Engine::whenMouseDraggedListeners, mouse(false, false, 4)},
        {"drawing", &Engine::whenDrawingListeners, [](Engine& e) { e.draw(); }},
    };
    const std::pair<const char*, std::function<void(Engine&)>> actions[] = {
        {"cleanup", [](Engine& e) { e.cleanup(); }},
        {"loadScene", [](Engine& e) { e.loadScene(1); }},
    };
    for (const Case& c : cases) {
        for (const auto& [actionName, action] : actions) {
            // Each pairing needs freshly loaded lists, because the action of the previous one
            // emptied or replaced them. The step with the mouse at 0 runs before the listeners are
            // added, so it leaves nothing in `calls`.
            engine->cleanup();
            engine->loadScene(0);
            Input::mouseX = Input::mouseY = 0;
            engine->update(10);
            std::string calls;
            // This copy shares the engine's list, so the listeners added through it are the ones
            // the engine walks.
            ListenerList list = (*engine).*c.field;
            // The first listener pulls the lists away in the middle of the walk. It holds `calls`
            // by reference, so it must not be called after this round ends.
            list->push_back(rt::Dynamic(rt::Function::make([&, act = action](rt::Args) {
                calls += 'f';
                act(*engine);
                return rt::Dynamic();
            })));
            list->push_back(rt::Dynamic(rt::Function::make([&](rt::Args) {
                calls += 'g';
                return rt::Dynamic();
            })));
            c.raise(*engine);
            // A walk that followed the engine's changed field instead of its starting list would
            // miss the second listener and leave just "f".
            EXPECT_EQ(calls, "fg") << c.list << " listener calling " << actionName;
        }
    }
    // The input state is static too, so the last simulated position and buttons would carry over
    // into later tests.
    Input::resetStatics();
    Input::mouseX = Input::mouseY = 0;
    Input::mousePressed = Input::mouseReleased = Input::mouseDown = false;
}
