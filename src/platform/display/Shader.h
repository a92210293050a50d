// A custom GLSL program for drawing a Bitmap, in the old style (attribute, varying, gl_FragColor), with
// named float parameters. The kit fills "kit_Position", "kit_TextureCoord" (vertex attributes),
// "kit_Matrix", "kit_Texture" and "kit_TextureSize" (uniforms); "kit_TextureCoordv" is the usual varying.
// Lifetime: shared by the bitmaps using it; its program lives in the current GL context and is shared with every
// other Shader of the same two sources while one of them holds it. A program that fails to compile or link is
// traced once and the bitmap is drawn with the kit's own program.
#pragma once

#include "platform/gl/RenderDevice.h"
#include "platform/gl/ShaderProgram.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::display {

class Shader : public gl::ShaderBinding {
public:
    /// The vertex program used when none is given: passes position and texture coordinate through.
    static const char* const defaultVertexSource;
    /// The fragment program used when none is given: the texture as it is.
    static const char* const defaultFragmentSource;

    Shader();
    explicit Shader(std::string fragmentSource, std::string vertexSource = defaultVertexSource);
    ~Shader() override;

    const std::string& glFragmentSource() const { return fragment_; }
    void setGlFragmentSource(std::string source);
    const std::string& glVertexSource() const { return vertex_; }
    void setGlVertexSource(std::string source);

    /// Sets a named parameter: 1-4 numbers for float/vec2/vec3/vec4, 16 for mat4, any count for a float array.
    /// A name the program does not declare is ignored.
    void setParameter(const std::string& name, std::vector<float> values);
    /// The numbers of a parameter (empty when unset).
    std::vector<float> parameter(const std::string& name) const;

    /// How far, in texels, beyond the texture's texels that are not 0 the program may write anything but 0 in
    /// all four channels; unset (as made) when it may write anything anywhere. A quad drawn with it shades only
    /// the part within that reach. NaN or a negative distance unsets it.
    void setBlankReach(std::optional<double> texels) { blankReach_ = texels && *texels >= 0.0 ? texels : std::nullopt; }
    const std::optional<double>& blankReach() const { return blankReach_; }

    /// True when the last build failed.
    bool failed() const { return failed_; }
    /// The compiler's or linker's text of the last failure.
    const std::string& errorLog() const { return log_; }

    gl::ShaderProgram* program() override;
    void applyUniforms(gl::ShaderProgram& program) override;

private:
    struct UniformInfo {
        unsigned type;
        int size;
    };
    /// A linked program and what it declares, shared by the Shaders of the same two sources.
    struct Linked {
        gl::ShaderProgram program;
        std::map<std::string, UniformInfo> uniforms;
        uint64_t lastApplied = 0; ///< The serial of the Shader whose uniforms the program holds now.
    };
    /// The program of the two sources linked in the current context and still held by a Shader, else a new one
    /// (null, with the log in `log`, when it fails to build).
    static std::shared_ptr<Linked> linkedFor(const std::string& vertex, const std::string& fragment, std::string& log);
    /// The programs Shaders hold, by their vertex and fragment sources.
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<Linked>>& programs();

    std::string vertex_;
    std::string fragment_;
    std::map<std::string, std::vector<float>> parameters_;
    std::shared_ptr<Linked> linked_;
    bool built_ = false;
    bool failed_ = false;
    std::string log_;
    std::optional<double> blankReach_;
    uint64_t serial_; ///< Tells Shaders apart for a shared program (an address may be reused).
};

} // namespace kestrum::display
