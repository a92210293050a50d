/*
 * Draws hard-edged pixel art on a cairo ARGB32 image. Shapes are reduced to single calls of pixel,
 * which clips and blends straight into the surface memory, while blit goes through the cairo
 * context. The two routes share one surface, so direct access is preceded by a flush and direct
 * writes are followed by a dirty mark. Stored colours are premultiplied; at converts them back,
 * whereas mirrored and enlarged copy the raw words into a new canvas.
 */
#include "PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace artgen {

// The context is made from surface_, so surface_ must stay declared before cr_ in the class:
// members are initialised in declaration order.
PixelCanvas::PixelCanvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_))
{
    // Cairo hands back an inert surface without pixels for a size it cannot make (negative, past 32767 pixels a
    // side, or more than memory holds); painting on it would write through a null pointer.
    if (const cairo_status_t status = cairo_surface_status(surface_); status != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run for an object whose constructor throws, so both handles are
        // released here.
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                                 " image: " + cairo_status_to_string(status));
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

PixelCanvas::~PixelCanvas()
{
    // Both handles are null after the canvas has been moved from.
    if (cr_)
        cairo_destroy(cr_);
    if (surface_)
        cairo_surface_destroy(surface_);
}

// The source keeps its width and height but loses its surface, so afterwards it may only be
// destroyed or assigned to.
PixelCanvas::PixelCanvas(PixelCanvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr))
{
}

PixelCanvas& PixelCanvas::operator=(PixelCanvas&& other) noexcept
{
    // Swapping hands the old surface to other, whose destructor releases it.
    if (this != &other) {
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(surface_, other.surface_);
        std::swap(cr_, other.cr_);
    }
    return *this;
}

void PixelCanvas::pixel(int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.alpha == 0)
        return;
    // Flush before touching the memory so pending cairo drawing is in it; the dirty mark at the
    // end tells cairo to drop anything it cached of the old pixels.
    cairo_surface_flush(surface_);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            y * cairo_image_surface_get_stride(surface_));
    // Cairo stores premultiplied alpha; blend "over" what is there so translucent colours mix.
    const uint32_t a = c.alpha;
    const uint32_t r = ((c.rgb >> 16) & 0xFF) * a / 255;
    const uint32_t g = ((c.rgb >> 8) & 0xFF) * a / 255;
    const uint32_t b = (c.rgb & 0xFF) * a / 255;
    const uint32_t dst = row[x];
    // Worked example: white at alpha 128 over opaque white gives 128 + 255 * 127 / 255 = 255 in
    // each channel. Over an empty pixel the result is just the premultiplied colour. Division
    // truncates, so repeated translucent blends may lose a level.
    const uint32_t inv = 255 - a;
    const uint32_t oa = a + ((dst >> 24) & 0xFF) * inv / 255;
    const uint32_t orr = r + ((dst >> 16) & 0xFF) * inv / 255;
    const uint32_t og = g + ((dst >> 8) & 0xFF) * inv / 255;
    const uint32_t ob = b + (dst & 0xFF) * inv / 255;
    row[x] = (oa << 24) | (orr << 16) | (og << 8) | ob;
    cairo_surface_mark_dirty(surface_);
}

uint32_t PixelCanvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    cairo_surface_flush(surface_);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                        y * cairo_image_surface_get_stride(surface_));
    const uint32_t p = row[x];
    const uint32_t a = p >> 24;
    // An empty pixel has no colour to recover, and the divisions below need a nonzero alpha.
    if (a == 0)
        return 0;
    // Undoes the premultiplication: a stored 200 at alpha 200 reads back as 255. The clamp keeps a
    // channel from spilling into its neighbour when packed.
    const uint32_t r = std::min(255u, ((p >> 16) & 0xFF) * 255 / a);
    const uint32_t g = std::min(255u, ((p >> 8) & 0xFF) * 255 / a);
    const uint32_t b = std::min(255u, (p & 0xFF) * 255 / a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void PixelCanvas::rect(int x, int y, int w, int h, Rgb c)
{
    // A width or height of zero or less draws nothing, and pixel clips whatever lies outside the
    // canvas.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            pixel(i, j, c);
}

void PixelCanvas::disc(double cx, double cy, double r, Rgb c)
{
    ellipse(cx, cy, r, r, c);
}

void PixelCanvas::ellipse(double cx, double cy, double rx, double ry, Rgb c)
{
    if (rx <= 0 || ry <= 0)
        return;
    // The box is rounded outwards so no candidate is missed; the test on pixel centres decides. A
    // radius of 1 around (1, 1) scans columns and rows 0 to 2 and fills the 2 x 2 block at 0 and
    // 1, whose centres are 0.5 away on each axis.
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                pixel(x, y, c);
        }
}

