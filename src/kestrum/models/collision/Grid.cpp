#include "kestrum/models/collision/Grid.h"

#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

const Mask::TestTable gridTests = {
    [](Mask& self, Mask& other) { return self.collideMask(other); },
    [](Mask& self, Mask& other) { return static_cast<Grid&>(self).collideHitbox(static_cast<Hitbox&>(other)); },
    nullptr, // two grids never collide
    [](Mask& self, Mask& other) { return static_cast<Grid&>(self).collidePixelmask(other); },
    [](Mask& self, Mask& other) { return self.collideMasklist(other); },
};

/// The cell of a pixel coordinate. Rounded down, so that a box left of or above the grid reaches no cell.
/// Coordinates beyond the integer range give the cells at its ends, and NaN the lowest one: none of them lies
/// in the grid, and a box that starts there ends before column 0.
int32_t cellOf(double pixels, double cellSize)
{
    const double cell = std::floor(pixels / cellSize);
    return std::isnan(cell) ? INT32_MIN : truncateToInt32(cell);
}

} // namespace

Grid::Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x, int32_t y)
{
    kind_ = MaskKind::Grid;
    _class = "com.kestrum.models.collision.Grid";
    _check = &gridTests;
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0) {
        throw rt::TextError("Illegal Grid, sizes cannot be 0.");
    }
    // A negative size would make a negative number of rows.
    if (width < 0 || height < 0 || tileWidth < 0 || tileHeight < 0) {
        throw rt::TextError("Illegal Grid, sizes cannot be negative.");
    }
    columns = width / tileWidth;
    rows = height / tileHeight;
    _tile = display::Rectangle(0, 0, tileWidth, tileHeight);
    _width = width;
    _height = height;
    _x = x;
    _y = y;
    groupID = GameModel::TERRAIN_ID;
    data.assign(static_cast<size_t>(rows), {});
}

bool Grid::toCell(int32_t& column, int32_t& row) const
{
    // Pixel positions become cells before the limits are checked, so that every pixel of the grid reaches
    // its cell.
    if (usePositions) {
        column = cellOf(column, _tile.width);
        row = cellOf(row, _tile.height);
    }
    return column >= 0 && column <= columns - 1 && row >= 0 && row <= rows - 1;
}

bool Grid::cellAt(int32_t column, int32_t row) const
{
    if (column < 0 || column > columns - 1 || row < 0 || row > rows - 1) {
        return false;
    }
    const auto& cells = data[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() && cells[static_cast<size_t>(column)];
}

void Grid::setCell(int32_t column, int32_t row, bool solid)
{
    if (column < 0 || column > columns - 1 || row < 0 || row > rows - 1) {
        return;
    }
    auto& cells = data[static_cast<size_t>(row)];
    if (cells.size() < static_cast<size_t>(column) + 1) {
        cells.resize(static_cast<size_t>(column) + 1, false);
    }
    cells[static_cast<size_t>(column)] = solid;
}

bool Grid::getTile(int32_t column, int32_t row) const
{
    toCell(column, row);
    return cellAt(column, row);
}

void Grid::setTile(int32_t column, int32_t row, bool solid)
{
    toCell(column, row);
    setCell(column, row, solid);
}

void Grid::setRect(int32_t column, int32_t row, int32_t width, int32_t height, bool solid)
{
    if (usePositions) {
        column = cellOf(column, _tile.width);
        row = cellOf(row, _tile.height);
        width = static_cast<int32_t>(width / _tile.width);
        height = static_cast<int32_t>(height / _tile.height);
    }
    // Set as cells: converting them a second time would shrink the rectangle towards the corner. Only the part
    // over the grid is visited; the ends are taken in 64 bits so that a rectangle reaching past the integer
    // range neither wraps nor runs through cells that do not exist.
    const int64_t lastRow = std::min<int64_t>(int64_t(row) + height, rows) - 1;
    const int64_t lastColumn = std::min<int64_t>(int64_t(column) + width, columns) - 1;
    for (int64_t y = std::max(row, 0); y <= lastRow; ++y) {
        for (int64_t x = std::max(column, 0); x <= lastColumn; ++x) {
            setCell(static_cast<int32_t>(x), static_cast<int32_t>(y), solid);
        }
    }
}

bool Grid::checkTile(int32_t column, int32_t row) const
{
    return toCell(column, row);
}

bool Grid::anySolid(int32_t c0, int32_t r0, int32_t c1, int32_t r1, bool record)
{
    // Cells outside the grid are empty: only the part of the box over the grid is visited.
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, columns - 1);
    r1 = std::min(r1, rows - 1);
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            if (cellAt(c, r)) {
                if (record) {
                    lastBounds = display::Rectangle(c * _tile.width, r * _tile.height, _tile.width, _tile.height);
                }
                return true;
            }
        }
    }
    return false;
}

bool Grid::collideHitbox(Hitbox& other)
{
    const Actor& o = other.requireParent();
    const double x = other._x + o.colX;
    const double y = other._y + o.colY;
    const int32_t lastColumn = cellOf(other._width + x - 1, _tile.width);
    const int32_t lastRow = cellOf(other._height + y - 1, _tile.height);
    if (!anySolid(cellOf(x, _tile.width), cellOf(y, _tile.height), lastColumn, lastRow, true)) {
        return false;
    }
    other.lastColID = groupID;
    return true;
}

bool Grid::collideMask(Mask& other)
{
    const Actor& self = requireParent();
    const Actor& o = other.requireParent();
    const double x = o.colX - self.colX;
    const double y = o.colY - self.colY;
    const int32_t lastColumn = cellOf(o.cacheWidth + x - 1, _tile.width);
    const int32_t lastRow = cellOf(o.cacheHeight + y - 1, _tile.height);
    return anySolid(cellOf(x, _tile.width), cellOf(y, _tile.height), lastColumn, lastRow, false);
}

bool Grid::collidePixelmask(Mask& /*other*/)
{
    // Once per grid: the test runs for every candidate in every move step.
    if (!pixelmaskTraced_) {
        pixelmaskTraced_ = true;
        rt::trace("Pixelmasks will not work in targets other than flash due to hittest not being implemented in "
                  "the display kit.");
    }
    return false;
}

void Grid::squareProjection(const display::Point& axis, display::Point& point)
{
    if (axis.y > axis.x) {
        point.x = axis.x;
        point.y = axis.y;
    } else {
        point.x = axis.y;
        point.y = axis.x;
    }
}

} // namespace kestrum
