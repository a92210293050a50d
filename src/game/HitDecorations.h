// The short-lived decorations of a hit and a catch: the hit star (type 14), thrown up, pulled down, spinning and
// shrinking until it is recycled after 1.6 to 2.4 seconds, drawn by its "bOutlineShader" behaviour and sounding
// once at every new touch; and the floating text (type 36), the creation value "~" shown four times enlarged, rising 64
// pixels and recycled after 2 seconds.
// Lifetime: as every script, owned by its Behavior; the text's image is owned by its actor.
#pragma once

#include "kestrum/behavior/ActorScript.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class BitmapWrapper;
class Collision;
class Engine;
namespace display {
class BitmapData;
}
} // namespace kestrum

namespace scripts {

/// The hit star.
class ActorEvents_14 : public kestrum::ActorScript {
public:
    ActorEvents_14(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    /// One step: the pull down, the spin, and the outline behaviour's angle and scale.
    void update();
    /// True for the first report of a touch: the star sounds once per touch, not once per step of a touch that
    /// lasts. A touch of the same actor within kTouchGapSteps steps of the last report goes on the same touch.
    bool isNewTouch(const kestrum::Collision& record);
    static constexpr int64_t kTouchGapSteps = 10;

    kestrum::rt::Dynamic _starImgInst; ///< Unused; settable by the game data.
    double _dir = 0;
    double _spinSpeed = 0;
    double _scale = 0;
    double _gravity = 0;
    double _time = 0;

private:
    struct Touch {
        kestrum::rt::Ref<kestrum::Actor> other;
        int64_t lastStep = 0;
    };
    std::vector<Touch> touches_; ///< The touches going on, by the actor touched.
    int64_t steps_ = 0;          ///< The star's steps so far.
};

/// The floating text.
class ActorEvents_36 : public kestrum::ActorScript {
public:
    ActorEvents_36(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    /// Centres the image on the actor's origin on the game's 4-pixel grid.
    void place();

    std::string _text;
    double _scale = 0;

    std::shared_ptr<kestrum::display::BitmapData> image;
    kestrum::BitmapWrapper* imageInst = nullptr; ///< Owned by the actor.
};

} // namespace scripts
