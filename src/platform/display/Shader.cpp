#include "platform/display/Shader.h"

#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    for (const auto& parameter : parameters_) {
        const std::string& name = parameter.first;
        const std::vector<float>& values = parameter.second;
        auto info = uniformTypes_.find(name);
        const int location = program.uniform(name);
        if (info == uniformTypes_.end() || location < 0 || values.empty()) {
            continue;
        }
        // As many whole elements as the values give and the uniform holds: more than one element to a uniform
        // that is not an array, or values of another kind than the uniform's, would leave a GL error behind.
        const GLsizei size = info->second.size;
        auto count = [&](GLsizei perElement) {
            return std::min(static_cast<GLsizei>(values.size()) / perElement, size);
        };
        auto ints = [&](GLsizei perElement) {
            std::vector<GLint> out(static_cast<size_t>(count(perElement) * perElement));
            std::transform(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(out.size()), out.begin(),
                           [](float v) { return std::isnan(v) ? 0 : static_cast<GLint>(std::clamp(v, -2.0e9f, 2.0e9f)); });
            return out;
        };
        switch (info->second.type) {
        case GL_FLOAT:
            glUniform1fv(location, count(1), values.data());
            break;
        case GL_FLOAT_VEC2:
            if (count(2) > 0)
                glUniform2fv(location, count(2), values.data());
            break;
        case GL_FLOAT_VEC3:
            if (count(3) > 0)
                glUniform3fv(location, count(3), values.data());
            break;
        case GL_FLOAT_VEC4:
            if (count(4) > 0)
                glUniform4fv(location, count(4), values.data());
            break;
        case GL_FLOAT_MAT2:
            if (count(4) > 0)
                glUniformMatrix2fv(location, count(4), GL_FALSE, values.data());
            break;
        case GL_FLOAT_MAT3:
            if (count(9) > 0)
                glUniformMatrix3fv(location, count(9), GL_FALSE, values.data());
            break;
        case GL_FLOAT_MAT4:
            if (count(16) > 0)
                glUniformMatrix4fv(location, count(16), GL_FALSE, values.data());
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1iv(location, count(1), ints(1).data());
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            if (count(2) > 0)
                glUniform2iv(location, count(2), ints(2).data());
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            if (count(3) > 0)
                glUniform3iv(location, count(3), ints(3).data());
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            if (count(4) > 0)
                glUniform4iv(location, count(4), ints(4).data());
            break;
        default:
            break; // samplers belong to the kit, and other kinds no list of numbers sets
        }
    }
}

} // namespace kestrum::display
