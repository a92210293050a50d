// One tile of a tileset: collision shape, metadata, place in the sheet and, for an animated tile, its frames
// stepped by the engine; an autotile also holds one variant tile per distinct corner combination.
// Lifetime: owned by its tileset (variants by their autotile); tile layers refer to it by raw pointer.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class AutotileFormat;
class Tileset;

class Tile : public rt::Object {
public:
    /// Builds the tile (and an autotile's variants); loads its images when the parent's atlas is active.
    Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex, std::vector<int32_t> durations,
         std::shared_ptr<AutotileFormat> autotileFormat, std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet,
         Tileset* parent);

    /// Advances the animation by `elapsedTime` ms (whole ms count); at most one frame per call. Nothing for a
    /// tile with fewer than two frames or while the engine is paused.
    void update(double elapsedTime);
    /// The current frame's rectangle in the tile's own frame strip, in scaled pixels.
    display::Rectangle getSource(int tileWidth, int tileHeight) const;
    /// Loads the tile's own images: the frame strip of an animated tile, the variant strips of an autotile.
    void loadGraphics();
    /// Takes `image` as the frame strip and cuts one display rectangle per frame; nothing for null.
    void loadAnimationPixels(display::BitmapDataPtr image);
    /// Drops the tile's images and those of its variants.
    void unloadGraphics();
    /// One frame strip per variant of `format`, composed from the source sheet `image`.
    std::vector<display::BitmapDataPtr> createAutotileAnimations(const display::BitmapData& image,
                                                                 const AutotileFormat& format) const;
    /// Places the shared `dummyRect` on the quarter piece `point` of a frame starting at `xOffset`.
    static display::Rectangle& sourceRect(const display::Point& point, int xOffset);

    int32_t tileID;
    int32_t collisionID; ///< Negative: no collision.
    std::string metadata;
    int32_t frameIndex; ///< Cell in the sheet, counted row by row.
    Tileset* parent;
    std::shared_ptr<AutotileFormat> autotileFormat;               ///< Null without autotiling.
    std::vector<std::unique_ptr<Tile>> autotiles;                 ///< An autotile's variants; empty otherwise.
    std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet; ///< Stored only.
    display::BitmapDataPtr pixels;                                ///< The tile's own frame strip, or null.
    std::vector<int32_t> durations;                               ///< Milliseconds per frame, multiples of 10.
    int32_t currFrame = 0;
    int32_t currTime = 0;
    bool updateSource = false; ///< The frame changed; the tile layer refreshes and clears it.
    display::TilesetPtr data;  ///< One rectangle per frame over `pixels`, or null.

    static display::Rectangle dummyRect;
};

} // namespace kestrum
