/*
 * Checks how a world answers ray casts and point, box and shape queries, and how it draws itself
 * for debugging. The query tests place boxes at known spots in a scene without gravity and look at
 * what reaches the callback, whose return value steers the search. The drawing test puts
 * RecordingGraphics behind the drawer, so that drawing calls become lines of text that can be
 * compared and counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbDebugGraphics.h"
#include "physics_world/WorldFixture.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

TEST(RbWorldQueryTest, RayCastsFindTheFixturesAlongTheSegment)
{
    WorldScene scene(false, {0.0, 0.0});
    RbBody* boxes[3];
    // The centres lie at x = 2, 5 and 8 and the half width is 0.5, so the left faces stand at 1.5,
    // 4.5 and 7.5, all on the ray along y = 0.
    for (int i = 0; i < 3; ++i)
        boxes[i] = scene.box({2.0 + 3.0 * i, 0.0});
    const std::vector<RbFixture*> all = scene.world->rayCastAll({0.0, 0.0}, {20.0, 0.0});
    EXPECT_EQ(all.size(), 3u);
    EXPECT_TRUE(scene.world->rayCastAll({0.0, 5.0}, {20.0, 5.0}).empty());
    EXPECT_EQ(scene.world->rayCastOne({0.0, 5.0}, {20.0, 5.0}), nullptr);
    // This segment ends at x = 3, short of the second box's face at 4.5, so the first box is the
    // one possible answer.
    EXPECT_EQ(scene.world->rayCastOne({0.0, 0.0}, {3.0, 0.0}), boxes[0]->getFixtureList());

    RbVec2 hit;
    RbVec2 normal;
    scene.world->rayCast(
        [&](RbFixture* f, const RbVec2& p, const RbVec2& n, double fraction) {
            // Returning 1.0 leaves the ray at full length and goes on, while returning the
            // fraction cuts it at this hit. Filtering by fixture keeps the check independent of
            // the order in which the boxes are reported.
            if (f != boxes[0]->getFixtureList())
                return 1.0;
            hit = p;
            normal = n;
            return fraction;
        },
        {0.0, 0.0}, {20.0, 0.0});
    EXPECT_NEAR(hit.x, 1.5, 0.02); // the box's left face (plus its skin)
    EXPECT_NEAR(normal.x, -1.0, 1e-9);
}

TEST(RbWorldQueryTest, PointAndBoxQueries)
{
    WorldScene scene(false, {0.0, 0.0});
    RbBody* a = scene.box({0.0, 0.0});
    scene.box({5.0, 0.0});
    int calls = 0;
    scene.world->queryPoint(
        [&](RbFixture* f) {
            ++calls;
            EXPECT_EQ(f, a->getFixtureList());
            return true;
        },
        {0.2, 0.2});
    EXPECT_EQ(calls, 1);
    calls = 0;
    // The shape ends at x = 0.5, so the point misses it by 0.05. A query that stopped at the
    // enlarged box without testing the shape itself would count one call here.
    scene.world->queryPoint([&](RbFixture*) { return ++calls, true; }, {0.55, 0.0}); // in the fat box only
    EXPECT_EQ(calls, 0);

    calls = 0;
    // Both boxes lie inside the area, so a query that ignored the return value would count two.
    scene.world->queryAABB([&](RbFixture*) { return ++calls, false; }, RbAABB{{-10.0, -10.0}, {10.0, 10.0}});
    EXPECT_EQ(calls, 1); // false stops the search

    calls = 0;
    const RbCircleShape probe(0.3);
    scene.world->queryShape([&](RbFixture*) { return ++calls, true; }, probe, nullptr);
    // A probe of radius 0.3 at the origin overlaps the first box; the second starts at x = 4.5,
    // far out of reach.
    EXPECT_EQ(calls, 1);

    EXPECT_THROW(scene.world->queryAABB(nullptr, RbAABB{{-10.0, -10.0}, {10.0, 10.0}}), rt::TextError);
}

TEST(RbWorldQueryTest, BodiesDestroyedByACallbackGoWhenTheQueryEnds)
{
    // Each query kind over boxes of two fixtures each: the callback destroys the body of every
    // fixture it is given, so a fixture still waiting in the walk would be freed under it.
    const RbCircleShape probe(20.0);
    // Wraps the query kinds in one signature so that the loop below can treat them alike. The
    // point x = 0.3 lies in all the shapes: the last box spans 0.05 to 1.05 and its circle 0.15 to
    // 0.95.
    const std::vector<std::function<void(RbWorld&, const RbWorld::QueryCallback&)>> queries = {
        [](RbWorld& w, const RbWorld::QueryCallback& cb) { w.queryAABB(cb, RbAABB{{-20.0, -20.0}, {20.0, 20.0}}); },
        [](RbWorld& w, const RbWorld::QueryCallback& cb) { w.queryPoint(cb, {0.3, 0.0}); },
        [&](RbWorld& w, const RbWorld::QueryCallback& cb) { w.queryShape(cb, probe, nullptr); },
        [](RbWorld& w, const RbWorld::QueryCallback& cb) {
            // Translates the yes or no of the callback into a ray fraction: 1.0 keeps the whole
            // ray, 0.0 ends the cast.
            w.rayCast([&](RbFixture* f, const RbVec2&, const RbVec2&, double) { return cb(f) ? 1.0 : 0.0; },
                      {-20.0, 0.0}, {20.0, 0.0});
        },
    };
    for (size_t q = 0; q < queries.size(); ++q) {
        SCOPED_TRACE(q);
        WorldScene scene(false, {0.0, 0.0});
        for (int i = 0; i < 12; ++i) {
            RbBody* b = scene.box({0.05 * i, 0.0}, 0.5);
            scene.attach(b, RbCircleShape(0.4));
        }
        // Twelve boxes and the world's own ground body make 13, so 1 must remain afterwards.
        const int before = scene.world->getBodyCount();
        std::vector<RbBody*> seen;
        queries[q](*scene.world, [&](RbFixture* f) {
            RbBody* b = f->getBody();
            EXPECT_EQ(b->getWorld(), scene.world.get()); // a live body
            seen.push_back(b);
            scene.world->destroyBody(b);
            EXPECT_TRUE(b->getFixtureList() != nullptr); // still whole until the query ends
            return true;
        });
        // A body can be reported once for each of its two fixtures, and is then also destroyed
        // twice. Sorting brings the repeats together, which std::unique needs to drop them.
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen.size(), 12u);
        EXPECT_EQ(scene.world->getBodyCount(), before - 12);
        EXPECT_EQ(scene.world->getProxyCount(), 0);
        // Stepping the emptied world would run into any reference to a destroyed body that was
        // left behind.
        scene.run(2);
    }
}

// Writes every drawing call as a line of text.
class RecordingGraphics : public RbDebugGraphics {
public:
    void clear() override { calls.push_back("clear"); }
    // Keeps just the colour, which is what tells the body states apart.
    void lineStyle(double, int32_t color, double) override { calls.push_back("style " + std::to_string(color)); }
    void moveTo(double, double) override { calls.push_back("move"); }
    void lineTo(double, double) override { calls.push_back("line"); }
    void beginFill(int32_t, double) override { calls.push_back("fill"); }
    void endFill() override { calls.push_back("end"); }
    void drawCircle(double, double, double) override { calls.push_back("circle"); }

    int count(const std::string& call) const
    {
        // Compares whole lines and adds each result as 0 or 1, so one colour number that begins
        // with another is not miscounted.
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
    std::vector<std::string> calls;
};

TEST(RbWorldQueryTest, DebugDrawingColoursBodiesByState)
{
    WorldScene scene(false, {0.0, 0.0});
    RbDebugDraw drawer;
    RecordingGraphics graphics;
    drawer.setSprite(&graphics);
    scene.world->drawDebugData(); // no drawer yet: nothing
    EXPECT_TRUE(graphics.calls.empty());

    scene.world->setDebugDraw(&drawer);
    drawer.setFlags(0);
    scene.world->drawDebugData();
    // With no flags set the canvas is still wiped, but nothing is drawn on it.
    EXPECT_EQ(graphics.calls, std::vector<std::string>{"clear"});

    RbBody* awake = scene.box({0.0, 0.0});
    RbBody* parked = scene.ball({5.0, 0.0});
    parked->setActive(false);
    drawer.setFlags(RbDebugDraw::e_shapeBit | RbDebugDraw::e_aabbBit);
    graphics.calls.clear();
    scene.world->drawDebugData();
    // The expected numbers go through RbColor as well, so the test does not depend on how a colour
    // is packed.
    const int inactive = RbColor(0.5, 0.5, 0.3).color();
    const int dynamicAwake = RbColor(0.9, 0.7, 0.7).color();
    EXPECT_EQ(graphics.count("style " + std::to_string(inactive)), 1);
    EXPECT_GE(graphics.count("style " + std::to_string(dynamicAwake)), 2); // the shape, then its box
    EXPECT_EQ(graphics.count("circle"), 1);
    // One fill for the ball and one for the box, which leaves none for the bounding box.
    EXPECT_EQ(graphics.count("fill"), 2);
    EXPECT_NE(awake, nullptr);
}

} // namespace
} // namespace kestrum::physics::test
