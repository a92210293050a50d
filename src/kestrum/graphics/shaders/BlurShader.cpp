/*
 * Blurs along one line per pass; separate horizontal and vertical blurs can be chained with
 * `combine`, using directions (1, 0) and (0, 1).
 */
#include "kestrum/graphics/shaders/BlurShader.h"

namespace kestrum {

// The centre weight plus twice the four side weights comes to 1, so an even area keeps its
// brightness. `radius` is the gap between taps, not the full reach: at 2 on a stage 1280 wide,
// `step` is 2 / 1280 and the outermost horizontal tap lies 4 * 2 = 8 pixels away. Alpha is written
// as 1.
const std::string BlurShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float radius;
uniform float dirx;
uniform float diry;
uniform vec2 uResolution;
void main() {
    float step = radius / uResolution.x;
    vec2 d = vec2(step * dirx, step * diry);
    vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;
    sum += (texture2D(uImage0, vTexCoord - 1.0 * d) + texture2D(uImage0, vTexCoord + 1.0 * d)) * 0.1945945946;
    sum += (texture2D(uImage0, vTexCoord - 2.0 * d) + texture2D(uImage0, vTexCoord + 2.0 * d)) * 0.1216216216;
    sum += (texture2D(uImage0, vTexCoord - 3.0 * d) + texture2D(uImage0, vTexCoord + 3.0 * d)) * 0.0540540541;
    sum += (texture2D(uImage0, vTexCoord - 4.0 * d) + texture2D(uImage0, vTexCoord + 4.0 * d)) * 0.0162162162;
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)";

BlurShader::BlurShader(double radius, double dirX, double dirY)
{
    model = PostProcess::create(source, true);
    setProperty("radius", radius);
    setProperty("dirx", dirX);
    setProperty("diry", dirY);
}

void BlurShader::setRadius(double x)
{
    setProperty("radius", x);
}

void BlurShader::setDirectionX(double x)
{
    setProperty("dirx", x);
}

void BlurShader::setDirectionY(double x)
{
    setProperty("diry", x);
}

} // namespace kestrum
