// One-dimensional separation of two proxies along an axis fixed from their closest features.
// Refers to the proxies given to initialize, which must outlive its use.
#pragma once

#include "physics/collision/RbDistanceProxy.h"
#include "physics/collision/RbSimplexCache.h"
#include "physics/common/RbTransform.h"

namespace kestrum::physics {

class RbSeparationFunction {
public:
    static constexpr int e_points = 1;
    static constexpr int e_faceA = 2;
    static constexpr int e_faceB = 4;

    /// Sets up the axis from the cache's closest features (1 or 2 vertex pairs, else
    /// "Assertion Failed").
    void initialize(const RbSimplexCache& cache, const RbDistanceProxy& proxyA, const RbTransform& transformA,
                    const RbDistanceProxy& proxyB, const RbTransform& transformB);
    /// Separation along the axis at these transforms.
    [[nodiscard]] double evaluate(const RbTransform& transformA, const RbTransform& transformB) const;

    const RbDistanceProxy* m_proxyA = nullptr;
    const RbDistanceProxy* m_proxyB = nullptr;
    int m_type = 0;
    RbVec2 m_localPoint; ///< reference point on the face (face types), local to the face's shape
    RbVec2 m_axis;       ///< unit axis: world for e_points, local to the face's shape otherwise
};

} // namespace kestrum::physics
