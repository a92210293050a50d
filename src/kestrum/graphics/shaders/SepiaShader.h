// Tones the screen sepia.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class SepiaShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    SepiaShader();
};

} // namespace kestrum
