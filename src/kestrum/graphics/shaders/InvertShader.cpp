/*
 * Subtracts each colour channel from 1, so 0.2 becomes 0.8 and a second pass would restore it;
 * alpha is carried through.
 */
#include "kestrum/graphics/shaders/InvertShader.h"

namespace kestrum {

const std::string InvertShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(1.0 - c.r, 1.0 - c.g, 1.0 - c.b, c.a);
}
)";

InvertShader::InvertShader()
{
    model = PostProcess::create(source, true);
}

} // namespace kestrum
