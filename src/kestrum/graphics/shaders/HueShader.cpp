/*
 * Rotates the colour of each pixel while keeping its brightness, by an angle held in the `hue`
 * uniform.
 */
#include "kestrum/graphics/shaders/HueShader.h"

namespace kestrum {

// `i` and `q` are treated as a polar pair: `hue` is added to the angle while `chroma`, the length,
// stays the same.
const std::string HueShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float hue;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    float i = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b;
    float q = 0.211456 * c.r - 0.522591 * c.g + 0.311135 * c.b;
    float angle = atan(q, i) + hue;
    float chroma = sqrt(i * i + q * q);
    float i2 = chroma * cos(angle);
    float q2 = chroma * sin(angle);
    gl_FragColor = vec4(y + 0.9563 * i2 + 0.6210 * q2, y - 0.2721 * i2 - 0.6474 * q2, y - 1.1070 * i2 + 1.7046 * q2, 1.0);
}
)";

HueShader::HueShader(double hue, bool inDegrees)
{
    model = PostProcess::create(source, true);
    setHue(hue, inDegrees);
}

void HueShader::setHue(double hue, bool inDegrees)
{
    // The uniform is in radians, so 90 degrees is stored as about 1.5708; `getProperty` and
    // `tweenProperty` on "hue" work in radians too.
    setProperty("hue", inDegrees ? hue * 3.141592653589793 / 180 : hue);
}

} // namespace kestrum
