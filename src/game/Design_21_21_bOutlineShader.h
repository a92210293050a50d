// An actor drawn with the game's outline look: its own drawing is off, and every frame its current image, turned
// by `_angle` and scaled by `_scale` about its centre, is redrawn into an off-screen surface shown 9 pixels up and
// left of the actor through the outline programs in the colour `_color`.
// Lifetime: owned by the actor's Behavior; the image it attaches belongs to the actor and is held by handle; the
// surface, matrix and shader are its own.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "platform/display/Matrix.h"

#include <memory>

namespace kestrum {
class Engine;
namespace display {
class BitmapData;
class Shader;
} // namespace display
} // namespace kestrum

namespace scripts {

class Design_21_21_bOutlineShader : public kestrum::ActorScript {
public:
    Design_21_21_bOutlineShader(int, kestrum::Actor* actor, kestrum::Engine* engine);

    /// Builds the shader and the surface (sized from the actor and `_scale` now), attaches the image to the actor,
    /// turns the actor's own drawing off and registers the drawing listener.
    void init() override;

    double _angle = 0;                                      ///< Rotation of the drawn image, radians.
    double _scale = 1.0;                                    ///< Scale of the drawn image.
    int _color = 0;                                         ///< Outline colour 0xRRGGBB (read once, in init).
    kestrum::rt::Ref<kestrum::BitmapWrapper> _actorImgInst; ///< The image shown on the actor.

    /// The surface the actor is redrawn into (null before init).
    const std::shared_ptr<kestrum::display::BitmapData>& surface() const { return surface_; }

private:
    void redraw();

    std::shared_ptr<kestrum::display::Shader> shader_;
    std::shared_ptr<kestrum::display::BitmapData> surface_;
    kestrum::display::Matrix matrix_;
    int halfW_ = 0;
    int halfH_ = 0;
};

} // namespace scripts
