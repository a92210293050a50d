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

namespace {

uint64_t nextSerial = 1;

// The number of floats in one element of a uniform of the type; 0 for the kinds no list of numbers sets.
int componentsOf(unsigned type)
{
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL:
        return 1;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 0;
    }
}

// Sets the uniform at `location`, of GL type `type` and `size` elements, from `values`: as many whole elements as
// the values give and the uniform holds, for more than one element to a uniform that is not an array, or values of
// another kind than the uniform's, would leave a GL error behind. Integer and boolean kinds take the values rounded
// toward zero, NaN as 0.
void setUniform(GLint location, GLenum type, GLsizei size, const std::vector<float>& values)
{
    const GLsizei perElement = componentsOf(type);
    if (perElement == 0) {
        return; // samplers belong to the kit, and other kinds no list of numbers sets
    }
    const GLsizei count = std::min(static_cast<GLsizei>(values.size()) / perElement, size);
    if (count <= 0) {
        return;
    }
    const float* floats = values.data();
    auto ints = [&] {
        std::vector<GLint> out(static_cast<size_t>(count * perElement));
        std::transform(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(out.size()), out.begin(),
                       [](float v) { return std::isnan(v) ? 0 : static_cast<GLint>(std::clamp(v, -2.0e9f, 2.0e9f)); });
        return out;
    };
    switch (type) {
    case GL_FLOAT:
        glUniform1fv(location, count, floats);
        break;
    case GL_FLOAT_VEC2:
        glUniform2fv(location, count, floats);
        break;
    case GL_FLOAT_VEC3:
        glUniform3fv(location, count, floats);
        break;
    case GL_FLOAT_VEC4:
        glUniform4fv(location, count, floats);
        break;
    case GL_FLOAT_MAT2:
        glUniformMatrix2fv(location, count, GL_FALSE, floats);
        break;
    case GL_FLOAT_MAT3:
        glUniformMatrix3fv(location, count, GL_FALSE, floats);
        break;
    case GL_FLOAT_MAT4:
        glUniformMatrix4fv(location, count, GL_FALSE, floats);
        break;
    case GL_INT:
    case GL_BOOL:
        glUniform1iv(location, count, ints().data());
        break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        glUniform2iv(location, count, ints().data());
        break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        glUniform3iv(location, count, ints().data());
        break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
        glUniform4iv(location, count, ints().data());
        break;
    default:
        break;
    }
}

// The uniforms the kit sets itself at every draw (RenderDevice::applyState).
bool setByKit(const std::string& name)
{
    return name.rfind("kit_", 0) == 0 || name == "uWhiten";
}

} // namespace

Shader::Shader() : vertex_(defaultVertexSource), fragment_(defaultFragmentSource), serial_(nextSerial++) {}

Shader::Shader(std::string fragmentSource, std::string vertexSource)
    : vertex_(std::move(vertexSource)), fragment_(std::move(fragmentSource)), serial_(nextSerial++)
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
    linked_.reset();
}

void Shader::setGlVertexSource(std::string source)
{
    if (source == vertex_) {
        return;
    }
    vertex_ = std::move(source);
    built_ = false;
    linked_.reset();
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

// Compiling and linking a program costs the driver a millisecond or more, and a software driver compiles its
// machine code again at the first draw of every new program: a Shader made in the middle of play (a hit's star, a
// floating text) takes the program another Shader of the same sources holds instead. An entry goes with the last
// Shader holding it; one of an earlier GL context is replaced.
std::map<std::pair<std::string, std::string>, std::weak_ptr<Shader::Linked>>& Shader::programs()
{
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<Linked>> table;
    return table;
}

std::shared_ptr<Shader::Linked> Shader::linkedFor(const std::string& vertex, const std::string& fragment,
                                                  std::string& log)
{
    auto& table = programs();
    std::weak_ptr<Linked>& entry = table[{vertex, fragment}];
    if (auto held = entry.lock(); held && held->program.valid()) {
        return held;
    }
    auto linked = std::make_shared<Linked>();
    if (!linked->program.build(vertex, fragment)) {
        log = linked->program.log();
        table.erase({vertex, fragment});
        return nullptr;
    }
    GLint count = 0;
    glGetProgramiv(linked->program.id(), GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(linked->program.id(), static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string n(name, static_cast<size_t>(length));
        if (auto bracket = n.find('['); bracket != std::string::npos) {
            n.resize(bracket);
        }
        linked->uniforms[n] = UniformInfo{type, size};
    }
    entry = linked;
    // Entries whose Shaders are all gone are dropped as new ones come.
    std::erase_if(table, [](const auto& item) { return item.second.expired(); });
    return linked;
}

gl::ShaderProgram* Shader::program()
{
    if (built_ && linked_ && linked_->program.valid()) {
        return &linked_->program;
    }
    if (built_ && failed_) {
        return nullptr;
    }
    built_ = true;
    linked_ = linkedFor(vertex_, fragment_, log_);
    if (!linked_) {
        failed_ = true;
        rt::trace("Shader failed to build; drawing without it: " + log_);
        return nullptr;
    }
    failed_ = false;
    return &linked_->program;
}

void Shader::applyUniforms(gl::ShaderProgram& program)
{
    if (!linked_ || &program != &linked_->program) {
        return;
    }
    const auto& uniforms = linked_->uniforms;
    if (linked_->lastApplied != serial_) {
        // The program holds another Shader's values: back to what a program of this Shader's own would hold for
        // the uniforms it does not set, zeros, before its own values go in.
        linked_->lastApplied = serial_;
        for (const auto& [name, info] : uniforms) {
            const int components = componentsOf(info.type);
            if (components == 0 || setByKit(name)) {
                continue;
            }
            const int location = program.uniform(name);
            if (location < 0) {
                continue;
            }
            setUniform(location, info.type, info.size,
                       std::vector<float>(static_cast<size_t>(components * info.size), 0.0f));
        }
    }
    for (const auto& parameter : parameters_) {
        const std::string& name = parameter.first;
        const std::vector<float>& values = parameter.second;
        auto info = uniforms.find(name);
        const int location = program.uniform(name);
        if (info == uniforms.end() || location < 0 || values.empty()) {
            continue;
        }
        setUniform(location, info->second.type, info->second.size, values);
    }
}

} // namespace kestrum::display
