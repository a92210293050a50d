// Blacks out every other band of `scale` stage pixels, starting at the bottom.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class ScanlineShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit ScanlineShader(double scale = 1.0);
    /// The band height in stage pixels.
    void setScale(double scale);
};

} // namespace kestrum
