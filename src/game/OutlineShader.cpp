#include "game/OutlineShader.h"

#include "platform/display/Shader.h"

namespace scripts {

// Statements separated by tabs, as the kit takes the program text whole.
const char* const OutlineShader::vertex =
    "attribute vec4 kit_Position;\tattribute vec2 kit_TextureCoord;\tvarying vec2 kit_TextureCoordv;\t"
    "uniform mat4 kit_Matrix;\tuniform vec2 kit_TextureSize;\tvoid main(void) {\t"
    "kit_TextureCoordv = kit_TextureCoord;\tgl_Position = kit_Matrix * kit_Position;\t}";

const char* const OutlineShader::source = "varying vec2 kit_TextureCoordv;\n"
                                          "uniform sampler2D kit_Texture;\n"
                                          "uniform vec2 kit_TextureSize;\n"
                                          "uniform vec4 color;\n"
                                          "const float scale = 4.0;\n"
                                          "const int outline = 2;\n"
                                          "const float threshold = 0.999;\n"
                                          "void main(void) {\n"
                                          "vec4 outlineColor = color / 255.0;\n"
                                          "vec2 res = kit_TextureSize / scale;\n"
                                          "vec2 coord = kit_TextureCoordv * res;\n"
                                          "float offset = 1.0 / (scale * 2.0);\n"
                                          "vec4 col = texture2D(kit_Texture, (floor(coord) + offset) / res, -16.0);\n"
                                          "if (col.a > threshold) {\n"
                                          "gl_FragColor = vec4(col.rgb, 1.0);\n"
                                          "return;\n"
                                          "}\n"
                                          "col.a = 0.0;\n"
                                          "const int w = 2 * outline + 1;\n"
                                          "const int searchCount = w * w;\n"
                                          "for (int i = 1; i < searchCount - 1; i++) {\n"
                                          "if (i == w - 1 || i == w * (w - 1)) {\n"
                                          "continue;\n"
                                          "}\n"
                                          "float dx = float(i - (i / w) * w - outline);\n"
                                          "float dy = float(i / w - outline);\n"
                                          "vec2 at = (floor(coord + vec2(dx, dy)) + offset) / res;\n"
                                          "if (texture2D(kit_Texture, at, -16.0).a > threshold) {\n"
                                          "gl_FragColor = outlineColor;\n"
                                          "return;\n"
                                          "}\n"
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
