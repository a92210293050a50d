/*
 * Recolours each pixel with three weighted sums of its red, green and blue, keeping its alpha.
 */
#include "kestrum/graphics/shaders/SepiaShader.h"

namespace kestrum {

// White gives (1.351, 1.203, 0.937); a normalised colour buffer clamps red and green to 1.
const std::string SepiaShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float r = 0.393 * c.r + 0.769 * c.g + 0.189 * c.b;
    float g = 0.349 * c.r + 0.686 * c.g + 0.168 * c.b;
    float b = 0.272 * c.r + 0.534 * c.g + 0.131 * c.b;
    gl_FragColor = vec4(r, g, b, c.a);
}
)";

SepiaShader::SepiaShader()
{
    model = PostProcess::create(source, true);
}

} // namespace kestrum
