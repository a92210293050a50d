/*
 * Builds a linked GL program from a vertex and a fragment source and looks up its uniforms and
 * attributes. `build` drops the previous program, compiles both stages and links them; a step that
 * fails leaves its text in `log_` and no program. On success the id is stored with the context
 * generation it was made in, which `valid` and `release` compare with the present one.
 */
#include "platform/gl/ShaderProgram.h"

#include "platform/gl/GlContext.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace kestrum::gl {

namespace {

/// One object's info log through the matching pair of GL queries, cut at the text's end.
template <class GetIv, class GetLog> std::string infoLog(GLuint object, GetIv getIv, GetLog getLog)
{
    GLint size = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &size);
    if (size <= 0) {
        return {};
    }
    std::string info(static_cast<size_t>(size), '\0');
    getLog(object, size, nullptr, info.data());
    // The size GL reports counts the terminating null, so the string is cut there: a log of 12
    // characters would otherwise be 13 long.
    info.resize(std::char_traits<char>::length(info.c_str()));
    return info;
}

// Returns 0 on failure, the log being read before the shader is deleted. The source goes in with
// its length, so the view needs no terminating null.
GLuint compile(GLenum kind, std::string_view source, std::string& log)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
              ShaderProgram::shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::string ShaderProgram::shaderLog(unsigned shader)
{
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string ShaderProgram::programLog(unsigned program)
{
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

ShaderProgram::~ShaderProgram()
{
    release();
}

bool ShaderProgram::build(std::string_view vertexSource, std::string_view fragmentSource)
{
    release();
    log_.clear();
    if (!GlContext::generation()) {
        log_ = "no GL context";
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log_);
    if (!vs) {
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Bound slots take effect at the next link, so these calls must stay ahead of glLinkProgram.
    glBindAttribLocation(program, static_cast<GLuint>(Attribute::Position), "kit_Position");
    glBindAttribLocation(program, static_cast<GLuint>(Attribute::TextureCoord), "kit_TextureCoord");
    glBindAttribLocation(program, static_cast<GLuint>(Attribute::ColorMultiplier), "kit_ColorMultiplier");
    glBindAttribLocation(program, static_cast<GLuint>(Attribute::ColorOffset), "kit_ColorOffset");
    glLinkProgram(program);
    // Attached shaders live on until the program itself is deleted, so they can be let go here on
    // either outcome.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log_ = "link: " + programLog(program);
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    generation_ = GlContext::generation();
    return true;
}

bool ShaderProgram::valid() const
{
    return id_ != 0 && generation_ == GlContext::generation();
}

void ShaderProgram::release()
{
    // An id from an earlier context is only forgotten: in the present one the same number may name
    // another program.
    if (id_ && generation_ == GlContext::generation()) {
        glDeleteProgram(id_);
    }
    id_ = 0;
    uniforms_.clear();
}

int ShaderProgram::uniform(const std::string& name)
{
    if (!id_) {
        return -1;
    }
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) {
        return it->second;
    }
    const int location = glGetUniformLocation(id_, name.c_str());
    // A location of -1 is cached too, so a name the program lacks costs one query. Locations
    // belong to one link, hence the clearing in `release`.
    uniforms_.emplace(name, location);
    return location;
}

int ShaderProgram::attribute(const std::string& name) const
{
    return id_ ? glGetAttribLocation(id_, name.c_str()) : -1;
}

} // namespace kestrum::gl
