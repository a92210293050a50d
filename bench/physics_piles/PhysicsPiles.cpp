// Times world steps of piles of 100, 500, 1000 and 5000 boxes in a bin, in this engine's rigid-body world and
// in Chipmunk2D with the same geometry, step and iteration count, and prints both with their ratio, in two
// rows per pile:
// - "falling": the pile dropped from its rows, timed over the same steps on both sides from the drop (the
//   top row's fall to the floor and one second more), while the boxes land, tumble and collapse;
// - "rest": the same pile once it has come to rest on each side (every box slower than kRestSpeed, checked
//   every kRestCheck steps), timed over the steps that follow, in spans of kRestCheck steps with a look after
//   each span (untimed). A span after which a box moves again is left out and the pile settles again, so that
//   a rest row times only spans that start and end with the pile at rest, on both sides.
//   After its steps the rest row gives what each side solved in the last one: the touching pairs (this world's
//   touching contacts, Chipmunk's arbiters) and their contact points, so that the two can be seen to do about the
//   same work.
// Run by hand: build/bench/physics_piles [steps] [iterations] [bodies]. The last line, "ratio: X", is the
// worst row's ratio, for scripts.
// build/bench/physics_piles --trace BODIES STEPS [iterations] steps this world's pile alone, untimed: its fall
// (in stepFalling), its settling, then STEPS steps at rest (in stepAtRest), and prints a digest of every
// body's pose and velocity bits after each stage. Two builds that print the same digests stepped the pile to
// the very same numbers. With STEPS 0 the trace stops after the fall: a falling row alone. Under callgrind a
// trace counts one stage, the fall with STEPS 0 and otherwise the steps at rest (see stepFalling);
// --instr-atstart=no leaves the pile's making out too.
//
// Reading the numbers: each column is the thread CPU time of one step in microseconds. The two sides are
// stepped side by side, in spans of kRestCheck steps taking turns, so that load elsewhere on the machine
// (other processes share the caches and cores) falls on both alike: a falling row's ratio is the median over
// kRounds fresh drops of each drop's ratio of times, a rest row's the median over its span pairs of each pair's;
// the times shown are medians likewise. The ratio is this world's time over Chipmunk's: below 1 this world is
// faster.
// Where the solvers differ: both make the same number of velocity iterations over the contacts, warm-started
// from the last step, with no sleeping. Chipmunk folds its position correction into those iterations (a
// bias velocity per contact, solved beside the real one); this world corrects positions apart, in 3 position
// iterations after the velocity ones, as its callers step it: those iterations are in this world's timed step,
// work that Chipmunk does inside its velocity iterations. Both sides have the same boxes, bin, masses,
// friction (0.5 for every pair), restitution (none), gravity and step; Chipmunk's overlap allowance is set to
// this world's linear slop. Debian's Chipmunk build keeps its debug checks on (its banner says so), as this
// world keeps its assertions. A pile that does not stay at rest within its allowance (settleAllowance) gets
// no rest row, and the run then ends in failure.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#endif

#include "common/Median.h"
#include "physics/common/RbSettings.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbPolygonShape.h"

namespace {

using namespace kestrum::physics;
using bench::median;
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
constexpr int kRounds = 3;
constexpr double kRestSpeed = 0.1; // m/s: a pile whose every box is slower than this is at rest
constexpr int kRestCheck = 50;     // steps between two looks at the pile's speed
// Chipmunk's 500-box pile keeps a few boxes of its top rows sliding to and fro above kRestSpeed for about
// 12,000 steps after its fall (below it now and then, and moving again after), where this world's comes to
// rest within 200: the allowance covers that. The allowance is bounded by work, box-steps, so that a large pile
// that keeps moving ends the run in minutes: 20,000 steps up to 500 boxes, 6,000 (about 4 minutes) at 5,000.
constexpr int kMaxSettleSteps = 20000;
constexpr int64_t kMaxSettleBoxSteps = 10000000;
constexpr int kMinSettleSteps = 6000;
int settleAllowance(int boxes)
{
    return static_cast<int>(std::clamp<int64_t>(kMaxSettleBoxSteps / boxes, kMinSettleSteps, kMaxSettleSteps));
}
constexpr int kPositionIterations = 3;

// The same pile for both libraries: the boxes in rows above a bin, 1.5 m of bin to a box of a row, with
// small deterministic offsets so that they tumble a little. y points down. A row holds about sqrt(n) * 1.2
// boxes, and more where that would make more than kMaxRows rows: a pile of 5,000 as square as the others
// (59 rows) lands so hard on itself that neither library's comes to rest within 6,000 steps, where at
// 27 rows, the 1,000-box pile's height, both do within about 3,000.
constexpr int kMaxRows = 27;
struct Pile {
    double binHalfWidth = 0.0;
    double floorY = 0.0;
    std::vector<double> xs, ys;

