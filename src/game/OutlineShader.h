// The game's outline look: an image sampled in cells of 4 x 4 texels, each opaque cell filled with the colour of
// its top-left texel, and transparent cells within two cells of an opaque one painted in the uniform "color"
// (four numbers on a 0..255 scale). The two GLSL programs are texts for the display kit's Shader.
// Lifetime: static texts only; the class is never instantiated.
#pragma once

#include <memory>

namespace kestrum::display {
class Shader;
} // namespace kestrum::display

namespace scripts {

class OutlineShader {
public:
    /// The vertex program: the kit's position and texture coordinate passed through.
    static const char* const vertex;
    /// The fragment program.
    static const char* const source;

    /// A new shader of the two programs with its "color" set to (red, green, blue, 255), components 0..255.
    static std::shared_ptr<kestrum::display::Shader> make(int red, int green, int blue);
};

} // namespace scripts
