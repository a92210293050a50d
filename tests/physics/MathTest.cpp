/*
 * Checks the vector, matrix, transform, sweep, settings and colour types that the physics code
 * computes with. Many results are compared exactly, so reordering an operation or replacing a
 * multiplication by a division can break a test. Others allow a tiny error, mainly where a sine or
 * cosine comes in. The vector pool is a static ring shared by the whole process, so the tests that
 * count its entries reset it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "physics/common/RbColor.h"
#include "physics/common/RbMat33.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/common/RbSweep.h"
#include "platform/runtime/TextError.h"

using namespace kestrum::physics;

namespace {

} // namespace

TEST(RbVec2Test, PoolHandsBackTheSameVectorAfter501Takes)
{
    // Starts the ring from a known position, whatever earlier tests took from it.
    RbVec2::freePool();
    std::set<RbVec2*> seen;
    RbVec2* first = &RbVec2::getFromPool();
    first->set(7.0, 8.0);
    seen.insert(first);
    // Begins at 1 because `first` is already one of the 501 entries. The set shows that no address
    // comes round early.
    for (int i = 1; i < RbVec2::POOL_SIZE; ++i)
        seen.insert(&RbVec2::getFromPool());
    EXPECT_EQ(seen.size(), 501u);
    EXPECT_EQ(RbVec2::poolCount(), 501);
    EXPECT_EQ(first->x, 7.0) << "a temporary keeps its value for 500 further requests";

    // The ring has wrapped, so `again` and `first` are the same object. A reference from the pool
    // must not be relied on after 501 further requests.
    RbVec2& again = RbVec2::getFromPool(); // the 502nd request
    EXPECT_EQ(&again, first);
    EXPECT_EQ(again, RbVec2(0.0, 0.0)) << "handed out again zeroed";
    EXPECT_EQ(RbVec2::poolCount(), 501);
}

TEST(RbVec2Test, FreePoolRestartsAtTheFirstEntryAndCopiesSurvive)
{
    RbVec2::freePool();
    RbVec2& a = RbVec2::getFromPool();
    RbVec2& b = RbVec2::getFromPool();
    EXPECT_NE(&a, &b);
    a.set(3.0, 4.0);
    // A copy by value lives outside the pool, so the reset and reuse below cannot change it.
    const RbVec2 kept = a.copy();
    RbVec2::freePool();
    RbVec2& c = RbVec2::getFromPool();
    // The same address comes back, so resetting rewinds the ring and keeps its entries.
    EXPECT_EQ(&c, &a);
    EXPECT_EQ(c, RbVec2());
    EXPECT_EQ(kept, RbVec2(3.0, 4.0));

    const int before = RbVec2::poolIndex();
    RbVec2& pooledCopy = kept.copyPooled();
    // The copy takes exactly one entry.
    EXPECT_EQ(RbVec2::poolIndex(), before + 1);
    EXPECT_EQ(pooledCopy, kept);
    EXPECT_EQ(kept.getNegativePooled(), RbVec2(-3.0, -4.0));
}

TEST(RbVec2Test, PooledMathResultsSurvive500RequestsThenRecycle)
{
    RbVec2::freePool();
    RbTransform xf({1.0, 2.0}, RbMat22::fromAngle(0.0));
    // Angle 0 leaves (1, 1) as it is, and adding the position (1, 2) gives (2, 3).
    RbVec2& p = RbMath::mulXPooled(xf, {1.0, 1.0});
    // Uses up the other 500 entries, which puts `p` next in line.
    for (int i = 0; i < 500; ++i)
        (void)RbVec2::getFromPool();
    EXPECT_EQ(p, RbVec2(2.0, 3.0));
    RbVec2& q = RbVec2::getFromPool();
    EXPECT_EQ(&q, &p);
    // `p` now reads zero because it names the entry that was just handed out again as `q`.
    EXPECT_EQ(p, RbVec2());
}

TEST(RbVec2Test, InPlaceOperations)
{
    RbVec2 v(3.0, 4.0);
    EXPECT_EQ(v.normalize(), 5.0);
    EXPECT_EQ(v.x, 3.0 * (1.0 / 5.0)) << "multiplied by the reciprocal, not divided";
    // 1.0 / 5.0 is rounded before the multiplication, which leaves the last digit 1; 3.0 / 5.0
    // would give 0.6.
    EXPECT_EQ(v.x, 0.6000000000000001);
    EXPECT_EQ(v.y, 0.8);

    RbVec2 zero;
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_EQ(zero, RbVec2());
    // Too short to normalise, as its reciprocal would overflow. The length is reported as zero and
    // the vector is left alone.
    RbVec2 tiny(1e-310, 0.0);
    EXPECT_EQ(tiny.normalize(), 0.0);
    EXPECT_EQ(tiny.x, 1e-310);

    RbVec2 a(1.0, 3.0);
    // The result is (s * y, -s * x) = (2 * 3, -2 * 1), and `crossFV` below gives the opposite
    // signs.
    a.crossVF(2.0);
    EXPECT_EQ(a, RbVec2(6.0, -2.0));
    RbVec2 b(1.0, 3.0);
    b.crossFV(2.0);
    EXPECT_EQ(b, RbVec2(-6.0, 2.0));

    // A left turn gives a positive value, here 1, and three points on one line give 0.
    EXPECT_EQ(RbVec2(0, 0).winding({1, 0}, {1, 1}), 1.0);
    EXPECT_EQ(RbVec2(0, 0).winding({1, 1}, {2, 2}), 0.0);

    // A comparison with NaN is false, so the component falls through to the argument's value.
    RbVec2 m(1.0, std::nan(""));
    m.minV({1.0, 5.0});
    EXPECT_EQ(m, RbVec2(1.0, 5.0)) << "equal or NaN components take the argument's value";

    EXPECT_EQ(RbVec2(1.5, -2).toString(), "(1.5, -2)");
    EXPECT_FALSE(RbVec2(INFINITY, 0).isValid());
    // Validity looks at the components themselves; the squared length of this vector would already
    // overflow.
    EXPECT_TRUE(RbVec2(1e308, 0).isValid());

    RbVec2 r(1.0, 0.0);
    // Turns (1, 0) to (0, 1), and `mulTM` turns it back through the transpose. The cosine of pi /
    // 2 is not exactly zero in floating point, hence the tolerance.
    r.mulM(RbMat22::fromAngle(std::numbers::pi / 2));
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 1.0, 1e-15);
    r.mulTM(RbMat22::fromAngle(std::numbers::pi / 2));
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.y, 0.0, 1e-15);
}

TEST(RbMat22Test, RotationInverseAndSolve)
{
    RbMat22 m;
    m.setIdentity();
    EXPECT_EQ(m.getAngle(), 0.0);
    m.set(std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(m.getAngle(), std::numbers::pi / 2);

    // Both ways of setting an angle must agree to the last digit, also for negative angles and for
    // more than one full turn.
    for (double angle : {0.0, 0.3, -1.7, 2.9, 100.0}) {
        RbMat22 a, b;
        a.set(angle);
        b.setAngle(angle);
        EXPECT_EQ(a, b) << angle;
    }

    RbMat22 d({2.0, 0.0}, {0.0, 4.0});
    // Input and output are the same matrix, so the method has to read its entries before it
    // overwrites them.
    d.getInverse(d);
    EXPECT_EQ(d.col1, RbVec2(0.5, 0.0));
    EXPECT_EQ(d.col2, RbVec2(0.0, 0.25));

    // The determinant is 1 * 4 - 2 * 2 = 0. Instead of dividing by it, the inverse and the
    // solution come out as zeros.
    RbMat22 singular({1.0, 2.0}, {2.0, 4.0});
    RbMat22 inv;
    singular.getInverse(inv);
    EXPECT_EQ(inv.col1, RbVec2(0.0, -0.0));
    RbVec2 out;
    singular.solve(out, 1.0, 1.0);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);

    RbMat22 A({3.0, 1.0}, {2.0, 4.0}); // [[3, 2], [1, 4]]
    // The answer (1, 2) fits: 3 * 1 + 2 * 2 = 7 and 1 * 1 + 4 * 2 = 9.
    A.solve(out, 7.0, 9.0);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
    EXPECT_DOUBLE_EQ(out.y, 2.0);
}

TEST(RbMat33Test, SolvesAndSingularGivesZeros)
{
    RbMat33 zero;
    EXPECT_EQ(zero.col1, RbVec3());
    EXPECT_EQ(zero.col3, RbVec3());

    // The arguments are columns, so the 1 belongs to the first row and links x with z: z = 8 / 4 =
    // 2, then x = (6 - 2) / 2 = 2.
    RbMat33 m({2, 0, 0}, {0, 3, 0}, {1, 0, 4});
    RbVec3 out;
    m.solve33(out, 6, 9, 8); // 2x + z = 6, 3y = 9, 4z = 8
    EXPECT_DOUBLE_EQ(out.x, 2.0);
    EXPECT_DOUBLE_EQ(out.y, 3.0);
    EXPECT_DOUBLE_EQ(out.z, 2.0);
    RbVec2 out2;
    // Uses the upper left 2 by 2 block alone: 2x = 4 and 3y = 6.
    m.solve22(out2, 4, 6);
    EXPECT_DOUBLE_EQ(out2.x, 2.0);
    EXPECT_DOUBLE_EQ(out2.y, 2.0);
    zero.solve33(out, 1, 2, 3);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.z, 0.0);

    RbVec3 v(1, 2, 3);
    // Returns a new vector and leaves `v` as it was, unlike `negativeSelf` below, which changes it
    // in place.
    const RbVec3 n = v.getNegative();
    EXPECT_EQ(v, RbVec3(1, 2, 3));
    EXPECT_EQ(n, RbVec3(-1, -2, -3));
    v.negativeSelf();
    EXPECT_EQ(v, n);
}

TEST(RbTransformTest, CopiesAndMaps)
{
    RbVec2 p(1.0, 2.0);
    RbMat22 r = RbMat22::fromAngle(std::numbers::pi / 2);
    RbTransform xf(p, r);
    // The transform holds its own position, so changing the source afterwards has no effect on it.
    p.x = 100.0;
    EXPECT_EQ(xf.position, RbVec2(1.0, 2.0));
    const RbVec2 v(1.0, 0.0);
    // (1, 0) turns to (0, 1), and adding the position (1, 2) gives (1, 3).
    const RbVec2 w = xf.multiply(v);
    EXPECT_EQ(v, RbVec2(1.0, 0.0));
    EXPECT_NEAR(w.x, 1.0, 1e-15);
    EXPECT_NEAR(w.y, 3.0, 1e-15);
    const RbVec2 back = RbMath::mulXT(xf, RbMath::mulX(xf, {0.3, -0.7}));
    EXPECT_NEAR(back.x, 0.3, 1e-15);
    EXPECT_NEAR(back.y, -0.7, 1e-15);
    EXPECT_DOUBLE_EQ(xf.getAngle(), std::numbers::pi / 2);
}

TEST(RbSweepTest, AdvanceAndTransform)
{
    RbSweep s;
    s.c0 = {0.0, 0.0};
    s.c = {2.0, 4.0};
    s.a0 = 0.0;
    s.a = 1.0;

    RbSweep unchanged = s;
    // The target time equals `t0`, so there is nothing to advance.
    unchanged.advance(0.0);
    EXPECT_EQ(unchanged.t0, 0.0);
    // At t0 = 1 no part of the step is left, and the fraction would be divided by 1 - t0 = 0. The
    // start position must stay where it is.
    unchanged.t0 = 1.0;
    unchanged.advance(1.5);
    EXPECT_EQ(unchanged.c0, RbVec2());

    // Half of the remaining step: c0 goes halfway to (2, 4) and a0 halfway to 1, while the end
    // state stays fixed.
    s.advance(0.5);
    EXPECT_EQ(s.c0, RbVec2(1.0, 2.0));
    EXPECT_EQ(s.a0, 0.5);
    EXPECT_EQ(s.t0, 0.5);
    s.advance(0.75); // alpha = (0.75 - 0.5) / 0.5 = 0.5 again
    EXPECT_EQ(s.c0, RbVec2(1.5, 3.0));
    EXPECT_EQ(s.a0, 0.75);
    EXPECT_EQ(s.c, RbVec2(2.0, 4.0));

    RbSweep g;
    // The sweep moves the centre of mass, so the origin is found by subtracting the rotated local
    // centre: (5, 5) - (1, 0) = (4, 5) at the start, and (9, 5) - (0, 1) = (9, 4) after a quarter
    // turn.
    g.localCenter = {1.0, 0.0};
    g.c0 = {5.0, 5.0};
    g.c = {9.0, 5.0};
    g.a = std::numbers::pi / 2;
    RbTransform xf;
    g.getTransform(xf, 0.0);
    EXPECT_EQ(xf.position, RbVec2(4.0, 5.0));
    g.getTransform(xf, 1.0);
    EXPECT_NEAR(xf.position.x, 9.0, 1e-15);
    EXPECT_NEAR(xf.position.y, 4.0, 1e-15);
}

TEST(RbMathTest, Helpers)
{
    // `==` treats -0.0 and 0.0 as equal, so the sign written here is not what is being tested.
    EXPECT_EQ(RbMath::crossFV(2, {1, 0}), RbVec2(-0.0, 2));
    EXPECT_EQ(RbMath::crossVF({1, 0}, 2), RbVec2(0, -2));
    EXPECT_EQ(RbMath::crossVV({1, 0}, {0, 1}), 1.0);

    struct PowerCase {
        int32_t x;
        int32_t next;
    };
    // The result is strictly greater than the input: 8 gives 16, not 8, and 0 gives 1.
    for (const PowerCase c : {PowerCase{0, 1}, {5, 8}, {8, 16}, {1, 2}, {1023, 1024}}) {
        EXPECT_EQ(RbMath::nextPowerOfTwo(c.x), c.next) << c.x;
    }
    EXPECT_FALSE(RbMath::isPowerOfTwo(0));
    EXPECT_FALSE(RbMath::isPowerOfTwo(-8));
    EXPECT_TRUE(RbMath::isPowerOfTwo(1));
    EXPECT_TRUE(RbMath::isPowerOfTwo(64));

    // Looks at the sign bit because -0.0 == 0.0 would hide a result that still carries its sign.
    EXPECT_FALSE(std::signbit(RbMath::abs(-0.0)));
    EXPECT_TRUE(std::isnan(RbMath::abs(std::nan(""))));
    // With the bounds reversed the lower one is tested first: 5 < 10 gives 10, while 15 passes
    // that test and is then cut to the upper bound 0.
    EXPECT_EQ(RbMath::clamp(5, 10, 0), 10);
    EXPECT_EQ(RbMath::clamp(15, 10, 0), 0);
    EXPECT_TRUE(RbMath::isValid(1.0e308));
    EXPECT_FALSE(RbMath::isValid(INFINITY));
    EXPECT_FALSE(RbMath::isValid(-INFINITY));
    EXPECT_FALSE(RbMath::isValid(std::nan("")));
    for (int i = 0; i < 10000; ++i) {
        const double r = RbMath::random();
        ASSERT_GE(r, -1.0);
        ASSERT_LT(r, 1.0);
    }
    const RbMat22 A({1, 2}, {3, 4});
    const RbMat22 B({5, 6}, {7, 8});
    const RbMat22 AB = RbMath::mulMM(A, B);
    // The constructor takes columns, so the first column is 5 * (1, 2) + 6 * (3, 4) = (23, 34).
    // With A transposed it holds the dot products 5 + 12 = 17 and 15 + 24 = 39.
    EXPECT_EQ(AB.col1, RbVec2(23, 34));
    const RbMat22 AtB = RbMath::mulTMM(A, B);
    EXPECT_EQ(AtB.col1, RbVec2(17, 39));
    // This is the smallest positive normal double, not the most negative number.
    EXPECT_EQ(RbMath::MIN_VALUE, std::numeric_limits<double>::min());
}

TEST(RbSettingsTest, ConstantsMixingAndAssert)
{
    // Friction mixes as the geometric mean, sqrt(0.2 * 0.8) = 0.4, so one frictionless surface
    // makes the pair frictionless. Restitution takes the larger value.
    EXPECT_DOUBLE_EQ(RbSettings::rbMixFriction(0.2, 0.8), 0.4);
    EXPECT_EQ(RbSettings::rbMixFriction(0.0, 0.7), 0.0);
    EXPECT_EQ(RbSettings::rbMixRestitution(0.3, 0.7), 0.7);
    EXPECT_EQ(RbSettings::rbMixRestitution(0.5, 0.5), 0.5);
    EXPECT_EQ(RbSettings::rb_angularSlop, 0.03490658503988659);
    EXPECT_EQ(RbSettings::rb_maxAngularCorrection, 0.13962634015954636);
    EXPECT_EQ(RbSettings::rb_maxRotation, 1.5707963267948966);
    EXPECT_EQ(RbSettings::rb_maxRotationSquared, 2.4674011002723395);
    EXPECT_EQ(RbSettings::rb_maxTranslationSquared, 4.0);

    EXPECT_NO_THROW(RbSettings::rbAssert(true));
    try {
        RbSettings::rbAssert(false);
        FAIL() << "expected a throw";
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Assertion Failed");
    }
}

TEST(RbColorTest, ChannelsClampAndPack)
{
    const RbColor c(1, 0.5, 0);
    EXPECT_EQ(c._r, 255);
    // 0.5 * 255 = 127.5 is cut down to 127, not rounded up.
    EXPECT_EQ(c._g, 127);
    EXPECT_EQ(c._b, 0);
    EXPECT_EQ(c.color(), 0xFF7F00);
    // Channels are clamped before packing, so a value out of range cannot spill into its
    // neighbour's bits.
    const RbColor clamped(2, -1, 1);
    EXPECT_EQ(clamped.color(), 0xFF00FF);
    RbColor s;
    // The setter returns the scaled channel, not the fraction it was given.
    EXPECT_EQ(s.set_g(1.0), 255.0);
    EXPECT_EQ(s.color(), 0x00FF00);
}
