// An autotile layout: which corner pieces each of the 256 neighbour combinations shows, with the combinations
// that share pieces folded into one variant. Lifetime: owned by the game model; tiles share it.
#pragma once

#include "kestrum/models/scene/Corners.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

class AutotileFormat : public rt::Object {
public:
    AutotileFormat() = default;
    /// `corners` holds one entry per flags value 0..255 (missing or null entries fold into one blank variant);
    /// entries that are the same object become one variant, numbered in order of first appearance.
    AutotileFormat(std::string name, int32_t id, int32_t tilesAcross, int32_t tilesDown,
                   const std::vector<CornersPtr>& corners);

    int32_t autotileArrayLength = 0;   ///< Number of distinct variants.
    int32_t defaultAnimationIndex = 0; ///< The variant of flags 255.
    std::string name;
    int32_t id = 0;
    int32_t tilesAcross = 0;             ///< Source sheet width of one frame, in cells.
    int32_t tilesDown = 0;               ///< Source sheet height, in cells.
    std::vector<int32_t> animIndex;      ///< Variant index per flags value 0..255.
    std::vector<CornersPtr> animCorners; ///< Corners per variant (null for a blank variant).
};

} // namespace kestrum
