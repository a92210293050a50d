/*
 * Builds two checks on what the concrete shapes supply: a finiteness test that runs computeAABB
 * and computeMass and inspects their results, and an overlap test that turns both shapes into
 * proxies and asks for their distance.
 */
#include "physics/shapes/RbShape.h"

#include "physics/collision/RbDistance.h"
#include "physics/common/RbMath.h"

namespace kestrum::physics {

bool RbShape::isFinite() const
{
    RbTransform identity;
    identity.setIdentity();
    RbAABB box;
    computeAABB(box, identity);
    RbMassData md;
    computeMass(md, 1.0);
    // The extent is tested as well, because two finite bounds can still overflow when subtracted:
    // 1e308 - (-1e308) is infinite.
    return box.lowerBound.isValid() && box.upperBound.isValid() && (box.upperBound - box.lowerBound).isValid() &&
           RbMath::isValid(md.mass) && RbMath::isValid(md.I) && md.center.isValid() && RbMath::isValid(m_radius);
}

bool RbShape::testOverlap(const RbShape& shape1, const RbTransform& transform1, const RbShape& shape2,
                          const RbTransform& transform2)
{
    RbDistanceInput input;
    input.proxyA.set(shape1);
    input.proxyB.set(shape2);
    input.transformA = transform1;
    input.transformB = transform2;
    input.useRadii = true;
    RbSimplexCache cache; // a fresh, unused cache: no warm start between unrelated pairs
    RbDistanceOutput output;
    RbDistance::distance(output, cache, input);
    return output.distance < 2.2250738585072014e-307; // ten times the smallest normal double
}

} // namespace kestrum::physics
