/*
 * Blends the picture linearly towards one colour and writes it opaque. The packed colour is split
 * into three float uniforms, with the blend share held separately.
 */
#include "kestrum/graphics/shaders/TintShader.h"

namespace kestrum {

const std::string TintShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float red;
uniform float green;
uniform float blue;
uniform float amount;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(mix(c.rgb, vec3(red, green, blue), amount), 1.0);
}
)";

TintShader::TintShader(int color, double amount)
{
    model = PostProcess::create(source, true);
    setColor(color);
    setProperty("amount", amount);
}

void TintShader::setAmount(double amount)
{
    setProperty("amount", amount);
}

void TintShader::setColor(int color)
{
    // Each channel is shifted down, masked and scaled to 0..1: 0xFF8000 gives 1.0, about 0.502 and
    // 0. The masks drop the top byte.
    setProperty("red", ((color >> 16) & 0xFF) / 255.0);
    setProperty("green", ((color >> 8) & 0xFF) / 255.0);
    setProperty("blue", (color & 0xFF) / 255.0);
}

} // namespace kestrum
