// The rope solver of the scarf and the ears: Verlet steps of points and the distance links between them.
#include "game/Link.h"
#include "game/PointMass.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using scripts::Link;
using scripts::PointMass;

namespace {

double distance(const PointMass& a, const PointMass& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TEST(PointMass, StepsFromRestWithDampingForcesAndGravity)
{
    // With lastX and lastY equal to x and y the implicit velocity is zero, so a step without force
    // or gravity leaves the point in place.
    PointMass still(3, 4);
    still.updatePhysics(10);
    EXPECT_DOUBLE_EQ(still.x, 3);
    EXPECT_DOUBLE_EQ(still.y, 4);

    // Implicit velocity 2 loses 20 %: 10 + 2 x 0.8.
    PointMass moving(10, 0);
    moving.lastX = 8;
    moving.updatePhysics(10);
    EXPECT_DOUBLE_EQ(moving.x, 11.6);
    EXPECT_DOUBLE_EQ(moving.lastX, 10);

    // A force acts once, in the next step: 2 x 0.5 x 10².
    PointMass pushed(0, 0);
    pushed.applyForce(2, 0);
    pushed.updatePhysics(10);
    EXPECT_DOUBLE_EQ(pushed.x, 100);
    EXPECT_DOUBLE_EQ(pushed.accX, 0);

    // Gravity does not depend on the mass.
    PointMass heavy(0, 0);
    heavy.mass = 4;
    heavy.gravity = 0.3;
    // Expects 15. Were gravity divided by the mass of 4 like a force, y would be 3.75.
    heavy.updatePhysics(10);
    EXPECT_DOUBLE_EQ(heavy.y, 0.3 * 0.5 * 100);
}

TEST(Link, KeepsItsRestingLengthSharingTheCorrectionByInverseMass)
{
    struct Case {
        double mass1, mass2, stiffness, move1, move2;
    };
    // The link is stretched from 16 to 20; each point moves its share of the 4 pixels.
    for (const Case& c : {Case{1, 1, 1, 2, 2}, Case{1, 3, 1, 3, 1}, Case{1, 1, 0.5, 1, 1}}) {
        // Inverse masses 1 and 1/3 give shares of 3/4 and 1/4, so the second case moves its points
        // 3 and 1. Stiffness 0.5 halves the correction, 1 each instead of 2.
        PointMass a(0, 0);
        PointMass b(16, 0);
        a.mass = c.mass1;
        b.mass = c.mass2;
        // Full stiffness goes through the short call, which checks that the default is 1.
        if (c.stiffness == 1) {
            a.linkTo(&b);
        } else {
            a.linkTo(&b, std::nullopt, c.stiffness);
        }
        ASSERT_EQ(a.links.size(), 1u);
        EXPECT_DOUBLE_EQ(a.links[0]->restingDistance, 16);
        EXPECT_TRUE(b.links.empty()) << "the second point does not own the link";
        // Stretched only after linking, because the link takes its resting length from the
        // distance at that moment.
        b.x = 20;
        a.solveConstraints();
        EXPECT_NEAR(a.x, c.move1, 1e-12);
        EXPECT_NEAR(b.x, 20 - c.move2, 1e-12);
    }
}

TEST(Link, CoincidentPointsStayNumbersAndPartAgain)
{
    PointMass a(5, 5);
    PointMass b(5, 5);
    Link link(&a, &b, 10.0);
    link.solve();
    // NaN from dividing by the zero distance would fail here, as it equals nothing.
    EXPECT_DOUBLE_EQ(a.x, 5);
    EXPECT_DOUBLE_EQ(b.y, 5);

    // A whole rope folded onto one point recovers its lengths instead of filling with NaN.
    std::vector<std::shared_ptr<PointMass>> rope;
    for (int i = 0; i < 7; ++i) {
        rope.push_back(std::make_shared<PointMass>(i * 8.0, 0));
        if (i > 0) {
            // Linked while still 8 apart; after the fold below, the measured length would be 0.
            rope[i]->linkTo(rope[i - 1].get());
        }
    }
    for (auto& p : rope) {
        // The last position moves too, or the jump would count as velocity: the point from 48
        // would start at -48 a step.
        p->x = p->lastX = 0;
        p->y = p->lastY = 0;
    }
    rope[3]->x = 0.5; // something to push along
    for (int step = 0; step < 200; ++step) {
        // All links are solved before any point steps, so the corrections enter the implicit
        // velocity. Solving one link disturbs its neighbours, hence the many rounds and the
        // tolerance of 0.05.
        for (auto& p : rope) {
            p->solveConstraints();
        }
        for (auto& p : rope) {
            p->updatePhysics(10);
        }
    }
    for (size_t i = 1; i < rope.size(); ++i) {
        ASSERT_TRUE(std::isfinite(rope[i]->x) && std::isfinite(rope[i]->y));
        EXPECT_NEAR(distance(*rope[i], *rope[i - 1]), 8, 0.05) << i;
    }
}

TEST(Link, UnlinkForgetsOnlyItsOwnLinkAndReflectionReachesBothClasses)
{
    PointMass a(0, 0);
    PointMass b(3, 4);
    a.linkTo(&b);
    // Joins the same two points but is not in a's list, so unlinking has to go by the link itself,
    // not its ends.
    Link stranger(&b, &a);
    a.unlink(&stranger);
    EXPECT_EQ(a.links.size(), 1u);
    a.unlink(a.links[0].get());
    EXPECT_TRUE(a.links.empty());

    auto& registry = kestrum::rt::ClassRegistry::instance();
    std::vector<kestrum::rt::Dynamic> at{kestrum::rt::Dynamic(3.0), kestrum::rt::Dynamic(4.0)};
    auto made = registry.create("scripts.PointMass", at);
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(registry.getField(*made, "lastY").toFloat(), 4);
    // The empty second argument leaves the resting length to be measured, as std::nullopt does in
    // C++.
    std::vector<kestrum::rt::Dynamic> linkArgs{kestrum::rt::Dynamic(&b), {}, kestrum::rt::Dynamic(0.5)};
    registry.call(*made, "linkTo", linkArgs);
    const kestrum::rt::Dynamic links = registry.getField(*made, "links");
    ASSERT_TRUE(links.isList());
    ASSERT_EQ(links.asList()->size(), 1u);
    kestrum::rt::Object* link = (*links.asList())[0].asObject();
    ASSERT_NE(link, nullptr);
    EXPECT_DOUBLE_EQ(registry.getField(*link, "stiffness").toFloat(), 0.5);
}
