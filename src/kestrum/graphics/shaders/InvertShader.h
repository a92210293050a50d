// Inverts the screen's colours.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class InvertShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    InvertShader();
};

} // namespace kestrum
