/*
 * Draws a tree of tiles depth first in list order, so later tiles cover earlier ones.
 * renderContent() narrows the clip to the map's box once, then renderGroup() walks the groups,
 * passing down the combined matrix, alpha and tileset while the clip stays the same.
 */
#include "platform/display/Tilemap.h"

#include "platform/display/PixelInt.h"
#include "platform/display/RenderSession.h"

#include <algorithm>
#include <cmath>

namespace kestrum::display {

Tilemap::Tilemap(int width, int height, TilesetPtr tileset, bool smoothing)
    : mapWidth_(width), mapHeight_(height), tileset_(std::move(tileset)), smoothing_(smoothing)
{
}

Tilemap::~Tilemap() = default;

void Tilemap::renderContent(RenderSession& session, const RenderState& state)
{
    if (root_.numTiles() == 0 || mapWidth_ <= 0 || mapHeight_ <= 0) {
        return;
    }
    RenderState clipped = state;
    const Rectangle box = state.matrix.transformRect({0, 0, mapWidth_, mapHeight_});
    // Edges held within a range no target reaches: a huge map's sides neither overflow nor wrap.
    const int l = pixelInt(std::round(box.x));
    const int t = pixelInt(std::round(box.y));
    // Edges are rounded, not the size, so two maps that meet at 10.6 both use 11 and leave no gap.
    const int r = pixelInt(std::round(box.right()));
    const int b = pixelInt(std::round(box.bottom()));
    gl::ClipRect clip{l, t, r - l, b - t};
    if (state.clip) {
        // The overlap of both clips: 80 to 150 within 0 to 100 leaves 80 to 100. Boxes that do not
        // meet would give a negative size, held at 0 so that the test below skips drawing.
        const int cl = std::max(clip.x, state.clip->x);
        const int ct = std::max(clip.y, state.clip->y);
        const int cr = std::min(clip.x + clip.width, state.clip->x + state.clip->width);
        const int cb = std::min(clip.y + clip.height, state.clip->y + state.clip->height);
        clip = {cl, ct, std::max(0, cr - cl), std::max(0, cb - ct)};
    }
    if (clip.width <= 0 || clip.height <= 0) {
        return;
    }
    clipped.clip = clip;
    renderGroup(session, root_, clipped, tileset_);
}

void Tilemap::renderGroup(RenderSession& session, const TileContainer& group, const RenderState& state,
                          const TilesetPtr& inherited)
{
    // One state reused for every tile: only the matrix and the alpha change from tile to tile.
    RenderState tileState = state;
    for (int i = 0; i < group.numTiles(); ++i) {
        const Tile* tile = group.getTileAt(i);
        if (!tile->visible() || tile->alpha() <= 0.0) {
            continue;
        }
        // The tile's own transform applies first, then that of the group around it.
        tileState.matrix = tile->matrix().then(state.matrix);
        const double a = std::clamp(tile->alpha(), 0.0, 1.0);
        if (state.colorMatrix) {
            // The colour matrix's alpha row scales with the tile's alpha.
            tileState.colorMatrix = state.colorMatrix;
            for (size_t k = 15; k < 20; ++k) {
                (*tileState.colorMatrix)[k] *= static_cast<float>(a);
            }
        } else {
            tileState.color.alphaMultiplier = state.color.alphaMultiplier * a;
        }
        // A tile's own tileset wins, and for a group it also becomes the default for the tiles
        // inside.
        const TilesetPtr& set = tile->tileset() ? tile->tileset() : inherited;
        if (const TileContainer* sub = tile->asContainer()) {
            renderGroup(session, *sub, tileState, set);
            continue;
        }
        if (!set || !set->bitmapData()) {
            continue;
        }
        const Rectangle* rect = set->getRect(tile->id());
        // An unknown id has no rectangle, so the tile is skipped without asking for a texture.
        gl::Texture* texture = rect ? set->bitmapData()->texture() : nullptr;
        if (!texture) {
            continue;
        }
        session.drawTexture(*texture, *rect, {0, 0, rect->width, rect->height}, tileState, smoothing_);
    }
}

} // namespace kestrum::display
