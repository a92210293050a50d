// An entering crossfade: a snapshot of the screen taken at `start` fades out over the new scene.
// Lifetime: as Transition; it refers to the captured sprite only until `cleanup`, and owns its snapshot.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"

namespace kestrum {

namespace display {
class DisplayObject;
}

class CrossfadeTransition : public Transition {
public:
    /// `oldImg` is what the snapshot shows (the engine's root sprite).
    CrossfadeTransition(display::DisplayObject* oldImg, double duration);
    void start() override;
    void cleanup() override;

    rt::ObjectHandle oldImg;
    display::BitmapDataPtr bitmap;
};

} // namespace kestrum
