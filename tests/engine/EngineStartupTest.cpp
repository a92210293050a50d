// Engine start-up on a small game root: the statics the constructor sets from the configuration, what a
// reset restores, the sound channels `begin` makes, and the unit conversions.
#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "model/GameFiles.h"
#include "physics/common/RbVec2.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

using kestrum::Engine;

namespace {

// game is declared before assets because assets is built from its address; members are built in
// the order of their declaration and destroyed in reverse.
struct StartupFixture : ::testing::Test {
    tovrin::test::GameFileTexts game;
    tovrin::test::TempGameRoot assets{&game};

    void SetUp() override
    {
        Engine::resetStatics();
        kestrum::Universal::logicalWidth = 1280;
        kestrum::Universal::logicalHeight = 720;
    }
    void TearDown() override
    {
        Engine::resetStatics();
        kestrum::GameModel::resetStatics();
        kestrum::Data::resetStatics();
        // The configuration is emptied only here. resetForReload leaves it alone, which is how an
        // engine made after a reload still finds the settings loaded before it.
        kestrum::Config::data = {};
    }
    // A full reload drops the game data, so the next engine reads the files again.
    static void resetForReload()
    {
        Engine::resetStatics();
        kestrum::GameModel::resetStatics();
        kestrum::Data::resetStatics();
    }
};

} // namespace

TEST_F(StartupFixture, PhysicsModeAndDebugDrawComeFromTheConfiguration)
{
    struct Case {
        const char* config;
        bool noPhysics;
        bool debugDraw;
    };
    // Of these mode names only SIMPLE_PHYSICS turns NO_PHYSICS on. A mode given as a number counts
    // as no match, and a missing debugDraw gives false.
    const Case cases[] = {
        {R"({"physicsMode": "NORMAL_PHYSICS"})", false, false},
        {R"({"physicsMode": "SIMPLE_PHYSICS", "debugDraw": true})", true, true},
        {R"({"physicsMode": "MINIMAL_PHYSICS"})", false, false},
        {R"({"physicsMode": 1})", false, false},
    };
    for (const auto& c : cases) {
        // Without this the two true flags of the second row could still be set when the third row
        // is checked.
        resetForReload();
        kestrum::Config::loadFromString(c.config, false);
        kestrum::display::Sprite root;
        // The engine is given the address of root, so root is declared first and outlives it.
        Engine engine(&root);
        EXPECT_EQ(Engine::NO_PHYSICS, c.noPhysics) << c.config;
        EXPECT_EQ(Engine::DEBUG_DRAW, c.debugDraw) << c.config;
    }
}

TEST_F(StartupFixture, AReloadClearsDebugDrawAndTheNextEngineSetsItAgain)
{
    kestrum::Config::loadFromString(R"({"debugDraw": true})", false);
    auto firstEvents = Engine::events;
    ASSERT_NE(firstEvents, nullptr);
    {
        kestrum::display::Sprite root;
        Engine engine(&root);
        EXPECT_TRUE(Engine::DEBUG_DRAW);
        // The reset runs while the first engine is still alive, so Engine::engine must become null
        // without waiting for the destructor. Engine::events is replaced by a new object, not left
        // null.
        resetForReload();
        EXPECT_FALSE(Engine::DEBUG_DRAW);
        EXPECT_EQ(Engine::engine, nullptr);
        EXPECT_NE(Engine::events, nullptr);
        EXPECT_NE(Engine::events, firstEvents);
    }
    kestrum::display::Sprite root;
    Engine engine(&root);
    // No configuration is loaded a second time: the value comes from the one loaded at the start
    // of the test.
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    EXPECT_EQ(Engine::engine, &engine);
}

TEST_F(StartupFixture, BeginMakesThirtyTwoChannelsInOrderAndTheGameWideState)
{
    kestrum::Config::loadFromString("{}", false);
    kestrum::display::Sprite root;
    Engine engine(&root);
    // An ASSERT, since the loop below would index past the end of a shorter list.
    ASSERT_EQ(engine.channels.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        ASSERT_NE(engine.channels[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(engine.channels[static_cast<size_t>(i)]->channelNum, i);
    }
    EXPECT_NE(engine.g, nullptr);
    EXPECT_TRUE(Engine::started);
    EXPECT_DOUBLE_EQ(engine.shakeIntensity, 0.01);
    EXPECT_EQ(engine.leave, nullptr);
    EXPECT_EQ(engine.enter, nullptr);
    EXPECT_EQ(Engine::screenWidthHalf, 640);
    EXPECT_EQ(Engine::screenHeightHalf, 360);
}

TEST(EngineUnits, VectorConversionsChangeTheVectorInPlace)
{
    // The factor is ten: 1.5 becomes 15 and -2 becomes -20, and the way back restores both. The
    // functions return the vector they were given, so a caller who still needs the old values must
    // copy them first.
    kestrum::physics::RbVec2 v(1.5, -2);
    kestrum::physics::RbVec2& pixels = Engine::vToPixelUnits(v);
    EXPECT_EQ(&pixels, &v);
    EXPECT_DOUBLE_EQ(v.x, 15);
    EXPECT_DOUBLE_EQ(v.y, -20);
    kestrum::physics::RbVec2& units = Engine::vToPhysicalUnits(v);
    EXPECT_EQ(&units, &v);
    EXPECT_DOUBLE_EQ(v.x, 1.5);
    EXPECT_DOUBLE_EQ(v.y, -2);
    EXPECT_DOUBLE_EQ(Engine::toPixelUnits(0.25), 2.5);
    EXPECT_DOUBLE_EQ(Engine::toPhysicalUnits(25), 2.5);
}

TEST(EngineStatics, TheTweenClockRestartsWithTheEngineClock)
{
    // The engine clock counts milliseconds and the tween clock seconds, so 90000 and 90 are the
    // same moment. If only one went back to zero, the two would disagree from the next frame on.
    Engine::totalElapsedTime = 90000;
    kestrum::tween::Tweens::shared().setTime(90);
    Engine::resetStatics();
    EXPECT_EQ(Engine::totalElapsedTime, 0);
    EXPECT_DOUBLE_EQ(kestrum::tween::Tweens::shared().time(), 0);
}
