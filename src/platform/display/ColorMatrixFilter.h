// A 4x5 colour-matrix filter over straight colour (rows r, g, b, a; the fifth column is an offset in 0..255).
// Lifetime: shared by the filter lists holding it. It keeps the array it was given, not a copy: a later change
// of that array changes the filter.
#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/gl/RenderDevice.h"
#include "platform/runtime/Dynamic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrum::display {

class ColorMatrixFilter : public BitmapFilter {
public:
    /// The identity matrix.
    ColorMatrixFilter();
    /// Keeps `matrix`; fewer than 20 numbers leave the rest as identity.
    explicit ColorMatrixFilter(std::shared_ptr<std::vector<double>> matrix);
    /// Keeps a dynamic list of numbers (read again on every use).
    explicit ColorMatrixFilter(rt::ListPtr matrix);

    std::shared_ptr<BitmapFilter> clone() const override;

    /// The 20 numbers as they are now.
    std::array<double, 20> values() const;
    /// Replaces the kept array.
    void setMatrix(std::shared_ptr<std::vector<double>> matrix);

    /// Applies the matrix to one straight 0xAARRGGBB colour.
    uint32_t apply(uint32_t argb) const;
    /// The matrix for the renderer (offsets scaled to 0..1).
    gl::ColorMatrix toGlMatrix() const;

private:
    std::shared_ptr<std::vector<double>> numbers_;
    rt::ListPtr list_;
};

} // namespace kestrum::display
