/*
 * Starts the game on top of the content fixture, takes one step and then follows the chain from
 * player to movement script to ball to ball script. Each link is asserted before the next is used,
 * so tests can rely on all four pointers.
 */
#include "game/GameFixture.h"

#include "game/Design_16_16_bBall.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/ClassRegistry.h"

namespace tovrin::test {

using namespace kestrum;

void GameFixture::SetUp()
{
    ContentFixture::SetUp();
    // A fatal assertion only leaves the base SetUp, so its failure has to be checked before the
    // engine is started.
    if (HasFatalFailure()) {
        return;
    }
    start();
    step();
    player = only(2);
    movement = behavior<scripts::Design_7_7_bPlayerMovement>(player, "bPlayerMovement");
    ASSERT_TRUE(movement);
    ball = movement->_ball.get();
    ASSERT_TRUE(ball);
    bBall = behavior<scripts::Design_16_16_bBall>(ball, "bBall");
    ASSERT_TRUE(bBall);
}

void GameFixture::beforeStep()
{
    // The scene's global behaviour, which counts a freeze down, is not part of these tests: do it here.
    const double freeze = number("freeze");
    // If the global behaviour is registered it does the countdown itself; counting here too would
    // take 5 to 3 in one step.
    if (freeze > 0 && !rt::ClassRegistry::instance().find("scripts.Design_19_19_sbGlobal")) {
        set("freeze", rt::Dynamic(freeze - 1));
    }
}

void GameFixture::draw()
{
    engine->draw();
}

Actor* GameFixture::only(int typeID) const
{
    std::vector<Actor*> actors = live(typeID);
    // This expectation does not stop the test: with several actors the first is still returned,
    // with none null.
    EXPECT_EQ(actors.size(), 1u) << "live actors of type " << typeID;
    return actors.empty() ? nullptr : actors.front();
}

int GameFixture::soundOn(int channel) const
{
    const Sound* clip = engine->channels[static_cast<size_t>(channel)]->currentClip;
    return clip ? clip->ID : -1;
}

} // namespace tovrin::test
