/*
 * Works in two passes over the images. The first scales a copy of each picture into a cell and
 * places the cells on shelves from left to right; only then is the height known, so the sheet can
 * be created. The second pass paints frame, backdrop, picture and label for each cell.
 */
#include "ContactSheet.h"

#include "Palette.h"

#include <algorithm>

namespace artgen {

namespace {

// Nearest-neighbour reduction by a whole factor.
PixelCanvas reduced(const PixelCanvas& src, int factor)
{
    PixelCanvas out(std::max(1, src.width() / factor), std::max(1, src.height() / factor));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // The top byte of a canvas value is its alpha, so transparency survives the reduction.
            const uint32_t p = src.at(x * factor, y * factor);
            out.pixel(x, y, Rgb{p & 0xFFFFFF, static_cast<uint8_t>(p >> 24)});
        }
    return out;
}

} // namespace

PixelCanvas ContactSheet::compose(const std::vector<GeneratedImage>& images, GlyphRasterizer& text, int width)
{
    constexpr int kLabel = 14, kGap = 10, kTarget = 160, kMax = 1300;
    struct Cell {
        PixelCanvas image;
        std::string label;
        int x = 0, y = 0;
    };
    std::vector<Cell> cells;
    for (const auto& img : images) {
        // Enlarge by height, so strips of frames read as well as single pictures, as far as the width allows.
        const int w = img.image.width(), h = img.image.height();
        // A 40 pixel high image gets 160 / 40 = 4; one higher than 160 gets 0 and is not enlarged.
        int up = std::min(4, kTarget / std::max(1, h));
        while (up > 1 && w * up > width - 2 * kGap)
            --up;
        PixelCanvas shown(1, 1);
        // Rounding the factor up keeps the result within kMax: a side of 1301 gives 2600 / 1300 =
        // 2, hence 650.
        if (std::max(w, h) > kMax)
            shown = reduced(img.image, (std::max(w, h) + kMax - 1) / kMax);
        else if (up > 1)
            shown = img.image.enlarged(up);
        else
            shown = img.image.clone();
        const auto slash = img.path.find_last_of('/');
        // Without a slash, npos + 1 wraps to 0 and the whole path becomes the label.
        cells.push_back({std::move(shown), img.path.substr(slash + 1)});
    }
    int x = kGap, y = kGap, shelf = 0;
    for (auto& c : cells) {
        const int w = std::max(c.image.width(), text.textWidth(c.label, 11));
        // The second test keeps a cell wider than the sheet from leaving an empty shelf above
        // itself.
        if (x + w + kGap > width && x > kGap) {
            x = kGap;
            y += shelf + kLabel + kGap;
            shelf = 0;
        }
        c.x = x;
        c.y = y;
        x += w + kGap;
        shelf = std::max(shelf, c.image.height());
    }
    const int height = y + shelf + kLabel + kGap;
    PixelCanvas sheet(width, height);
    // A two-tone checkerboard shows which pixels are transparent.
    for (int j = 0; j < height; j += 8)
        for (int i = 0; i < width; i += 8)
            sheet.rect(i, j, 8, 8, rgb(((i + j) / 8) % 2 ? 0x2A2A33 : 0x33333D));
    for (auto& c : cells) {
        // The frame is one pixel larger on each side, so the backdrop painted next leaves just its
        // rim visible.
        sheet.rect(c.x - 1, c.y - 1, c.image.width() + 2, c.image.height() + 2, rgb(0x55556A));
        sheet.rect(c.x, c.y, c.image.width(), c.image.height(), rgb(((c.x / 8) % 2) ? 0x30303A : 0x26262E));
        sheet.blit(c.image, c.x, c.y);
        text.drawText(sheet, c.label, c.x, c.y + c.image.height() + 3, 11, rgb(palette::mist));
    }
    return sheet;
}

} // namespace artgen
