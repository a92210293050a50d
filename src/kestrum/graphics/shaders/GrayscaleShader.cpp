/*
 * Replaces each pixel's colour with its weighted brightness; there are no parameters to set.
 */
#include "kestrum/graphics/shaders/GrayscaleShader.h"

namespace kestrum {

// The weights sum to 1, so white stays white; pure green becomes 0.587.
const std::string GrayscaleShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float gray = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(gray, gray, gray, 1.0);
}
)";

GrayscaleShader::GrayscaleShader()
{
    model = PostProcess::create(source, true);
}

} // namespace kestrum