    explicit Pile(int n)
    {
        const int perRow = std::max(static_cast<int>(std::ceil(std::sqrt(n) * 1.2)), (n + kMaxRows - 1) / kMaxRows);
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
        // The top row reaches the floor after sqrt(2h / g); a second more lets the pile collapse.
        const double top = 0.6 + (n - 1) / perRow * 1.2;
        fallSteps = static_cast<int>(std::ceil((std::sqrt(2.0 * top / kGravity) + 1.0) / kDt));
    }
    int fallSteps = 0;
};

// One library's times for one pile, per step: while it falls and at rest; `settled` is the steps it took to
// come to rest after the fall (-1 when it did not).
struct Times {
    double falling = 0.0, rest = 0.0;
    int settled = -1;
};

// What a pile's step solves: touching pairs (contacts, arbiters) and their contact points.
struct Work {
    int contacts = 0, points = 0;
};

// This world's pile: the bin's three walls on the ground body and the boxes at the pile's places.
class OurPile {
public:
    OurPile(const Pile& pile, int iterations) : iterations_(iterations)
    {
        RbFixtureDef fd;
        fd.friction = kFriction;
        RbBody* g = world_.createBody(RbBodyDef{});
        const double w = pile.binHalfWidth;
        const double wallHeight = 200.0;
        walls_ = {RbPolygonShape::asOrientedBox(w + 1.0, 0.5, {0.0, pile.floorY + 0.5}),
                  RbPolygonShape::asOrientedBox(0.5, wallHeight, {-w - 0.5, pile.floorY - wallHeight}),
                  RbPolygonShape::asOrientedBox(0.5, wallHeight, {w + 0.5, pile.floorY - wallHeight})};
        for (const RbPolygonShape& wall : walls_) {
            fd.shape = &wall;
            g->createFixture(fd);
        }
        fd.shape = &box_;
        fd.density = 1.0;
        for (size_t i = 0; i < pile.xs.size(); ++i) {
            RbBodyDef def;
            def.type = RbBody::rb_dynamicBody;
            def.allowSleep = false;
            def.position = {pile.xs[i], pile.ys[i]};
            world_.createBody(def)->createFixture(fd);
        }
    }
    void step()
    {
        world_.step(kDt, iterations_, kPositionIterations);
        world_.clearForces();
    }
    double maxSpeed()
    {
        double fastest = 0.0;
        for (RbBody* b = world_.getBodyList(); b != nullptr; b = b->getNext())
            fastest = std::max(fastest, b->getLinearVelocity().length());
        return fastest;
    }
    // The touching contacts and their points, for the rest row: both sides should solve about as many.
    Work work() const
    {
        Work w;
        for (RbContact* c = world_.getContactList(); c != nullptr; c = c->getNext()) {
            if (!c->isTouching())
                continue;
            ++w.contacts;
            w.points += c->getManifold()->m_pointCount;
        }
        return w;
    }
    // FNV-1a over the bits of every body's position, angle and velocities, in the world's body order.
    uint64_t digest()
    {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](double x) {
            uint64_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            for (int i = 0; i < 8; ++i) {
                h ^= (bits >> (8 * i)) & 0xFF;
                h *= 1099511628211ull;
            }
        };
        for (RbBody* b = world_.getBodyList(); b != nullptr; b = b->getNext()) {
            mix(b->getPosition().x);
            mix(b->getPosition().y);
            mix(b->getAngle());
            mix(b->getLinearVelocity().x);
            mix(b->getLinearVelocity().y);
            mix(b->getAngularVelocity());
        }
        return h;
    }

private:
    int iterations_;
    RbWorld world_{{0.0, kGravity}, false};
    std::vector<RbPolygonShape> walls_;
    RbPolygonShape box_ = RbPolygonShape::asBox(kHalf, kHalf);
};

