// A per-pixel mask over an image (com.kestrum.models.collision.Pixelmask). Pixel tests are not supported by
// this engine's display kit, so every test involving a pixel mask reports no collision.
// Lifetime: see Mask; the image is shared.
#pragma once

#include "kestrum/models/collision/Hitbox.h"

namespace kestrum {

namespace display {
class BitmapData;
}

class Pixelmask : public Hitbox {
public:
    /// A mask over `source`, which must be an image; none throws "Invalid Pixelmask source image.".
    explicit Pixelmask(std::shared_ptr<display::BitmapData> source, int32_t x = 0, int32_t y = 0);

    bool collideMask(Mask& other) override { return false; }
    bool collideHitbox(Hitbox& other) override { return false; }
    bool collidePixelmask(Mask& other) { return false; }

    const std::shared_ptr<display::BitmapData>& get_data() const { return _data; }
    /// Takes another image: the box takes its size.
    const std::shared_ptr<display::BitmapData>& set_data(std::shared_ptr<display::BitmapData> image);

    int32_t threshold = 1;

private:
    void init(std::shared_ptr<display::BitmapData> source, int32_t x, int32_t y);

    std::shared_ptr<display::BitmapData> _data;
};

} // namespace kestrum
