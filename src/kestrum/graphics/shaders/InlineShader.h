// An effect whose fragment program is given as text. Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

namespace kestrum {

class InlineShader : public BasicShader {
public:
    explicit InlineShader(const std::string& source);
};

} // namespace kestrum
