/*
 * Checks how the world switches bodies on and off as they enter or leave its screen bounds. A body
 * is judged by its actor box, made of its position, origin and size, and not by its fixtures, so
 * actorBox sets these fields to match the shape. The decision is made during a step, which is why
 * the tests change the bounds or the body and then run the scene before reading isActive. Paused
 * bodies and worlds without bounds are covered as well.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>

#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics_world/WorldFixture.h"

namespace kestrum::physics::test {
namespace {

class EndCounter : public RbContactListener {
public:
    void endContact(RbContact*) override { ++ends; }
    int ends = 0;
};

// A unit box body whose actor box is the fixture's square.
RbBody* actorBox(WorldScene& scene, RbVec2 center)
{
    RbBody* b = scene.box(center);
    // The origin is the offset from the body's position to the box's lower corner. A body at x =
    // -0.5 thus covers -1 to 0.
    b->origin = {-0.5, -0.5};
    b->size = {1.0, 1.0};
    return b;
}

TEST(RbActiveAreaTest, BodiesOutsideTheAreaStopBeingSimulated)
{
    WorldScene scene;
    scene.world->setScreenBounds(RbAABB{{0.0, 0.0}, {20.0, 20.0}});
    RbBody* inside = actorBox(scene, {5.0, 5.0});
    RbBody* outside = actorBox(scene, {-5.0, 5.0});
    RbBody* always = actorBox(scene, {-8.0, 5.0});
    always->setAlwaysActive(true);
    outside->setLinearVelocity({0.0, 3.0});

    scene.run(10);
    EXPECT_TRUE(inside->isActive());
    EXPECT_GT(inside->getPosition().y, 5.0);
    EXPECT_FALSE(outside->isActive());
    EXPECT_FALSE(outside->isAwake());
    EXPECT_EQ(outside->getLinearVelocity().lengthSquared(), 0.0);
    EXPECT_EQ(outside->getFixtureList()->m_proxy, nullptr);
    const double parkedY = outside->getPosition().y;
    scene.run(10);
    EXPECT_EQ(outside->getPosition().y, parkedY);
    EXPECT_TRUE(always->isActive());
    EXPECT_GT(always->getPosition().y, 5.1);
    // Only the inside body and the always active one still have a proxy; the parked body's proxy
    // was removed.
    EXPECT_EQ(scene.world->getProxyCount(), 2);

    // The area moves over the parked body: it comes back, awake, and falls again.
    scene.world->getScreenBounds().lowerBound.x = -10.0;
    // The bounds were changed in place through the returned reference. One step must both
    // reactivate the body and move it, so the area is checked before positions are advanced.
    scene.run(1);
    EXPECT_TRUE(outside->isActive());
    EXPECT_TRUE(outside->isAwake());
    EXPECT_GT(outside->getPosition().y, parkedY);
}

TEST(RbActiveAreaTest, TouchingTheAreaEdgeCountsAsInside)
{
    WorldScene scene(false, {0.0, 0.0});
    scene.world->setScreenBounds(RbAABB{{0.0, 0.0}, {20.0, 20.0}});
    RbBody* b = actorBox(scene, {-0.5, 5.0}); // right edge exactly at x = 0
    scene.run(1);
    EXPECT_TRUE(b->isActive());
    // Moving the box a billionth further left puts its right edge just below 0, which is enough to
    // count as outside.
    b->setPositionAndAngle({-0.5 - 1e-9, 5.0}, 0.0);
    scene.run(1);
    EXPECT_FALSE(b->isActive());
}

TEST(RbActiveAreaTest, ABoxWithANaNEdgeIsNeitherTouchingNorOutside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        RbVec2 center;
        RbVec2 size;
        bool activeBefore;
        bool activeAfter;
    };
    // Comparisons with NaN are false. A body is brought back when touching is proved on both axes
    // and parked when one axis proves it clear; if neither is proved, it keeps its state.
    const Case cases[] = {
        {{5.0, 5.0}, {nan, 1.0}, true, true},   // x undecided, y inside: stays active
        {{5.0, -5.0}, {nan, 1.0}, true, false}, // y clear of the area: outside all the same
        {{5.0, 5.0}, {nan, 1.0}, false, false}, // x undecided: not brought back
        {{5.0, 5.0}, {1.0, 1.0}, false, true},  // without the NaN: brought back
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        WorldScene scene(false, {0.0, 0.0});
        scene.world->setScreenBounds(RbAABB{{0.0, 0.0}, {20.0, 20.0}});
        RbBody* b = actorBox(scene, c.center);
        b->size = c.size;
        // The starting state is set by hand because an undecided box keeps whatever state it had.
        b->setActive(c.activeBefore);
        scene.run(1);
        EXPECT_EQ(b->isActive(), c.activeAfter) << "case " << i;
    }
}

TEST(RbActiveAreaTest, LeavingTheAreaEndsTouchingContacts)
{
    WorldScene scene;
    EndCounter listener;
    scene.world->setContactListener(&listener);
    scene.world->setScreenBounds(RbAABB{{0.0, 0.0}, {20.0, 20.0}});
    RbBody* ground = scene.groundBox(10.0);
    ground->size = {0.0, 0.0};
    RbBody* b = actorBox(scene, {5.0, 9.5});
    scene.run(3);
    ASSERT_EQ(scene.world->getContactCount(), 1);
    // The box spans x from 4.5 to 5.5, so a left bound of 10 leaves it outside. Parking it must
    // destroy the contact and report its end exactly once.
    scene.world->getScreenBounds().lowerBound.x = 10.0;
    scene.run(1);
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(scene.world->getContactCount(), 0);
    EXPECT_EQ(listener.ends, 1);
}

TEST(RbActiveAreaTest, PausedBodySeedsNoIslandButIsPushed)
{
    WorldScene scene(false, {0.0, 0.0});
    RbBody* paused = scene.box({0.0, 0.0});
    paused->setPaused(true);
    paused->setLinearVelocity({1.0, 0.0});
    scene.run(10);
    EXPECT_EQ(paused->getPosition().x, 0.0);

    // The gap between the faces is 0.2, which the pusher crosses in 0.04 seconds. The contact then
    // brings the paused body into the simulation.
    RbBody* pusher = scene.box({-1.2, 0.0});
    pusher->setLinearVelocity({5.0, 0.0});
    scene.run(30);
    EXPECT_GT(paused->getPosition().x, 0.1);
}

TEST(RbActiveAreaTest, WithoutABoxEveryBodyStaysActive)
{
    WorldScene scene;
    RbBody* far = actorBox(scene, {-1000.0, 5.0});
    scene.run(5);
    EXPECT_TRUE(far->isActive());
    EXPECT_GT(far->getPosition().y, 5.0);
}

} // namespace
} // namespace kestrum::physics::test
