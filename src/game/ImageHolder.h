// An image a behaviour shows now and then: while it is on an actor or a layer the display list owns it, while it is
// off the behaviour does, so it can be shown again without being made anew.
// Lifetime: owned by the behaviour; `image` refers to the wrapper by handle, so it reads null once whatever owned
// the wrapper (an actor that left play, a cleared layer) let it go.
#pragma once

#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "platform/display/WalkGuard.h"

namespace kestrum {
class Actor;
class Layer;
} // namespace kestrum

namespace scripts {

class ImageHolder {
public:
    /// Holds a new image (not shown yet).
    void hold(kestrum::display::Owned<kestrum::BitmapWrapper> image);
    /// The image, shown or held; null once it is gone.
    kestrum::BitmapWrapper* get() const { return image.get(); }
    /// Whether the behaviour holds it (it is shown nowhere).
    bool held() const { return static_cast<bool>(detached_); }

    /// Shows it on the layer at (x, y), `position` as Script::attachImageToLayer takes it.
    void attachToLayer(kestrum::Layer* layer, int x, int y, int position);
    /// Shows it on the actor at (x, y), `position` as Script::attachImageToActor takes it.
    void attachToActor(kestrum::Actor* actor, int x, int y, int position);
    /// Takes it off whatever shows it and holds it again.
    void remove();

    kestrum::rt::Ref<kestrum::BitmapWrapper> image;

private:
    kestrum::display::Owned<kestrum::BitmapWrapper> detached_;
};

} // namespace scripts
