// An entering fade: a rectangle of one colour covers the screen and fades away, uncovering the scene.
// Lifetime: as Transition; its rectangle is owned by the transition layer.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"

namespace kestrum {

class FadeInTransition : public Transition {
public:
    explicit FadeInTransition(double duration, int color = static_cast<int>(0xFF000000));
    void start() override;
    void cleanup() override;

    int color;
};

} // namespace kestrum
