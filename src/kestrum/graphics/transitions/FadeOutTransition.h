// A leaving fade: a rectangle of one colour fades in over the scene until it covers it.
// Lifetime: as Transition; its rectangle is owned by the transition layer.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"

namespace kestrum {

class FadeOutTransition : public Transition {
public:
    explicit FadeOutTransition(double duration, int color = static_cast<int>(0xFF000000));
    void start() override;
    void cleanup() override;

    int color;
};

} // namespace kestrum
