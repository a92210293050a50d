/*
 * Recolours straight colours through a 4x5 matrix whose numbers come from a shared vector or a
 * dynamic list. Both drawing paths, the per-pixel apply() and the renderer's toGlMatrix(), go
 * through values(), which reads the kept source afresh, so an edit to the shared array shows on
 * the next use.
 */
#include "platform/display/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace kestrum::display {

namespace {
// Each row's own channel sits at index row * 6: 0, 6, 12 and 18.
constexpr std::array<double, 20> identityMatrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

ColorMatrixFilter::ColorMatrixFilter()
    : numbers_(std::make_shared<std::vector<double>>(identityMatrix.begin(), identityMatrix.end()))
{
}

ColorMatrixFilter::ColorMatrixFilter(std::shared_ptr<std::vector<double>> matrix) : numbers_(std::move(matrix)) {}

ColorMatrixFilter::ColorMatrixFilter(rt::ListPtr matrix) : list_(std::move(matrix)) {}

std::shared_ptr<BitmapFilter> ColorMatrixFilter::clone() const
{
    // The copy owns a snapshot of 20 plain numbers, even when this filter reads a dynamic list.
    auto values = this->values();
    return std::make_shared<ColorMatrixFilter>(std::make_shared<std::vector<double>>(values.begin(), values.end()));
}

std::array<double, 20> ColorMatrixFilter::values() const
{
    std::array<double, 20> out = identityMatrix;
    if (numbers_) {
        std::copy_n(numbers_->begin(), std::min<size_t>(20, numbers_->size()), out.begin());
    } else if (list_) {
        for (size_t i = 0; i < std::min<size_t>(20, list_->size()); ++i) {
            const double v = (*list_)[i].toFloat();
            out[i] = std::isfinite(v) ? v : 0.0;
        }
    }
    return out;
}

void ColorMatrixFilter::setMatrix(std::shared_ptr<std::vector<double>> matrix)
{
    numbers_ = std::move(matrix);
    // Dropped so that a null matrix falls back to identity in values() instead of the old list.
    list_.reset();
}

uint32_t ColorMatrixFilter::apply(uint32_t argb) const
{
    const auto m = values();
    const double in[4] = {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                          static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24)};
    uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        double v = m[row * 5 + 4];
        for (int k = 0; k < 4; ++k) {
            v += m[row * 5 + k] * in[k];
        }
        // Fractions are cut off, so 127.9 gives 127; NaN and both infinities give 0, which keeps
        // the cast in range.
        out[row] = v <= 0.0 || !std::isfinite(v) ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v);
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

gl::ColorMatrix ColorMatrixFilter::toGlMatrix() const
{
    const auto m = values();
    gl::ColorMatrix g{};
    for (int i = 0; i < 20; ++i) {
        // Indices 4, 9, 14 and 19 are the offsets: 51 becomes 0.2.
        g[i] = static_cast<float>(i % 5 == 4 ? m[i] / 255.0 : m[i]);
    }
    return g;
}

} // namespace kestrum::display
