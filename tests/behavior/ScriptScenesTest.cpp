// The script interface's scenes, transitions, camera and game flow on a small two-scene game: switching by name
// and ID, the transitions each builder makes, the screen arithmetic, the shake defaults and the end of the game.
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/graphics/transitions/FadeInTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "kestrum/graphics/transitions/SlideTransition.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/FileIO.h"
#include "platform/store/SharedObject.h"
#include "support/LogCapture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrum;
using tovrin::test::LogCapture;

namespace {

struct ScriptScenes : tovrin::test::ScriptWorld {
    void SetUp() override
    {
        // The base fixture has to be set up before start() can run, so each test below begins with
        // a game already running in the scene "Main".
        ScriptWorld::SetUp();
        start();
    }

    /// Runs frames until no transition is left (at most two seconds).
    void settle()
    {
        // A switch has a leaving and an entering half, and either pointer still set means it is
        // not over. The limit works out at 16 ms a frame, 125 * 16 = 2000 ms. Reaching it reports
        // nothing, so callers check the scene or isTransitioning() afterwards.
        for (int i = 0; i < 125 && (engine->leave || engine->enter); ++i) {
            frame();
        }
    }

    // Goes through the class registry instead of the C++ functions, so arguments arrive as dynamic
    // values and those left out have to be filled in by the registered entry.
    static rt::Dynamic call(const std::string& name, std::vector<rt::Dynamic> args = {})
    {
        return rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", name, args);
    }
};

// The literal is 4278190080, more than a signed 32-bit number can hold, hence the cast; the bits
// stay the same and read as -16777216.
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

} // namespace

TEST_F(ScriptScenes, ScenesAreFoundAndSwitchedByNameAndByID)
{
    EXPECT_EQ(Script::getScene(), engine->scene);
    EXPECT_EQ(Script::getCurrentScene(), 0);
    EXPECT_EQ(Script::getCurrentSceneName(), "Main");
    EXPECT_EQ(Script::getSceneWidth(), 320);
    EXPECT_EQ(Script::getSceneHeight(), 240);
    EXPECT_EQ(Script::getIDForScene("Other"), 1);
    EXPECT_EQ(Script::getIDForScene("Main"), 0);

    {
        // An unknown name yields 0, which is also the ID of "Main", so the return value cannot
        // tell a failed lookup from a real one and the log line is checked too. The block ends
        // this capture before the switches below write their own lines.
        LogCapture log;
        EXPECT_EQ(Script::getIDForScene("other"), 0) << "names are matched exactly";
        EXPECT_TRUE(log.contains("no scene is named \"other\""));
    }

    // The switch is not complete when the call returns: frames have to run until both transitions
    // are gone, and the scene's ID is read after that.
    Script::switchScene(Script::getIDForScene("Other"));
    settle();
    EXPECT_EQ(Script::getCurrentScene(), 1);
    EXPECT_EQ(Script::getCurrentSceneName(), "Other");

    // By name through the reflection table, with the ID as a number.
    call("switchScene", {rt::Dynamic(0)});
    settle();
    EXPECT_EQ(Script::getCurrentSceneName(), "Main");

    LogCapture log;
    Script::reloadCurrentScene();
    // The line is logged by the call itself, before a frame has run. Reloading is a switch to the
    // scene's own ID, so the ID is still 0 once it has settled.
    EXPECT_TRUE(log.contains("Switching to scene 0"));
    settle();
    EXPECT_EQ(Script::getCurrentScene(), 0);
}

TEST_F(ScriptScenes, ASwitchAskedForDuringATransitionIsIgnored)
{
    // Both halves last 0.2 s, so the single frame that follows leaves the switch well under way
    // for the second request.
    Script::switchScene(1, Script::createFadeOut(0.2), Script::createFadeIn(0.2));
    frame();
    ASSERT_TRUE(Script::isTransitioning());
    LogCapture log;
    // The request is dropped, not queued: once the first switch has settled the game is in scene 1
    // and does not go on to scene 0.
    Script::switchScene(0);
    EXPECT_FALSE(log.contains("Switching to scene 0"));
    settle();
    EXPECT_FALSE(Script::isTransitioning());
    EXPECT_EQ(Script::getCurrentScene(), 1);
}

