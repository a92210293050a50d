// Vertical bands of a colour, one per equal slot across the screen, that narrow to nothing ("in") or widen to
// fill their slots ("out"). Lifetime: as Transition.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"
#include "platform/display/Rectangle.h"

namespace kestrum {

class BlindsTransition : public Transition {
public:
    /// A direction other than "in" and "out" is traced and gives a transition that is complete at once.
    BlindsTransition(const std::string& direction, double duration, int numBlinds = 10,
                     int color = static_cast<int>(0xFF000000));
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    int color;
    int numBlinds;
    double blindWidth = 0;
    double beginBlindWidth = 0, endBlindWidth = 0;
    display::Rectangle blindRect;

private:
    /// The width of one slot; 0 when there are no blinds.
    double slotWidth() const;
};

} // namespace kestrum
