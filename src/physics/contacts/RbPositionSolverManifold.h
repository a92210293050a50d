// A constraint's world normal, points and separations from the bodies' current transforms (the
// contact solver's position pass computes the same from its own copies of the poses). A plain value.
#pragma once

#include "physics/common/RbSettings.h"
#include "physics/common/RbVec2.h"

namespace kestrum::physics {

struct RbContactConstraint;
struct RbTransform;

struct RbPositionSolverManifold {
    RbVec2 m_normal; ///< from A to B
    RbVec2 m_points[RbSettings::rb_maxManifoldPoints];
    double m_separations[RbSettings::rb_maxManifoldPoints] = {};

    /// Fills the record from the constraint's bodies as they stand now.
    void initialize(const RbContactConstraint& cc);
    /// The same with the bodies placed by xfA and xfB.
    void initialize(const RbContactConstraint& cc, const RbTransform& xfA, const RbTransform& xfB);
};

} // namespace kestrum::physics
