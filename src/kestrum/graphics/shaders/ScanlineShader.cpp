/*
 * Passes the picture through in odd bands and paints even bands opaque black, counting bands by
 * texture height.
 */
#include "kestrum/graphics/shaders/ScanlineShader.h"

namespace kestrum {

// With `scale` 2 on a 480-pixel height, y 0.005 gives floor(2.4 / 2) = 1, an odd band, so the
// picture shows.
const std::string ScanlineShader::source = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float scale;
uniform vec2 uResolution;
void main() {
    float band = floor(vTexCoord.y * uResolution.y / scale);
    if (mod(band, 2.0) == 0.0) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        gl_FragColor = texture2D(uImage0, vTexCoord);
    }
}
)";

ScanlineShader::ScanlineShader(double scale)
{
    model = PostProcess::create(source, true);
    setProperty("scale", scale);
}

void ScanlineShader::setScale(double scale)
{
    setProperty("scale", scale);
}

} // namespace kestrum
