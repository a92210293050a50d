// The neighbour flags of autotiles: one bit per neighbour cell that does not hold the same tile.
// Lifetime: constants only.
#pragma once

namespace kestrum {

class Autotile {
public:
    static constexpr int NO_AUTOTILE_DATA = 0;
    static constexpr int CORNER_TL = 1;
    static constexpr int CORNER_TR = 2;
    static constexpr int CORNER_BR = 4;
    static constexpr int CORNER_BL = 8;
    static constexpr int SIDE_L = 16;
    static constexpr int SIDE_T = 32;
    static constexpr int SIDE_R = 64;
    static constexpr int SIDE_B = 128;
};

} // namespace kestrum
