/*
 * Adjusts the picture's colours in one pass from three factors, each of which leaves the picture
 * alone at 1.
 */
#include "kestrum/graphics/shaders/CSBShader.h"

namespace kestrum {

// `mix` extrapolates for factors above 1: contrast 2 takes 0.75 to 0.5 + 2 * 0.25 = 1.0. The
// intensity weights sum to 1, so greys are untouched by saturation. Since brightness multiplies
// first, it also shifts which tones fall above or below the contrast's fixed point of 0.5.
const std::string CSBShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float contrast;
uniform float brightness;
uniform float saturation;
void main() {
    vec3 b = texture2D(uImage0, vTexCoord).rgb * brightness;
    float intensity = 0.2125 * b.r + 0.7154 * b.g + 0.0721 * b.b;
    vec3 s = mix(vec3(intensity), b, saturation);
    gl_FragColor = vec4(mix(vec3(0.5), s, contrast), 1.0);
}
)";

CSBShader::CSBShader(double contrast, double brightness, double saturation)
{
    model = PostProcess::create(source, true);
    setProperty("contrast", contrast);
    setProperty("brightness", brightness);
    setProperty("saturation", saturation);
}

void CSBShader::setContrast(double x)
{
    setProperty("contrast", x);
}

void CSBShader::setBrightness(double x)
{
    setProperty("brightness", x);
}

void CSBShader::setSaturation(double x)
{
    setProperty("saturation", x);
}

std::shared_ptr<CSBShader> CSBShader::create(const std::string& kind, double value)
{
    if (kind == "contrast") {
        return std::make_shared<CSBShader>(value, 1.0, 1.0);
    }
    if (kind == "saturation") {
        return std::make_shared<CSBShader>(1.0, 1.0, value);
    }
    // The constructor takes contrast, brightness, saturation in that order, so the middle argument
    // is the one that varies here.
    return std::make_shared<CSBShader>(1.0, value, 1.0);
}

} // namespace kestrum
