/*
 * Stores tile rectangles in a list whose positions are the ids, so adding more never changes an
 * existing id.
 */
#include "platform/display/Tileset.h"

namespace kestrum::display {

Tileset::Tileset(BitmapDataPtr bitmapData, std::vector<Rectangle> rects)
    : bitmapData_(std::move(bitmapData)), rects_(std::move(rects))
{
}

int Tileset::addRect(const Rectangle& rect)
{
    rects_.push_back(rect);
    return numRects() - 1;
}

// Use the pointer before the next addRect(), which may move the list's storage.
const Rectangle* Tileset::getRect(int id) const
{
    return hasRect(id) ? &rects_[static_cast<size_t>(id)] : nullptr;
}

} // namespace kestrum::display