TEST_F(ScriptScenes, EachBuilderMakesItsTransitionWithTheDefaults)
{
    // The casts check the type as well as the colour. A builder returning a class not listed here
    // gives 0, which is neither kBlack nor 16777215, so both colour checks in the loop fail.
    auto colorOf = [](const std::shared_ptr<Transition>& t) -> int32_t {
        if (auto* f = dynamic_cast<FadeOutTransition*>(t.get()))
            return f->color;
        if (auto* f = dynamic_cast<FadeInTransition*>(t.get()))
            return f->color;
        if (auto* c = dynamic_cast<CircleTransition*>(t.get()))
            return c->color;
        if (auto* r = dynamic_cast<RectangleTransition*>(t.get()))
            return r->color;
        if (auto* b = dynamic_cast<BlindsTransition*>(t.get()))
            return b->color;
        if (auto* b = dynamic_cast<BubblesTransition*>(t.get()))
            return b->color;
        return 0;
    };
    // An empty direction marks the two fades, for which the loop skips the direction check.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Transition>(std::optional<int32_t>)> make;
        const char* direction;
    };
    const std::vector<Case> coloured = {
        {"fade out", [](auto c) { return Script::createFadeOut(0.5, c); }, ""},
        {"fade in", [](auto c) { return Script::createFadeIn(0.5, c); }, ""},
        {"circle out", [](auto c) { return Script::createCircleOut(0.5, c); }, "out"},
        {"circle in", [](auto c) { return Script::createCircleIn(0.5, c); }, "in"},
        {"rectangle out", [](auto c) { return Script::createRectangleOut(0.5, c); }, "out"},
        {"rectangle in", [](auto c) { return Script::createRectangleIn(0.5, c); }, "in"},
        {"blinds out", [](auto c) { return Script::createBlindsOut(0.5, c); }, "out"},
        {"blinds in", [](auto c) { return Script::createBlindsIn(0.5, c); }, "in"},
        {"bubbles out", [](auto c) { return Script::createBubblesOut(0.5, c); }, "out"},
        {"bubbles in", [](auto c) { return Script::createBubblesIn(0.5, c); }, "in"},
    };
    for (const Case& c : coloured) {
        std::shared_ptr<Transition> plain = c.make(std::nullopt);
        ASSERT_NE(plain, nullptr) << c.name;
        EXPECT_EQ(colorOf(plain), kBlack) << c.name << ": none is opaque black";
        EXPECT_DOUBLE_EQ(plain->duration, 0.5) << c.name;
        EXPECT_FALSE(plain->isActive()) << c.name << ": not started";
        if (*c.direction) {
            EXPECT_EQ(plain->direction, c.direction) << c.name;
        }
        // White of alpha 0 passes unchanged, alpha included.
        EXPECT_EQ(colorOf(c.make(16777215)), 16777215) << c.name;
    }
    // The temporary shared pointer lives until the end of the full expression, so the raw pointer
    // can be read within it. The pixelize checks below span several statements and therefore keep
    // a named owner.
    EXPECT_EQ(dynamic_cast<BlindsTransition*>(Script::createBlindsIn(1).get())->numBlinds, 10);
    EXPECT_EQ(dynamic_cast<BubblesTransition*>(Script::createBubblesOut(1).get())->numBubbles, 50);

    const auto outHeld = Script::createPixelizeOut(1);
    auto* out = dynamic_cast<PixelizeTransition*>(outHeld.get());
    ASSERT_NE(out, nullptr);
    // The pixel size grows from 1 to 15 on the way out and shrinks from 15 to 1 on the way in, so
    // the two halves meet at the same coarseness.
    EXPECT_EQ(out->beginPixelSize, 1);
    EXPECT_EQ(out->endPixelSize, 15);
    const auto inHeld = Script::createPixelizeIn(1, 0xFF0000);
    auto* in = dynamic_cast<PixelizeTransition*>(inHeld.get());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->beginPixelSize, 15) << "the colour is ignored";
    EXPECT_EQ(in->endPixelSize, 1);

    EXPECT_NE(dynamic_cast<CrossfadeTransition*>(Script::createCrossfadeTransition(1).get()), nullptr);
    // The four builders must keep one common signature, or the list of their addresses no longer
    // compiles. A call through a function pointer also gets no default arguments, so the duration
    // has to be their whole parameter list.
    for (auto* make : {&Script::createSlideUpTransition, &Script::createSlideDownTransition,
                       &Script::createSlideLeftTransition, &Script::createSlideRightTransition}) {
        const auto held = make(1);
        auto* slide = dynamic_cast<SlideTransition*>(held.get());
        ASSERT_NE(slide, nullptr);
        // A slide works on the engine's own layers, so pointer identity is compared; a copy would
        // not pass.
        EXPECT_EQ(slide->sceneSpr.get(), engine->master);
        EXPECT_EQ(slide->sceneCol.get(), engine->colorLayer);
    }
    LogCapture log;
    Script::createSlideTransition(1, "sideways");
    EXPECT_TRUE(log.contains("Invalid slide direction: sideways"));

    // By name: a null colour is black; the transition is a value that keeps the object.
    rt::Dynamic fade = call("createFadeOut", {rt::Dynamic(0.25)});
    auto* byName = fade.as<FadeOutTransition>();
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->color, kBlack);
    // An ARGB number beyond the signed range arrives as a float and keeps its bits.
    EXPECT_EQ(call("createCircleIn", {rt::Dynamic(1), rt::Dynamic(4278255360.0)}).as<CircleTransition>()->color,
              static_cast<int32_t>(0xFF00FF00u));
}

