#include "platform/display/Shader.h"

#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace kestrum::display {

const char* const Shader::defaultVertexSource = R"(
attribute vec4 kit_Position;
attribute vec2 kit_TextureCoord;
varying vec2 kit_TextureCoordv;
uniform mat4 kit_Matrix;
void main(void) {
    kit_TextureCoordv = kit_TextureCoord;
    gl_Position = kit_Matrix * kit_Position;
}
)";

const char* const Shader::defaultFragmentSource = R"(
varying vec2 kit_TextureCoordv;
uniform sampler2D kit_Texture;
void main(void) {
    gl_FragColor = texture2D(kit_Texture, kit_TextureCoordv);
}
)";

Shader::Shader() : vertex_(defaultVertexSource), fragment_(defaultFragmentSource) {}

Shader::Shader(std::string fragmentSource, std::string vertexSource)
    : vertex_(std::move(vertexSource)), fragment_(std::move(fragmentSource))
{
}

Shader::~Shader() = default;

void Shader::setGlFragmentSource(std::string source)
{
    if (source == fragment_) {
        return;
    }
    fragment_ = std::move(source);
    built_ = false;
}

void Shader::setGlVertexSource(std::string source)
{
    if (source == vertex_) {
        return;
    }
    vertex_ = std::move(source);
    built_ = false;
}

void Shader::setParameter(const std::string& name, std::vector<float> values)
{
    parameters_[name] = std::move(values);
}

std::vector<float> Shader::parameter(const std::string& name) const
{
    auto it = parameters_.find(name);
    return it == parameters_.end() ? std::vector<float>() : it->second;
}

gl::ShaderProgram* Shader::program()
{
    if (built_ && program_.valid()) {
        return &program_;
    }
    if (built_ && failed_) {
        return nullptr;
    }
    built_ = true;
    uniformTypes_.clear();
    if (!program_.build(vertex_, fragment_)) {
        failed_ = true;
        log_ = program_.log();
        rt::trace("Shader failed to build; drawing without it: " + log_);
        return nullptr;
    }
    failed_ = false;
    GLint count = 0;
    glGetProgramiv(program_.id(), GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_.id(), static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string n(name, static_cast<size_t>(length));
        if (auto bracket = n.find('['); bracket != std::string::npos) {
            n.resize(bracket);
        }
        uniformTypes_[n] = UniformInfo{type, size};
    }
    return &program_;
}

void Shader::applyUniforms(gl::ShaderProgram& program)
{
    for (const auto& [name, values] : parameters_) {
        auto info = uniformTypes_.find(name);
        const int location = program.uniform(name);
        if (info == uniformTypes_.end() || location < 0 || values.empty()) {
            continue;
        }
        const auto n = static_cast<GLsizei>(values.size());
        switch (info->second.type) {
        case GL_FLOAT_VEC2:
            if (n >= 2)
                glUniform2fv(location, n / 2, values.data());
            break;
        case GL_FLOAT_VEC3:
            if (n >= 3)
                glUniform3fv(location, n / 3, values.data());
            break;
        case GL_FLOAT_VEC4:
            if (n >= 4)
                glUniform4fv(location, n / 4, values.data());
            break;
        case GL_FLOAT_MAT4:
            if (n >= 16)
                glUniformMatrix4fv(location, n / 16, GL_FALSE, values.data());
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1i(location, static_cast<GLint>(values[0]));
            break;
        default:
            glUniform1fv(location, std::min(n, static_cast<GLsizei>(info->second.size)), values.data());
            break;
        }
    }
}

} // namespace kestrum::display
