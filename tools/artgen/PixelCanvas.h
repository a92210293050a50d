// PixelCanvas: an owned ARGB32 pixel surface for drawing pixel art at design size.
// Lifetime: owns its cairo surface; copies are deep (clone), moves transfer ownership.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

// A colour as 0xRRGGBB plus an alpha in 0..255.
struct Rgb {
    uint32_t rgb = 0;
    uint8_t alpha = 255;
};

class PixelCanvas {
public:
    // A transparent canvas of width x height pixels; throws std::runtime_error for a size cairo cannot make.
    PixelCanvas(int width, int height);
    ~PixelCanvas();
    PixelCanvas(PixelCanvas&& other) noexcept;
    PixelCanvas& operator=(PixelCanvas&& other) noexcept;
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The cairo context for free-form drawing; antialiasing is off so every edge stays a hard pixel edge.
    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() { return surface_; }

    // Sets one pixel (ignored outside the canvas).
    void pixel(int x, int y, Rgb c);
    // Reads one pixel as 0xAARRGGBB, not premultiplied; 0 outside the canvas.
    uint32_t at(int x, int y) const;
    // Fills the rectangle of whole pixels.
    void rect(int x, int y, int w, int h, Rgb c);
    // Fills a disc whose pixel centres lie within radius r of (cx, cy); cx and cy may be half-pixel values.
    void disc(double cx, double cy, double r, Rgb c);
    // An ellipse filled the same way, radii rx and ry.
    void ellipse(double cx, double cy, double rx, double ry, Rgb c);
    // A line of width-1 pixels from (x0, y0) to (x1, y1), Bresenham style.
    void line(int x0, int y0, int x1, int y1, Rgb c);
    // A thick line: discs of radius r stamped along the segment.
    void thickLine(double x0, double y0, double x1, double y1, double r, Rgb c);
    // Draws a one-pixel outline of colour c around every opaque pixel (4-neighbourhood), outside the shape.
    void outline(Rgb c);
    // Draws src at (x, y), alpha-blended.
    void blit(const PixelCanvas& src, int x, int y);
    // A copy mirrored left to right.
    PixelCanvas mirrored() const;
    // A copy enlarged by a whole factor without smoothing.
    PixelCanvas enlarged(int factor) const;
    // A deep copy.
    PixelCanvas clone() const;
    // Writes the canvas as PNG; false with a message in error on failure.
    [[nodiscard]] bool savePng(const std::string& path, std::string& error) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Builds an Rgb from 0xRRGGBB and an optional alpha.
inline Rgb rgb(uint32_t value, uint8_t alpha = 255)
{
    return Rgb{value, alpha};
}

} // namespace artgen
