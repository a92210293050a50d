// The screen's pixel look: a full-screen pass that snaps the finished frame to square cells of four game pixels,
// each showing its top-left screen pixel. It comes on 250 ms after the scene starts, follows full-screen switches
// with its cell size, and the control "debug" turns it off and on.
// Lifetime: owned by the scene's Behavior; the shader object is shared with the engine's shader list once enabled.
#pragma once

#include "kestrum/behavior/SceneScript.h"

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

class Design_2_2_sbShaders : public kestrum::SceneScript {
public:
    /// The fragment program of the pass (uniform "scale": the cell side in screen pixels).
    static const char* const fragmentSource;

    Design_2_2_sbShaders(int, kestrum::Engine* engine);

    /// Builds the shader, schedules its switch-on and registers the full-screen and "debug" listeners.
    void init() override;

    kestrum::rt::Dynamic _s;  ///< The shader that is switched on (used by name).
    kestrum::rt::Dynamic _s1; ///< The shader whose cell size is set (the same object).
    bool _shaders = false;    ///< Whether this behaviour last switched the shader on.

private:
    void enableShader();
    void setCellSize();
};

} // namespace scripts
