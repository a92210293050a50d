// Times one world step of piles of 100, 500, 1000 and 5000 boxes resting in a bin, in this
// engine's rigid-body world and in Chipmunk2D with the same geometry, step and iteration count,
// and prints both with their ratio. Run by hand: build/bench/physics_piles [steps] [iterations]
// [bodies]. The last line, "ratio: X", is the worst pile's ratio, for scripts.
//
// Reading the numbers: each column is the thread CPU time of one step in microseconds, averaged
// over the timed steps, best of a few interleaved runs. The ratio is this world's time over
// Chipmunk's: below 1 this world is faster. On a shared machine single runs move by 10-15% (other
// processes share the caches and cores), so compare the ratio printed by one run, and take several
// runs before calling a change. Both libraries do the same velocity iterations; this world adds 3
// position iterations that Chipmunk has no counterpart for, and Debian's Chipmunk build keeps its
// debug checks on (its banner says so), as this world keeps its assertions.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbPolygonShape.h"

namespace {

using namespace kestrum::physics;
// Thread CPU time: the machine is shared, and time spent waiting for a core is not the library's.
struct Clock {
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e6 + ts.tv_nsec * 1e-3;
    }
};

constexpr double kDt = 0.01;
constexpr double kGravity = 10.0;
constexpr double kHalf = 0.5; // boxes are 1 x 1
constexpr double kFriction = 0.5;
constexpr int kSettleSteps = 300; // the pile falls and comes to rest before timing starts
constexpr int kRounds = 3;

// The same pile for both libraries: a bin of width about sqrt(n) * 1.5, the boxes in rows above it
// with small deterministic offsets so that they tumble a little. y points down.
struct Pile {
    double binHalfWidth = 0.0;
    double floorY = 0.0;
    std::vector<double> xs, ys;

    explicit Pile(int n)
    {
        const int perRow = static_cast<int>(std::ceil(std::sqrt(n) * 1.2));
        binHalfWidth = perRow * 0.75;
        floorY = 0.0;
        unsigned seed = 12345u;
        auto jitter = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return ((seed >> 8) & 0xFFFF) / 65535.0 * 0.2 - 0.1;
        };
        for (int i = 0; i < n; ++i) {
            const int row = i / perRow, col = i % perRow;
            xs.push_back(-binHalfWidth + 0.75 + col * 1.25 + jitter());
            ys.push_back(floorY - 0.6 - row * 1.2);
        }
    }
};

double ourStepMicros(const Pile& pile, int steps, int iterations)
{
    RbWorld world({0.0, kGravity}, false);
    RbFixtureDef fd;
    fd.friction = kFriction;
    RbBodyDef ground;
    RbBody* g = world.createBody(ground);
    const double w = pile.binHalfWidth;
    const RbPolygonShape floor = RbPolygonShape::asOrientedBox(w + 1.0, 0.5, {0.0, pile.floorY + 0.5});
    const double wallHeight = 200.0;
    const RbPolygonShape left = RbPolygonShape::asOrientedBox(0.5, wallHeight, {-w - 0.5, pile.floorY - wallHeight});
    const RbPolygonShape right = RbPolygonShape::asOrientedBox(0.5, wallHeight, {w + 0.5, pile.floorY - wallHeight});
    for (const RbPolygonShape* s : {&floor, &left, &right}) {
        fd.shape = s;
        g->createFixture(fd);
    }
    const RbPolygonShape box = RbPolygonShape::asBox(kHalf, kHalf);
    fd.shape = &box;
    fd.density = 1.0;
    for (size_t i = 0; i < pile.xs.size(); ++i) {
        RbBodyDef def;
        def.type = RbBody::rb_dynamicBody;
        def.allowSleep = false;
        def.position = {pile.xs[i], pile.ys[i]};
        world.createBody(def)->createFixture(fd);
    }
    for (int i = 0; i < kSettleSteps; ++i) {
        world.step(kDt, iterations, 3);
        world.clearForces();
    }
    const auto start = Clock::now();
    for (int i = 0; i < steps; ++i) {
        world.step(kDt, iterations, 3);
        world.clearForces();
    }
    return (Clock::now() - start) / steps;
}

double chipmunkStepMicros(const Pile& pile, int steps, int iterations)
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetIterations(space, iterations);
    cpSpaceSetGravity(space, cpv(0.0, kGravity));
    // Chipmunk's default overlap allowance (0.1) suits pixel units; give it this world's linear
    // slop so that both keep the boxes equally close.
    cpSpaceSetCollisionSlop(space, RbSettings::rb_linearSlop);
    cpBody* staticBody = cpSpaceGetStaticBody(space);
    const double w = pile.binHalfWidth;
    const double wallHeight = 200.0;
    cpShape* walls[] = {
        cpBoxShapeNew2(staticBody, cpBBNew(-w - 1.0, pile.floorY, w + 1.0, pile.floorY + 1.0), 0.0),
        cpBoxShapeNew2(staticBody, cpBBNew(-w - 1.0, pile.floorY - 2 * wallHeight, -w, pile.floorY), 0.0),
        cpBoxShapeNew2(staticBody, cpBBNew(w, pile.floorY - 2 * wallHeight, w + 1.0, pile.floorY), 0.0),
    };
    // Chipmunk multiplies the two frictions of a pair, this world takes their geometric mean: the
    // square root of kFriction on every shape gives both kFriction.
    for (cpShape* s : walls) {
        cpShapeSetFriction(s, std::sqrt(kFriction));
        cpSpaceAddShape(space, s);
    }
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    const double side = 2 * kHalf;
    for (size_t i = 0; i < pile.xs.size(); ++i) {
        const double mass = side * side;
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, cpMomentForBox(mass, side, side)));
        cpBodySetPosition(body, cpv(pile.xs[i], pile.ys[i]));
        cpShape* shape = cpSpaceAddShape(space, cpBoxShapeNew(body, side, side, 0.0));
        cpShapeSetFriction(shape, std::sqrt(kFriction));
        bodies.push_back(body);
        shapes.push_back(shape);
    }
    for (int i = 0; i < kSettleSteps; ++i)
        cpSpaceStep(space, kDt);
    const auto start = Clock::now();
    for (int i = 0; i < steps; ++i)
        cpSpaceStep(space, kDt);
    const double elapsed = Clock::now() - start;

    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    for (cpShape* s : walls) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    cpSpaceFree(space);
    return elapsed / steps;
}

} // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int iterations = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    std::printf("Box piles, %d timed steps of %.0f ms after %d settling steps; %d velocity iterations each "
                "(this world adds 3 position iterations), no sleeping; best of %d runs.\n",
                steps, kDt * 1000.0, kSettleSteps, iterations, kRounds);
    std::printf("%8s %16s %16s %10s\n", "bodies", "world us/step", "chipmunk us/step", "ratio");
    std::vector<int> sizes = {100, 500, 1000, 5000};
    if (argc > 3)
        sizes = {std::max(1, std::atoi(argv[3]))};
    double worst = 0.0;
    for (const int n : sizes) {
        const Pile pile(n);
        // The machine is shared: run each library a few times, interleaved, and keep the best.
        double ours = 1e300, theirs = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            ours = std::min(ours, ourStepMicros(pile, steps, iterations));
            theirs = std::min(theirs, chipmunkStepMicros(pile, steps, iterations));
        }
        const double ratio = ours / theirs;
        worst = std::max(worst, ratio);
        std::printf("%8d %16.1f %16.1f %10.2f\n", n, ours, theirs, ratio);
    }
    std::printf("ratio = this world's time / Chipmunk2D's time (below 1: this world is faster)\n");
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
