/*
 * Advances a fraction alpha from 0 towards 1 until the two swept proxies are near a target
 * separation. Each pass places both proxies at alpha, finds their closest features through the
 * distance query, and builds a separation function from the resulting cache. A root search on that
 * function then gives the next alpha. The cache outlives the passes, and the static counters
 * accumulate across calls.
 */
#include "physics/collision/RbTimeOfImpact.h"

#include "physics/collision/RbDistance.h"
#include "physics/collision/RbSeparationFunction.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"

namespace kestrum::physics {

double RbTimeOfImpact::timeOfImpact(const RbTOIInput& input)
{
    ++rb_toiCalls;
    const RbSweep& sweepA = input.sweepA;
    const RbSweep& sweepB = input.sweepB;
    RbSettings::rbAssert(sweepA.t0 == sweepB.t0);
    RbSettings::rbAssert(1.0 - sweepA.t0 > RbMath::MIN_VALUE);

    const double radius = input.proxyA.m_radius + input.proxyB.m_radius;
    const double tolerance = input.tolerance;
    // alpha runs over what is left of the sweep, from t0 to the end: with t0 = 0.5, a result of
    // 0.5 is step time 0.75.
    double alpha = 0.0;
    constexpr int k_maxIterations = 1000;
    int iter = 0;
    double target = 0.0;

    // Scratch objects live on the stack: the routine is re-entrant and allocates nothing.
    RbSimplexCache cache;
    cache.useCache = true;
    cache.count = 0;
    RbDistanceInput distanceInput;
    distanceInput.useRadii = false;
    distanceInput.proxyA = input.proxyA;
    distanceInput.proxyB = input.proxyB;
    RbDistanceOutput distanceOutput;
    RbSeparationFunction fcn;
    RbTransform& xfA = distanceInput.transformA;
    RbTransform& xfB = distanceInput.transformB;

    for (;;) {
        sweepA.getTransform(xfA, alpha);
        sweepB.getTransform(xfB, alpha);
        RbDistance::distance(distanceOutput, cache, distanceInput);
        if (distanceOutput.distance <= 0.0) {
            alpha = 1.0;
            break;
        }
        fcn.initialize(cache, distanceInput.proxyA, xfA, distanceInput.proxyB, xfB);
        const double separation = fcn.evaluate(xfA, xfB);
        if (separation <= 0.0) {
            alpha = 1.0;
            break;
        }
        // With radius 0.01 and tolerance 0.005, a separation of 1 gives target 0.0075, and one of
        // 0.008 gives 0.003.
        if (iter == 0) {
            // The target separation is set once, from the first separation.
            target = separation > radius ? RbMath::max(radius - tolerance, 0.75 * radius)
                                         : RbMath::max(separation - tolerance, 0.02 * radius);
        }
        if (separation - target < 0.5 * tolerance) {
            if (iter == 0)
                alpha = 1.0;
            break;
        }

        // Root search for separation == target on [alpha, 1], alternating bisection and secant.
        double newAlpha = alpha;
        {
            double x1 = alpha, x2 = 1.0;
            double f1 = separation;
            // xfA and xfB alias distanceInput's transforms, so the search overwrites them; the top
            // of the loop sets them again.
            sweepA.getTransform(xfA, x2);
            sweepB.getTransform(xfB, x2);
            double f2 = fcn.evaluate(xfA, xfB);
            // Still at or beyond the target at the end of the sweep: this break leaves the outer
            // loop with 1.
            if (f2 >= target) {
                alpha = 1.0;
                break;
            }
            int rootIterCount = 0;
            for (;;) {
                // Even counts bisect, odd ones take the secant; f1 and f2 bracket the target,
                // which keeps the divisor nonzero.
                const double x =
                    (rootIterCount & 1) != 0 ? x1 + (target - f1) * (x2 - x1) / (f2 - f1) : 0.5 * (x1 + x2);
                sweepA.getTransform(xfA, x);
                sweepB.getTransform(xfB, x);
                const double f = fcn.evaluate(xfA, xfB);
                if (RbMath::abs(f - target) < 0.025 * tolerance) {
                    newAlpha = x;
                    break;
                }
                if (f > target) {
                    x1 = x;
                    f1 = f;
                } else {
                    x2 = x;
                    f2 = f;
                }
                ++rootIterCount;
                ++rb_toiRootIters;
                // Giving up here leaves newAlpha equal to alpha, so time does not advance.
                if (rootIterCount == 50)
                    break;
            }
            if (rootIterCount > rb_toiMaxRootIters)
                rb_toiMaxRootIters = rootIterCount;
        }
        if (newAlpha < alpha)
            break;
        alpha = newAlpha;
        ++iter;
        ++rb_toiIters;
        if (iter == k_maxIterations)
            break;
    }
    if (iter > rb_toiMaxIters)
        rb_toiMaxIters = iter;
    return alpha;
}

} // namespace kestrum::physics