// Chipmunk's pile, the same geometry.
class ChipmunkPile {
public:
    ChipmunkPile(const Pile& pile, int iterations) : space_(cpSpaceNew())
    {
        cpSpaceSetIterations(space_, iterations);
        cpSpaceSetGravity(space_, cpv(0.0, kGravity));
        // Chipmunk's default overlap allowance (0.1) suits pixel units; give it this world's linear
        // slop so that both keep the boxes equally close.
        cpSpaceSetCollisionSlop(space_, RbSettings::rb_linearSlop);
        cpBody* staticBody = cpSpaceGetStaticBody(space_);
        const double w = pile.binHalfWidth;
        const double wallHeight = 200.0;
        walls_ = {
            cpBoxShapeNew2(staticBody, cpBBNew(-w - 1.0, pile.floorY, w + 1.0, pile.floorY + 1.0), 0.0),
            cpBoxShapeNew2(staticBody, cpBBNew(-w - 1.0, pile.floorY - 2 * wallHeight, -w, pile.floorY), 0.0),
            cpBoxShapeNew2(staticBody, cpBBNew(w, pile.floorY - 2 * wallHeight, w + 1.0, pile.floorY), 0.0),
        };
        // Chipmunk multiplies the two frictions of a pair, this world takes their geometric mean: the
        // square root of kFriction on every shape gives both kFriction.
        for (cpShape* s : walls_) {
            cpShapeSetFriction(s, std::sqrt(kFriction));
            cpSpaceAddShape(space_, s);
        }
        const double side = 2 * kHalf;
        for (size_t i = 0; i < pile.xs.size(); ++i) {
            const double mass = side * side;
            cpBody* body = cpSpaceAddBody(space_, cpBodyNew(mass, cpMomentForBox(mass, side, side)));
            cpBodySetPosition(body, cpv(pile.xs[i], pile.ys[i]));
            cpShape* shape = cpSpaceAddShape(space_, cpBoxShapeNew(body, side, side, 0.0));
            cpShapeSetFriction(shape, std::sqrt(kFriction));
            bodies_.push_back(body);
            shapes_.push_back(shape);
        }
    }
    ~ChipmunkPile()
    {
        for (cpShape* s : shapes_) {
            cpSpaceRemoveShape(space_, s);
            cpShapeFree(s);
        }
        for (cpBody* b : bodies_) {
            cpSpaceRemoveBody(space_, b);
            cpBodyFree(b);
        }
        for (cpShape* s : walls_) {
            cpSpaceRemoveShape(space_, s);
            cpShapeFree(s);
        }
        cpSpaceFree(space_);
    }
    // The arbiters of the last step and their points, each pair once.
    Work work() const
    {
        Work w;
        for (cpBody* b : bodies_) {
            cpBodyEachArbiter(
                b,
                [](cpBody* body, cpArbiter* arbiter, void* data) {
                    cpBody* a = nullptr;
                    cpBody* c = nullptr;
                    cpArbiterGetBodies(arbiter, &a, &c);
                    cpBody* other = a == body ? c : a;
                    // A pair of two boxes is seen from both: it counts from the one at the lower address.
                    if (cpBodyGetType(other) != CP_BODY_TYPE_STATIC && other < body)
                        return;
                    auto* w = static_cast<Work*>(data);
                    ++w->contacts;
                    w->points += cpArbiterGetCount(arbiter);
                },
                &w);
        }
        return w;
    }
    ChipmunkPile(const ChipmunkPile&) = delete;
    ChipmunkPile& operator=(const ChipmunkPile&) = delete;
    void step() { cpSpaceStep(space_, kDt); }
    double maxSpeed()
    {
        double fastest = 0.0;
        for (cpBody* b : bodies_)
            fastest = std::max(fastest, cpvlength(cpBodyGetVelocity(b)));
        return fastest;
    }

private:
    cpSpace* space_;
    std::vector<cpShape*> walls_, shapes_;
    std::vector<cpBody*> bodies_;
};

// The thread CPU time of one of `steps` steps of `world`, in microseconds.
template <class World> double timeSteps(World& world, int steps)
{
    const double start = Clock::now();
    for (int i = 0; i < steps; ++i)
        world.step();
    return (Clock::now() - start) / steps;
}

// Steps `world` (untimed) until every box is slower than kRestSpeed, looking every kRestCheck steps, for at
// most `budget` steps; returns the steps taken, or -1 when the pile still moves.
template <class World> int settle(World& world, int budget)
{
    for (int done = 0; done <= budget; done += kRestCheck) {
        if (world.maxSpeed() < kRestSpeed)
            return done;
        if (done == budget)
            break;
        for (int k = 0; k < kRestCheck; ++k)
            world.step();
    }
    return -1;
}

