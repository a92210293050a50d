// The base of scene behaviours and scene event sheets; a plain SceneScript is also the empty stand-in script of a
// behaviour whose class cannot be used. Lifetime: as Script.
#pragma once

#include "kestrum/behavior/Script.h"

namespace kestrum {

class SceneScript : public Script {
public:
    SceneScript() = default;
};

} // namespace kestrum
