// The hit-streak effect (actor type 11): for its first steps a white flash over the whole screen, then two
// perpendicular white lines that cross the screen through the actor, turn a little and thin out; recycled when its
// lifetime (steps, the creation value "~") has run out. The line thickness follows the hit streak on every frame.
// Lifetime: as every script, owned by its Behavior; its listeners are the actor's.
#pragma once

#include "kestrum/behavior/ActorScript.h"

#include <memory>

namespace kestrum {
class BitmapWrapper;
class Engine;
class G;
namespace display {
class BitmapData;
}
} // namespace kestrum

namespace scripts {

class ActorEvents_11 : public kestrum::ActorScript {
public:
    ActorEvents_11(int, kestrum::Actor* actor, kestrum::Engine*);
    /// Reads the lifetime, picks the base direction and the sense of turning, registers the two listeners.
    void init() override;
    /// One step: ages the effect, turns the lines, recycles the actor at the end of its lifetime.
    void update();
    /// One frame: the flash, or the two lines.
    void draw(kestrum::G& g);
    /// The stroke size for the current age and hit streak (0 during the flash).
    int strokeSize() const;

    double _angle = 0;
    double _timer = 0;
    double _startAngle = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
    double _dist1 = 0, _dist2 = 0;
    double _d1x = 0, _d1y = 0, _d2x = 0, _d2y = 0;
    double _rotateDir = 0;
    double _csc = 0, _sec = 0;
    kestrum::rt::Dynamic _screenImg;     ///< Unused; settable by the game data.
    kestrum::rt::Dynamic _screenImgInsr; ///< Unused; settable by the game data.
    bool _attached = false;
    double _endTime = 0;
    double _thickness = 0;
    double _endThickness = 0;

private:
    void drawLine(kestrum::G& g);
};

} // namespace scripts