// The time of one of `steps` steps of a pile at rest, in microseconds: the pile settles first, then the steps
// are timed in spans of kRestCheck with a look after each span (untimed). A span after which a box moves is
// left out of the timing and the pile settles again, so that every span timed starts and ends with the pile
// at rest. `stepsTaken` counts every step made; the result is negative when `steps` steps at rest were not
// timed within `allowance` steps.
// Per-step times of both sides over the same stretch of the machine's time, and their ratio.
struct Pair {
    double ours = 0.0, theirs = 0.0;
    double ratio() const { return ours / theirs; }
};

// Steps both piles `steps` steps from where they are, in spans of kRestCheck steps taking turns (which side
// goes first alternates), so that load elsewhere on the machine falls on both alike. Per-step times.
Pair timeFallTogether(OurPile& our, ChipmunkPile& their, int steps)
{
    Pair total;
    for (int done = 0, turn = 0; done < steps; done += kRestCheck, ++turn) {
        const int span = std::min(kRestCheck, steps - done);
        if (turn % 2 == 0) {
            total.ours += timeSteps(our, span) * span;
            total.theirs += timeSteps(their, span) * span;
        } else {
            total.theirs += timeSteps(their, span) * span;
            total.ours += timeSteps(our, span) * span;
        }
    }
    return {total.ours / steps, total.theirs / steps};
}

// Times both piles at rest for `steps` steps each, in spans of kRestCheck steps taking turns, each span pair
// starting with both piles at rest (a pile that moves is settled again, untimed, within its allowance) and kept
// only when both still are at the end. Appends each kept pair's per-step times to `spans`; false when a pile
// did not come to rest within its allowance. `oursTaken` and `theirsTaken` count every step made.
bool timeRestTogether(OurPile& our, ChipmunkPile& their, int steps, int allowance, int& oursTaken, int& theirsTaken,
                      std::vector<Pair>& spans)
{
    for (int timed = 0, turn = 0; timed < steps; ++turn) {
        const int oursSettled = settle(our, allowance - oursTaken);
        const int theirsSettled = settle(their, allowance - theirsTaken);
        if (oursSettled < 0 || theirsSettled < 0)
            return false;
        oursTaken += oursSettled;
        theirsTaken += theirsSettled;
        const int span = std::min(kRestCheck, steps - timed);
        Pair pair;
        if (turn % 2 == 0) {
            pair.ours = timeSteps(our, span);
            pair.theirs = timeSteps(their, span);
        } else {
            pair.theirs = timeSteps(their, span);
            pair.ours = timeSteps(our, span);
        }
        oursTaken += span;
        theirsTaken += span;
        if (our.maxSpeed() < kRestSpeed && their.maxSpeed() < kRestSpeed) {
            spans.push_back(pair);
            timed += span;
        }
    }
    return true;
}

// Each stage switches callgrind's instrumentation on for its steps and off after them, and the rest stage
// zeroes the counts as it begins (outside callgrind these do nothing): a trace counts the fall alone with
// STEPS 0, otherwise the steps at rest alone, and the settling between runs uninstrumented, several times
// faster, so that the rest of a 5,000-box pile is counted in minutes.
[[gnu::noipa]] void stepFalling(OurPile& world, int steps)
{
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < steps; ++i)
        world.step();
    CALLGRIND_STOP_INSTRUMENTATION;
}
[[gnu::noipa]] void stepAtRest(OurPile& world, int steps)
{
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < steps; ++i)
        world.step();
    CALLGRIND_STOP_INSTRUMENTATION;
}

