// What every scene background offers: a per-step update and drawing into a vector surface.
// Lifetime: an interface; implementers are resources or scene-owned colour backgrounds.
#pragma once

namespace kestrum {

namespace display {
class Graphics;
}

class Background {
public:
    virtual ~Background() = default;
    /// Advances the background; nothing for the kinds that exist.
    virtual void update() = 0;
    /// Fills `width` x `height` scaled pixels of `g`; `x` and `y` are not used by any kind.
    virtual void draw(display::Graphics& g, int x, int y, int width, int height) = 0;
};

} // namespace kestrum
