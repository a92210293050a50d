// Sharpens the screen against its four neighbours.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class SharpenShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit SharpenShader(double amount = 2.0);
    /// How strongly.
    void setAmount(double amount);
};

} // namespace kestrum