// The --trace run: this world's pile alone, its digests after the fall, the settling and the steps at rest.
int trace(int n, int steps, int iterations)
{
    const Pile pile(n);
    OurPile world(pile, iterations);
    stepFalling(world, pile.fallSteps);
    std::printf("%d boxes, %d velocity iterations: after %d steps falling %016llx\n", n, iterations, pile.fallSteps,
                static_cast<unsigned long long>(world.digest()));
    if (steps == 0)
        return 0;
    const int settled = settle(world, settleAllowance(n));
    std::printf("settled after %d more steps %016llx\n", settled, static_cast<unsigned long long>(world.digest()));
    if (settled < 0)
        return 1;
    stepAtRest(world, steps);
    std::printf("after %d steps at rest %016llx\n", steps, static_cast<unsigned long long>(world.digest()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::strcmp(argv[1], "--trace") == 0)
        return trace(std::max(1, std::atoi(argv[2])), std::max(0, std::atoi(argv[3])),
                     argc > 4 ? std::max(1, std::atoi(argv[4])) : 8);
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int iterations = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    std::printf(
        "Box piles, %.0f ms steps, %d velocity iterations each (this world adds %d position iterations), "
        "no sleeping; falling: timed from the drop over the same steps on both sides; rest: %d steps timed "
        "while every box stays slower than %.2f m/s (looked at every %d steps); medians of %d runs, side by side.\n",
        kDt * 1000.0, iterations, kPositionIterations, steps, kRestSpeed, kRestCheck, kRounds);
    std::printf("%8s %8s %8s %16s %16s %10s %16s %24s\n", "bodies", "row", "steps", "world us/step", "chipmunk us/step",
                "ratio", "settled (w / c)", "contacts, points (w / c)");
    std::vector<int> sizes = {100, 500, 1000, 5000};
    if (argc > 3)
        sizes = {std::max(1, std::atoi(argv[3]))};
    double worst = 0.0;
    bool restless = false;
    for (const int n : sizes) {
        const Pile pile(n);
        // The fall is timed on fresh piles, both side by side, in each round; a round's ratio is its two times'
        // ratio, the row's the median of the rounds'. The last two piles then settle and their rest is timed the
        // same way, span pair by span pair, and the row's ratio is the median of the pairs'.
        std::vector<Pair> falls;
        std::unique_ptr<OurPile> our;
        std::unique_ptr<ChipmunkPile> their;
        for (int round = 0; round < kRounds; ++round) {
            our.reset();
            their.reset();
            our = std::make_unique<OurPile>(pile, iterations);
            their = std::make_unique<ChipmunkPile>(pile, iterations);
            falls.push_back(timeFallTogether(*our, *their, pile.fallSteps));
        }
        // The settling is the steps before the first timed span.
        const int allowance = settleAllowance(n);
        std::vector<Pair> spans;
        const int oursSettled = settle(*our, allowance), theirsSettled = settle(*their, allowance);
        int oursSteps = std::max(oursSettled, 0), theirsSteps = std::max(theirsSettled, 0);
        const bool moved = oursSettled < 0 || theirsSettled < 0 ||
                           !timeRestTogether(*our, *their, steps * kRounds, allowance, oursSteps, theirsSteps, spans);
        // The median over the pairs of one side's time (&Pair::ours, &Pair::theirs) or of their ratio.
        auto medianOf = [](const std::vector<Pair>& pairs, auto of) {
            std::vector<double> values;
            for (const Pair& pair : pairs)
                values.push_back(std::invoke(of, pair));
            return median(values);
        };
        const double oursRest = spans.empty() ? 0.0 : medianOf(spans, &Pair::ours);
        const double theirsRest = spans.empty() ? 0.0 : medianOf(spans, &Pair::theirs);
        const Times ours{medianOf(falls, &Pair::ours), oursRest, oursSettled},
            theirs{medianOf(falls, &Pair::theirs), theirsRest, theirsSettled};
        const double falling = medianOf(falls, &Pair::ratio);
        worst = std::max(worst, falling);
        std::printf("%8d %8s %8d %16.1f %16.1f %10.2f\n", n, "falling", pile.fallSteps, ours.falling, theirs.falling,
                    falling);
        if (moved) {
            // No rest row without both piles at rest: the run fails rather than give a worst ratio without it.
            std::printf("%8d %8s %8d %16s %16s %10s %8d / %d\n", n, "rest", steps, "-", "-", "-", ours.settled,
                        theirs.settled);
            std::printf("(a pile did not stay at rest within %d steps: no rest row for %d boxes)\n", allowance, n);
            restless = true;
        } else {
            const double rest = medianOf(spans, &Pair::ratio);
            worst = std::max(worst, rest);
            const Work ourWork = our->work(), theirWork = their->work();
            std::printf("%8d %8s %8d %16.1f %16.1f %10.2f %8d / %-6d %6d, %d / %d, %d\n", n, "rest", steps, ours.rest,
                        theirs.rest, rest, ours.settled, theirs.settled, ourWork.contacts, ourWork.points,
                        theirWork.contacts, theirWork.points);
        }
        std::fflush(stdout);
    }
    std::printf("ratio = this world's time / Chipmunk2D's time (below 1: this world is faster)\n");
    std::printf("ratio: %.2f\n", worst);
    return restless ? 1 : 0;
}
