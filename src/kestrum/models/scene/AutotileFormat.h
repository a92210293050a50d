// An autotile layout that tilesets name: its grid and, per autotile flag, the corners of the piece shown.
// Lifetime: owned by the game model; tiles share it.
#pragma once

#include "kestrum/models/scene/Corners.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum {

class AutotileFormat {
public:
    AutotileFormat(std::string name, int32_t ID, int32_t tilesAcross, int32_t tilesDown,
                   std::vector<std::optional<Corners>> animCorners)
        : name(std::move(name)), ID(ID), tilesAcross(tilesAcross), tilesDown(tilesDown),
          animCorners(std::move(animCorners))
    {
    }

    std::string name;
    int32_t ID;
    int32_t tilesAcross;
    int32_t tilesDown;
    /// Indexed by autotile flag index; empty where the flag names no corners.
    std::vector<std::optional<Corners>> animCorners;
};

} // namespace kestrum
