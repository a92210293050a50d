// An effect whose program is read from "assets/data/" + its file name: a ".glslx" XML document with `vertex` and
// `fragment` elements, or a plain fragment program. Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

namespace kestrum {

class ExternalShader : public BasicShader {
public:
    explicit ExternalShader(const std::string& fileName);
};

} // namespace kestrum
