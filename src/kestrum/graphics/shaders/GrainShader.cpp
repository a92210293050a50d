/*
 * Adds moving gradient noise to the picture, computed wholly in the fragment program. The methods
 * only change uniforms, so a new setting shows at the next draw without recompiling. The motion
 * comes from the pass's own clock, so `setTimeScale(0)` freezes the pattern.
 */
#include "kestrum/graphics/shaders/GrainShader.h"

namespace kestrum {

// `rnm` hashes a point into four values from -1 to 1. `pnoise` hashes a gradient for each of the
// eight corners of a lattice cell and blends them with the `fade` curve, which is flat at both
// ends so that cells join smoothly. `rot` turns the coordinates about the centre, widening x by
// the aspect ratio first so that the turn does not skew. The last steps mask the noise by
// luminance: at 0.2 the mask is 0.2^4 = 0.0016, leaving nearly full grain, while at black and at
// white it reaches 1 and removes it.
const std::string GrainShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float grainamount;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;
uniform float colored;
uniform vec2 uResolution;
uniform float uTime;
const float unit = 1.0 / 256.0;
const float halfUnit = 0.5 / 256.0;
vec4 rnm(vec2 t) {
    float n = sin(dot(t + vec2(uTime, uTime), vec2(12.9898, 78.233))) * 43758.5453;
    return vec4(fract(n) * 2.0 - 1.0, fract(n * 1.2154) * 2.0 - 1.0, fract(n * 1.3453) * 2.0 - 1.0,
                fract(n * 1.3647) * 2.0 - 1.0);
}
float fade(float t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}
float corner(vec3 i, vec3 f, float a, float b, float d) {
    float perm = rnm(i.xy + vec2(a * unit, b * unit)).w;
    vec3 grad = rnm(vec2(perm, i.z + d * unit)).xyz * 4.0 - 1.0;
    return dot(grad, f - vec3(a, b, d));
}
float pnoise(vec3 p) {
    vec3 i = unit * floor(p) + halfUnit;
    vec3 f = fract(p);
    vec4 n0 = vec4(corner(i, f, 0.0, 0.0, 0.0), corner(i, f, 0.0, 0.0, 1.0), corner(i, f, 0.0, 1.0, 0.0),
                   corner(i, f, 0.0, 1.0, 1.0));
    vec4 n1 = vec4(corner(i, f, 1.0, 0.0, 0.0), corner(i, f, 1.0, 0.0, 1.0), corner(i, f, 1.0, 1.0, 0.0),
                   corner(i, f, 1.0, 1.0, 1.0));
    vec4 p4 = mix(n0, n1, fade(f.x));
    vec2 q = mix(p4.xy, p4.zw, fade(f.y));
    return mix(q.x, q.y, fade(f.z));
}
vec2 rot(vec2 t, float angle) {
    float aspect = uResolution.x / uResolution.y;
    float x = (2.0 * t.x - 1.0) * aspect * cos(angle) - (2.0 * t.y - 1.0) * sin(angle);
    float y = (2.0 * t.y - 1.0) * cos(angle) + (2.0 * t.x - 1.0) * aspect * sin(angle);
    return vec2((x / aspect) * 0.5 + 0.5, y * 0.5 + 0.5);
}
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    vec2 scaleG = vec2(uResolution.x / grainsize, uResolution.y / grainsize);
    float r = pnoise(vec3(rot(vTexCoord, uTime + 1.425) * scaleG, 0.0));
    vec3 noise = vec3(r);
    if (colored == 1.0) {
        noise.g = mix(r, pnoise(vec3(rot(vTexCoord, uTime + 3.892) * scaleG, 1.0)), coloramount);
        noise.b = mix(r, pnoise(vec3(rot(vTexCoord, uTime + 5.835) * scaleG, 2.0)), coloramount);
    }
    float luminance = mix(0.0, 0.299 * c.r + 0.587 * c.g + 0.114 * c.b, lumamount);
    float t = clamp((0.2 - luminance) / 0.2, 0.0, 1.0);
    float lum = t * t * (3.0 - 2.0 * t) + luminance;
    noise = mix(noise, vec3(0.0), pow(lum, 4.0));
    gl_FragColor = vec4(c.rgb + noise * grainamount, 1.0);
}
)";

GrainShader::GrainShader(double grainAmount, bool colored, double colorAmount, double grainSize, double lumAmount)
{
    model = PostProcess::create(source, true);
    setProperty("grainamount", grainAmount);
    setProperty("coloramount", colorAmount);
    setProperty("grainsize", grainSize);
    setProperty("lumamount", lumAmount);
    // The program compares this with exactly 1.0, so a value in between counts as off. When off,
    // the two extra `pnoise` calls per pixel are skipped.
    setProperty("colored", colored ? 1.0 : 0.0);
}

void GrainShader::enableColor()
{
    setProperty("colored", 1.0);
}

void GrainShader::disableColor()
{
    setProperty("colored", 0.0);
}

void GrainShader::setGrainAmount(double x)
{
    setProperty("grainamount", x);
}

void GrainShader::setColorAmount(double x)
{
    // Has a visible effect only while colour is on; 0 then makes green and blue follow the red
    // channel's noise.
    setProperty("coloramount", x);
}

void GrainShader::setGrainSize(double x)
{
    // Must not be 0, as the program divides the resolution by it. Larger values spread the noise
    // lattice over more pixels.
    setProperty("grainsize", x);
}

void GrainShader::setLuminance(double x)
{
    setProperty("lumamount", x);
}

} // namespace kestrum
