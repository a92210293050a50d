// A sheet bitmap and the rectangles of its tiles, numbered in the order they were added.
// Lifetime: shared by the tile maps and tiles that draw from it; it shares its BitmapData.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <memory>
#include <vector>

namespace kestrum::display {

class Tileset {
public:
    explicit Tileset(BitmapDataPtr bitmapData, std::vector<Rectangle> rects = {});

    /// Adds a tile rectangle (sheet pixels) and returns its id (0, 1, 2, ...).
    int addRect(const Rectangle& rect);
    /// The rectangle of tile `id`, or null for an unknown id.
    const Rectangle* getRect(int id) const;
    int numRects() const { return static_cast<int>(rects_.size()); }
    /// Whether `id` names a tile.
    bool hasRect(int id) const { return id >= 0 && id < numRects(); }

    const BitmapDataPtr& bitmapData() const { return bitmapData_; }
    void setBitmapData(BitmapDataPtr data) { bitmapData_ = std::move(data); }

private:
    BitmapDataPtr bitmapData_;
    std::vector<Rectangle> rects_;
};

using TilesetPtr = std::shared_ptr<Tileset>;

} // namespace kestrum::display
