// Warm-start record of the distance routine: the vertex pairs of the last simplex. A plain value.
#pragma once

namespace kestrum::physics {

struct RbSimplexCache {
    double metric = 0.0; ///< length or signed area of the cached simplex
    int count = 0;       ///< cached vertex pairs, 0 to 3
    int indexA[3] = {0, 0, 0};
    int indexB[3] = {0, 0, 0};
    /// When true the distance routine starts from, and writes back, the cached vertices.
    bool useCache = false;
};

} // namespace kestrum::physics
