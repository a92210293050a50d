// Turns the screen grey.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class GrayscaleShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    GrayscaleShader();
};

} // namespace kestrum
