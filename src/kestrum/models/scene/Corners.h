// The four source pieces of one autotile variant, each a quarter-cell position in the tile's source sheet.
// Lifetime: shared by the formats that use it; equal variants share one object.
#pragma once

#include "platform/display/Point.h"
#include "platform/runtime/Object.h"

#include <memory>
#include <string>

namespace kestrum {

class Corners : public rt::Object {
public:
    Corners() = default;
    /// Stores the four pieces: top-left, top-right, bottom-left, bottom-right (in half cells).
    Corners(display::Point tl, display::Point tr, display::Point bl, display::Point br) : tl(tl), tr(tr), bl(bl), br(br)
    {
    }

    /// "TL: (x, y), TR: ..., BL: ..., BR: ..." with the kit's text form of each point.
    std::string toString() const override;

    display::Point tl, tr, bl, br;
};

using CornersPtr = std::shared_ptr<Corners>;

} // namespace kestrum
