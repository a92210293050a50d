/*
 * Folds the 256 corner entries into variants: one pass numbers them, a second fills the corners of
 * each number.
 */
#include "kestrum/models/scene/AutotileFormat.h"

#include <map>

namespace kestrum {

AutotileFormat::AutotileFormat(std::string name, int32_t id, int32_t tilesAcross, int32_t tilesDown,
                               const std::vector<CornersPtr>& corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown)
{
    // Variants are told apart by object identity: two equal-looking corner records stay two variants.
    std::map<const Corners*, int32_t> seen;
    int32_t count = 0;
    animIndex.resize(256);
    for (size_t i = 0; i < 256; ++i) {
        const Corners* c = i < corners.size() ? corners[i].get() : nullptr;
        // Inserts `count` only for a new pointer: entries A, B, A get 0, 1, 0 and leave `count` at
        // 2.
        auto [it, added] = seen.try_emplace(c, count);
        if (added) {
            ++count;
        }
        animIndex[i] = it->second;
    }
    defaultAnimationIndex = animIndex[255];
    autotileArrayLength = count;
    animCorners.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < 256; ++i) {
        // Entries sharing a variant write the same pointer again, so the repeats change nothing.
        animCorners[static_cast<size_t>(animIndex[i])] = i < corners.size() ? corners[i] : nullptr;
    }
}

} // namespace kestrum
