#include "game/OutlineShader.h"

#include "platform/display/Shader.h"

namespace scripts {

// Statements separated by tabs, as the kit takes the program text whole.
const char* const OutlineShader::vertex =
    "attribute vec4 kit_Position;\tattribute vec2 kit_TextureCoord;\tvarying vec2 kit_TextureCoordv;\t"
    "uniform mat4 kit_Matrix;\tuniform vec2 kit_TextureSize;\tvoid main(void) {\t"
    "kit_TextureCoordv = kit_TextureCoord;\tgl_Position = kit_Matrix * kit_Position;\t}";

// Each cell of the 5 x 5 around a pixel's own but its corners is looked at in turn, written out: the first
// opaque one found ends the search.
const char* const OutlineShader::source =
    "varying vec2 kit_TextureCoordv;\n"
    "uniform sampler2D kit_Texture;\n"
    "uniform vec2 kit_TextureSize;\n"
    "uniform vec4 color;\n"
    "const float scale = 4.0;\n"
    "const float threshold = 0.999;\n"
    "const float offset = 1.0 / (scale * 2.0);\n"
    "bool solidAt(vec2 coord, vec2 res, float dx, float dy) {\n"
    "return texture2D(kit_Texture, (floor(coord + vec2(dx, dy)) + offset) / res, -16.0).a > threshold;\n"
    "}\n"
    "void main(void) {\n"
    "vec4 outlineColor = color / 255.0;\n"
    "vec2 res = kit_TextureSize / scale;\n"
    "vec2 coord = kit_TextureCoordv * res;\n"
    "vec4 col = texture2D(kit_Texture, (floor(coord) + offset) / res, -16.0);\n"
    "if (col.a > threshold) {\n"
    "gl_FragColor = vec4(col.rgb, 1.0);\n"
    "return;\n"
    "}\n"
    "col.a = 0.0;\n"
    "if (solidAt(coord, res, -1.0, -2.0) || solidAt(coord, res, 0.0, -2.0) || solidAt(coord, res, 1.0, -2.0) || "
    "solidAt(coord, res, -2.0, -1.0) ||\n"
    "solidAt(coord, res, -1.0, -1.0) || solidAt(coord, res, 0.0, -1.0) || solidAt(coord, res, 1.0, -1.0) || "
    "solidAt(coord, res, 2.0, -1.0) ||\n"
    "solidAt(coord, res, -2.0, 0.0) || solidAt(coord, res, -1.0, 0.0) || solidAt(coord, res, 1.0, 0.0) || "
    "solidAt(coord, res, 2.0, 0.0) ||\n"
    "solidAt(coord, res, -2.0, 1.0) || solidAt(coord, res, -1.0, 1.0) || solidAt(coord, res, 0.0, 1.0) || "
    "solidAt(coord, res, 1.0, 1.0) ||\n"
    "solidAt(coord, res, 2.0, 1.0) || solidAt(coord, res, -1.0, 2.0) || solidAt(coord, res, 0.0, 2.0) || "
    "solidAt(coord, res, 1.0, 2.0)) {\n"
    "gl_FragColor = outlineColor;\n"
    "return;\n"
    "}\n"
    "gl_FragColor = col;\n"
    "}\n";

std::shared_ptr<kestrum::display::Shader> OutlineShader::make(int red, int green, int blue)
{
    auto shader = std::make_shared<kestrum::display::Shader>(source, vertex);
    shader->setParameter("color",
                         {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), 255.0f});
    // A pixel reads the cells up to two away from its own, cells of four texels: one more than twelve texels
    // from every texel that is not 0 reads only zeros, and writes them.
    shader->setBlankReach(12.0);
    return shader;
}

} // namespace scripts
