/*
 * Each addLayer() call packs one layer into its own run-length block, and bytes() joins the blocks
 * in call order behind a table of their lengths. No block count is written, so a reader has to get
 * it from depth().
 */
#include "ScnWriter.h"

#include <algorithm>

namespace zrbc {

namespace {

void put32(std::vector<uint8_t>& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    out.insert(out.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
}

void put16(std::vector<uint8_t>& out, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    out.insert(out.end(), {uint8_t(u >> 8), uint8_t(u)});
}

} // namespace

void ScnWriter::addLayer(int32_t layerID, int32_t zOrder, const std::vector<TileCell>& cells)
{
    std::vector<uint8_t> block;
    // An empty cell list still yields a block, made of just these eight bytes.
    put32(block, layerID);
    put32(block, zOrder);
    // Equal neighbouring cells become one run; a run length is an int16, so long runs are split.
    size_t i = 0;
    while (i < cells.size()) {
        size_t j = i + 1;
        // The cap keeps j - i within int16_t: 40000 equal cells give runs of 32767 and 7233, eight
        // bytes each.
        while (j < cells.size() && cells[j] == cells[i] && j - i < 32767)
            ++j;
        put16(block, cells[i].variant);
        put16(block, cells[i].tileset);
        put16(block, cells[i].tile);
        put16(block, static_cast<int16_t>(j - i));
        i = j;
    }
    blocks_.push_back(std::move(block));
}

std::vector<uint8_t> ScnWriter::bytes() const
{
    std::vector<uint8_t> out;
    for (const auto& b : blocks_)
        put32(out, static_cast<int32_t>(b.size()));
    for (const auto& b : blocks_)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace zrbc