TEST_F(ScriptScenes, ScreenArithmeticCameraAndShake)
{
    // The scale is static and would carry over into later tests, so it is saved here and put back
    // once the scaled positions are checked.
    const double oldScale = Engine::SCALE;
    Engine::SCALE = 2;
    Engine::cameraX = 200;
    Engine::cameraY = 60;
    // Camera positions are divided by the scale: 200 / 2 = 100 and 60 / 2 = 30. The half screen
    // added for the centre below is not divided.
    EXPECT_DOUBLE_EQ(Script::getScreenX(), 100);
    EXPECT_DOUBLE_EQ(Script::getScreenY(), 30);
    EXPECT_DOUBLE_EQ(Script::getScreenXCenter(), 100 + Engine::screenWidth * 0.5);
    EXPECT_DOUBLE_EQ(Script::getScreenYCenter(), 30 + Engine::screenHeight * 0.5);
    Engine::SCALE = oldScale;
    EXPECT_EQ(Script::getScreenWidth(), Engine::screenWidth);
    EXPECT_EQ(Script::getScreenHeight(), Engine::screenHeight);
    EXPECT_EQ(Script::getCamera(), engine->camera);
    ASSERT_NE(Script::getCamera(), nullptr);

    // Through the table with no arguments: the defaults.
    call("startShakingScreen");
    EXPECT_TRUE(engine->isShaking);
    EXPECT_EQ(engine->shakeTimer, 500);
    EXPECT_DOUBLE_EQ(engine->shakeIntensity, 0.05);
    // The intensity comes first, then the length in seconds, which is kept in milliseconds. A new
    // shake replaces the running one: the timer goes from 500 to 2000, not to 2500.
    Script::startShakingScreen(0.2, 2);
    EXPECT_EQ(engine->shakeTimer, 2000);
    EXPECT_DOUBLE_EQ(engine->shakeIntensity, 0.2);
    // A step with the shake active may move the master sprite, so the zero position checked below
    // depends on the stop putting it back.
    step();
    Script::stopShakingScreen();
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(engine->master->x(), 0);
    EXPECT_EQ(engine->master->y(), 0);
}

TEST_F(ScriptScenes, AShakeOfNoUsableLengthEndsAtTheNextStep)
{
    // None of these can count down in the normal way. NaN is the awkward one, since every ordering
    // comparison with it is false and a simple test for "below zero" lets it through.
    const double lengths[] = {-std::numeric_limits<double>::infinity(), -1e300, std::nan(""), 0};
    for (double seconds : lengths) {
        SCOPED_TRACE(seconds);
        Script::startShakingScreen(0.1, seconds);
        step();
        EXPECT_FALSE(engine->isShaking);
        EXPECT_EQ(engine->master->x(), 0);
    }
}

TEST_F(ScriptScenes, PauseTimeScaleAndStepSize)
{
    std::vector<bool> heard;
    // One list hears both events and the argument tells them apart, true for a pause and false for
    // its end. The listener holds a reference to the local vector, which must exist whenever it is
    // called.
    engine->whenPausedListeners->push_back(rt::Dynamic(rt::Function::make([&heard](rt::Args a) {
        heard.push_back(a[0].toBool());
        return rt::Dynamic();
    })));
    Script::pause();
    EXPECT_TRUE(engine->isPaused());
    Script::unpause();
    EXPECT_FALSE(engine->isPaused());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    Script::setTimeScale(0.5);
    EXPECT_DOUBLE_EQ(Engine::timeScale, 0.5);
    EXPECT_EQ(Script::getStepSize(), 10);
    // The counter runs on from the start of the game, so the steps of one frame are taken as a
    // difference.
    const int64_t before = engine->stepsRun;
    frame(100);
    EXPECT_EQ(engine->stepsRun - before, 9) << "the step stays 10 ms whatever the time scale";
    // The time scale is static as well and goes back to 1 for the tests that follow.
    Script::setTimeScale(1);
}

TEST_F(ScriptScenes, ExitGameWritesWhatWasNotYetSavedAndEndsWithCodeZero)
{
    // The child is a fork of this process: it shares the temporary folders, and its quick end cleans nothing.
    const auto saves = root->dir / "saves";
    // The folder is set before the fork so that the child inherits it and writes where the parent
    // reads afterwards.
    store::SharedObject::setDirectory(saves);
    // The statement runs in the child process, so ending the game there leaves the test program
    // running.
    EXPECT_EXIT(
        {
            // Written into the slot without a flush, as a behaviour's own store code might.
            store::SharedObject::getLocal("exitSave").data().asMap()->set("coins", rt::Dynamic(42));
            Script::exitGame();
        },
        ::testing::ExitedWithCode(0), "");
    // The child changed its own copy of the store, not the parent's memory. Finding 42 in the file
    // therefore shows that exitGame() wrote the slot out before the process ended.
    std::string text;
    ASSERT_TRUE(rt::readFile((saves / "exitSave.json").string(), text));
    EXPECT_NE(text.find("42"), std::string::npos) << text;
}
