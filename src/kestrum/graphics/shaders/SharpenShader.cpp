/*
 * Raises contrast around edges by adding to each pixel its difference from four neighbours, scaled
 * by `amount`. The strength is a shader property that can be changed after construction.
 */
#include "kestrum/graphics/shaders/SharpenShader.h"

namespace kestrum {

// The weights are 1 + 4 * `amount` for the centre and -`amount` per neighbour: 9 and -2 at amount
// 2. They sum to 1, so flat areas keep their colour.
const std::string SharpenShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float amount;
uniform vec2 uResolution;
void main() {
    float reach = 1.0 / uResolution.x;
    vec4 c = texture2D(uImage0, vTexCoord);
    vec4 sum = c;
    sum += amount * (c - texture2D(uImage0, vTexCoord + vec2(reach, 0.0)));
    sum += amount * (c - texture2D(uImage0, vTexCoord - vec2(reach, 0.0)));
    sum += amount * (c - texture2D(uImage0, vTexCoord + vec2(0.0, reach)));
    sum += amount * (c - texture2D(uImage0, vTexCoord - vec2(0.0, reach)));
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)";

SharpenShader::SharpenShader(double amount)
{
    model = PostProcess::create(source, true);
    setProperty("amount", amount);
}

void SharpenShader::setAmount(double amount)
{
    setProperty("amount", amount);
}

} // namespace kestrum
