// The scarf ("bScarf"): a closed strip of 21 rope points pinned to its actor, fluttering in a wind that follows the
// actor's speed, drawn each frame as a filled shape in the scarf's colour onto an image on the layer "scarf"
// through the outline shader. It shows while a scarf is equipped.
// Lifetime: owned by its actor's Behavior; the rope points are its own. Its image belongs to the layer while
// shown and to the behaviour while hidden.
#pragma once

#include "game/ImageHolder.h"
#include "kestrum/behavior/ActorScript.h"
#include "platform/display/WalkGuard.h"

#include <memory>
#include <vector>

namespace kestrum {
class Actor;
class Engine;
namespace display {
class BitmapData;
class Shape;
} // namespace display
} // namespace kestrum

namespace scripts {

class PointMass;

class Design_3_3_bScarf : public kestrum::ActorScript {
public:
    using Image = std::shared_ptr<kestrum::display::BitmapData>;

    Design_3_3_bScarf(int, kestrum::Actor* actor, kestrum::Engine* engine);
    ~Design_3_3_bScarf() override;

    /// The when-created event: the rope, the image on the layer "scarf" and the listeners.
    void init() override;
    /// Shows the scarf in the colour of the equipped scarf, or hides it when none is equipped.
    void _customEvent_updateEquip();

    Image _scarfImg;
    kestrum::rt::Ref<kestrum::BitmapWrapper> _scarfImgInst;
    bool _attached = false;
    double _mouseLastX = 0;
    double _mouseLastY = 0;
    double _timer = 0;
    double _speedTimer = 0;
    bool _scarfOn = false;
    std::vector<std::shared_ptr<PointMass>> scarfPoints;
    Image screenImg;
    int scarfColorInt = 0xFF4778;

    static constexpr double SEGMENT = 16;
    static constexpr int ROW = 10;

private:
    void countTime();
    void moveRope();
    void draw();

    ImageHolder image_;
    kestrum::display::Owned<kestrum::display::Shape> shape_;
};

} // namespace scripts
