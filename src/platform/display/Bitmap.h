// A display object showing a BitmapData, optionally through a custom Shader.
// Lifetime: as DisplayObject; it shares its BitmapData and Shader with whoever else holds them.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

#include <memory>

namespace kestrum::display {

class Shader;

/// How a bitmap's position is rounded to whole pixels: never, always, or when it is neither scaled nor turned.
enum class PixelSnapping { Always = 0, Auto = 1, Never = 2 };

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr bitmapData = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    ~Bitmap() override;

    const BitmapDataPtr& bitmapData() const { return bitmapData_; }
    /// Shows another surface (null shows nothing).
    void setBitmapData(BitmapDataPtr data) { bitmapData_ = std::move(data); }
    /// Linear filtering when scaled (false: nearest texel).
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool value) { smoothing_ = value; }
    PixelSnapping pixelSnapping() const { return snapping_; }
    void setPixelSnapping(PixelSnapping value) { snapping_ = value; }
    /// A custom program to draw with (null: the kit's own).
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    Rectangle contentBounds() const override;
    void renderContent(RenderSession& session, const RenderState& state) override;

private:
    BitmapDataPtr bitmapData_;
    PixelSnapping snapping_;
    bool smoothing_;
    std::shared_ptr<Shader> shader_;
};

} // namespace kestrum::display
