/*
 * Scatters circle centres over a grid and grows all circles by one tweened radius. `start`
 * computes the grid, the centres and the final radius once; `draw` then repaints the circles each
 * frame, filled with a fresh capture of the scene when entering or with the colour when leaving.
 */
#include "kestrum/graphics/transitions/BubblesTransition.h"

#include "platform/display/Shape.h"
#include "platform/runtime/Random.h"

#include <cmath>

namespace kestrum {

BubblesTransition::BubblesTransition(const std::string& dir, double d, int count, int c)
    : Transition(d), color(c), numBubbles(count)
{
    direction = dir;
}

void BubblesTransition::start()
{
    active = true;
    display::Shape* rect = addShape();
    screenWidth = static_cast<int>(screenW());
    screenHeight = static_cast<int>(screenH());
    // Entering, the colour already covers the screen before the first `draw`.
    if (direction == IN) {
        rect->graphics().beginFill(static_cast<uint32_t>(color));
        rect->graphics().drawRect(0, 0, screenWidth, screenHeight);
        rect->graphics().endFill();
    }
    drawBitmap = std::make_shared<display::BitmapData>(screenWidth, screenHeight);

    // An empty screen or a count below the aspect ratio gives no grid; the divisions below stay finite.
    bubblePositions.clear();
    // Stays 0 when no grid can be made, which also makes the final radius 0.
    double cell = 0;
    if (screenWidth > 0 && screenHeight > 0 && numBubbles > 0) {
        const double aspect = static_cast<double>(screenWidth) / screenHeight;
        // Rows and columns follow the screen's shape so that cells are square. At 800 x 400 with
        // 50 bubbles the aspect is 2, giving sqrt(25) = 5 rows, 10 columns and 80-pixel cells.
        // Both counts round down, so there may be fewer bubbles than asked for.
        const int rows = static_cast<int>(std::sqrt(numBubbles / aspect));
        const int columns = static_cast<int>(rows * aspect);
        if (rows > 0) {
            cell = static_cast<double>(screenHeight) / rows;
            // Rounding down the columns can leave the grid narrower than the screen, making this
            // negative and the start offset positive, which centres the grid. At 500 x 400 with 50
            // bubbles, 7 columns of 66.67 give -33, so the first cell starts at 16.5.
            const int xOver = static_cast<int>(columns * cell - screenWidth);
            const int yOver = static_cast<int>(rows * cell - screenHeight);
            double cellY = -yOver * 0.5;
            for (int row = 0; row < rows; ++row) {
                double cellX = -xOver * 0.5;
                for (int col = 0; col < columns; ++col) {
                    const double px = cellX + std::floor(rt::Random::next() * (cell + 1));
                    const double py = cellY + std::floor(rt::Random::next() * (cell + 1));
                    bubblePositions.emplace_back(px, py);
                    cellX += cell;
                }
                cellY += cell;
            }
        }
    }
    beginRadius = 0;
    // A centre may land in a corner of its cell, so the radius must reach the full diagonal:
    // 80-pixel cells need 114.
    endRadius = std::ceil(std::hypot(cell, cell));
    radius = beginRadius;
    standardTween(*this, {{"radius", [this] { return radius; }, [this](double v) { radius = v; }, endRadius}});
}

void BubblesTransition::draw(display::Graphics*)
{
    display::Shape* rect = shape();
    if (!rect) {
        return;
    }
    display::Graphics& graphics = rect->graphics();
    graphics.clear();
    if (direction == IN) {
        captureScene(*drawBitmap);
        // The colour goes down first, so that the scene circles painted after it act as holes.
        graphics.beginFill(static_cast<uint32_t>(color));
        graphics.drawRect(0, 0, screenWidth, screenHeight);
        graphics.endFill();
        for (const display::Point& p : bubblePositions) {
            graphics.beginBitmapFill(drawBitmap);
            graphics.drawCircle(p.x, p.y, radius);
            graphics.endFill();
        }
    } else if (direction == OUT) {
        for (const display::Point& p : bubblePositions) {
            graphics.beginFill(static_cast<uint32_t>(color));
            graphics.drawCircle(p.x, p.y, radius);
            graphics.endFill();
        }
    }
}

void BubblesTransition::cleanup()
{
    removeShape();
}

} // namespace kestrum