void PixelCanvas::line(int x0, int y0, int x1, int y1, Rgb c)
{
    // dy is held negative, so err balances the two axes and one loop serves every slope and
    // direction. From (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1),
    // (3, 1). Both ends are drawn, and equal ends give one pixel.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        pixel(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PixelCanvas::thickLine(double x0, double y0, double x1, double y1, double r, Rgb c)
{
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Stamps lie at most half a pixel apart, so the stroke has no gaps: a length of 4 gives 8
    // steps and 9 stamps. The minimum of 1 keeps a zero-length segment from dividing by zero
    // below.
    const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
    // Stamping translucent discs would darken the overlaps, so stamp into a mask first.
    PixelCanvas mask(width_, height_);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        mask.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, rgb(0xFFFFFF));
    }
    // Only the stroke's surroundings are copied from the mask, with a pixel to spare and clamped
    // to the canvas. Each pixel is blended once, whatever the number of stamps that covered it.
    const int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - r - 1));
    const int bx1 = std::min(width_ - 1, static_cast<int>(std::max(x0, x1) + r + 1));
    const int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - r - 1));
    const int by1 = std::min(height_ - 1, static_cast<int>(std::max(y0, y1) + r + 1));
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x)
            if (mask.at(x, y))
                pixel(x, y, c);
}

void PixelCanvas::outline(Rgb c)
{
    // The shape is recorded before drawing starts; testing the live canvas would count fresh
    // outline pixels as solid and let the outline spread. Any alpha above 0 counts as solid.
    std::vector<char> solid(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            solid[y * width_ + x] = (at(x, y) >> 24) > 0;
    // Positions outside the canvas count as empty, so a shape touching the edge gets no outline
    // there; callers leave a margin for it.
    auto isSolid = [&](int x, int y) { return x >= 0 && y >= 0 && x < width_ && y < height_ && solid[y * width_ + x]; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!isSolid(x, y) && (isSolid(x - 1, y) || isSolid(x + 1, y) || isSolid(x, y - 1) || isSolid(x, y + 1)))
                pixel(x, y, c);
}

void PixelCanvas::blit(const PixelCanvas& src, int x, int y)
{
    // Painting through the context means its current transform, clip and operator apply to the
    // copy.
    cairo_set_source_surface(cr_, src.surface_, x, y);
    cairo_paint(cr_);
    cairo_surface_flush(surface_);
}

PixelCanvas PixelCanvas::mirrored() const
{
    PixelCanvas out(width_, height_);
    cairo_surface_flush(surface_);
    // One stride serves both images because they have the same width and format.
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(out.surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src + y * stride);
        auto* d = reinterpret_cast<uint32_t*>(dst + y * stride);
        // Whole premultiplied words are copied, so translucent pixels keep their exact values. In
        // a 12-pixel row, column 0 takes column 11.
        for (int x = 0; x < width_; ++x)
            d[x] = s[width_ - 1 - x];
    }
    cairo_surface_mark_dirty(out.surface_);
    return out;
}

PixelCanvas PixelCanvas::enlarged(int factor) const
{
    PixelCanvas out(width_ * factor, height_ * factor);
    cairo_surface_flush(surface_);
    const int ss = cairo_image_surface_get_stride(surface_);
    const int ds = cairo_image_surface_get_stride(out.surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(out.surface_);
    for (int y = 0; y < out.height_; ++y) {
        // Integer division repeats each source pixel factor times both ways: at factor 4, output
        // columns 0 to 3 read source column 0.
        const auto* s = reinterpret_cast<const uint32_t*>(src + (y / factor) * ss);
        auto* d = reinterpret_cast<uint32_t*>(dst + y * ds);
        for (int x = 0; x < out.width_; ++x)
            d[x] = s[x / factor];
    }
    cairo_surface_mark_dirty(out.surface_);
    return out;
}

PixelCanvas PixelCanvas::clone() const
{
    PixelCanvas out(width_, height_);
    // Blending onto a fully transparent canvas reproduces the source unchanged.
    out.blit(*this, 0, 0);
    return out;
}

bool PixelCanvas::savePng(const std::string& path, std::string& error) const
{
    // Written beside the target and renamed over it, so a failed run never leaves half a PNG behind.
    const std::string temp = path + ".tmp";
    const cairo_status_t status = cairo_surface_write_to_png(surface_, temp.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(temp.c_str());
        error = "Could not write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "Could not write " + path;
        return false;
    }
    return true;
}

} // namespace artgen
