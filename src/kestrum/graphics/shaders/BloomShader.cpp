/*
 * Adds a squared sum of nearby samples to each pixel in a single pass, tuned by nine uniforms that
 * the constructor fills in.
 */
#include "kestrum/graphics/shaders/BloomShader.h"

namespace kestrum {

// The loops have constant bounds, as GLSL ES 1.00 requires, and skip what lies outside the wanted
// range, so counts above 16 add nothing. `sampleX` counts rows and `sampleY` columns, each to both
// sides: 4 and 3 give 8 x 6 = 48 samples. Offsets are in texture coordinates, not pixels. With the
// defaults, an even grey of 0.5 sums to 48 * 0.5 * 0.25 = 6, and 36 * 0.009 + 0.5 gives 0.824.
const std::string BloomShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float currPixelWeight;
uniform float neighborPixelWeight;
uniform float sampleX;
uniform float sampleY;
uniform float lowThreshold;
uniform float mediumThreshold;
uniform float lowMultiplier;
uniform float mediumMultiplier;
uniform float highMultiplier;
void main() {
    vec4 o = texture2D(uImage0, vTexCoord);
    vec4 sum = vec4(0.0);
    int rows = int(sampleX);
    int columns = int(sampleY);
    for (int i = -16; i < 16; i++) {
        if (i < -rows || i >= rows) continue;
        for (int j = -16; j < 16; j++) {
            if (j < -columns || j >= columns) continue;
            sum += texture2D(uImage0, vTexCoord + vec2(float(j), float(i)) * neighborPixelWeight) * currPixelWeight;
        }
    }
    if (o.r < lowThreshold) {
        gl_FragColor = sum * sum * lowMultiplier + o;
    } else if (o.r < mediumThreshold) {
        gl_FragColor = sum * sum * mediumMultiplier + o;
    } else {
        gl_FragColor = sum * sum * highMultiplier + o;
    }
}
)";

BloomShader::BloomShader(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY,
                         double lowThreshold, double mediumThreshold, double lowMultiplier, double mediumMultiplier,
                         double highMultiplier)
{
    // The pass must exist before the first `setProperty`, which drops values while `model` is
    // null.
    model = PostProcess::create(source, true);
    setProperty("currPixelWeight", currPixelWeight);
    setProperty("neighborPixelWeight", neighborPixelWeight);
    setProperty("sampleX", sampleX);
    setProperty("sampleY", sampleY);
    setProperty("lowThreshold", lowThreshold);
    setProperty("mediumThreshold", mediumThreshold);
    setProperty("lowMultiplier", lowMultiplier);
    setProperty("mediumMultiplier", mediumMultiplier);
    setProperty("highMultiplier", highMultiplier);
}

} // namespace kestrum
