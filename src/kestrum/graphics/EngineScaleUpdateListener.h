// What a display object implements to follow changes of the engine's screen scale.
// Lifetime: an interface; implementers are display objects owned by the display list.
#pragma once

namespace kestrum {

class EngineScaleUpdateListener {
public:
    virtual ~EngineScaleUpdateListener() = default;
    /// Called once after `Engine::SCALE` changed: recompute display positions from game pixels.
    virtual void updateScale() = 0;
};

} // namespace kestrum
