/*
 * Builds a GL program from GLSL texts, then answers name lookups and binds it. Construction runs
 * compile, attach and link in turn, and a failure at any stage sets `failed_`, which turns later
 * lookups into -1. The context generation noted at construction decides whether the destructor may
 * still delete the program.
 */
#include "kestrum/graphics/shaders/Shader.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/runtime/Trace.h"

#include <epoxy/gl.h>

namespace kestrum {

Shader::Shader(const std::vector<Source>& sources)
{
    if (!gl::GlContext::current()) {
        rt::trace("Shader - No GL context; the program is not built");
        failed_ = true;
        return;
    }
    generation_ = gl::GlContext::generation();
    program = glCreateProgram();
    for (const Source& s : sources) {
        const unsigned shader = compile(s.src, s.fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        if (shader == 0) {
            failed_ = true;
            // Linking is skipped, but `program` is already set, so the destructor still releases
            // it with the shaders attached so far.
            return;
        }
        glAttachShader(program, shader);
        // The program keeps the attached shader alive.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        rt::trace(gl::ShaderProgram::programLog(program));
        GLint validated = 0;
        glGetProgramiv(program, GL_VALIDATE_STATUS, &validated);
        rt::trace("VALIDATE_STATUS: " + std::to_string(validated));
        rt::trace("ERROR: " + std::to_string(glGetError()));
        failed_ = true;
    }
}

Shader::~Shader()
{
    // Program numbers belong to one context, so after a generation change this number could name
    // someone else's program. Without a context at construction it stays 0 and nothing is deleted.
    if (program && generation_ == gl::GlContext::generation()) {
        glDeleteProgram(program);
    }
}

unsigned Shader::compile(const std::string& source, unsigned type)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        // The log must be read before the shader is deleted, since it goes with it.
        rt::trace(gl::ShaderProgram::shaderLog(shader));
        rt::trace("From source:\n" + source);
        // A shader that did not compile is deleted at once: nothing could ever use it.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void Shader::bind() const
{
    glUseProgram(program);
}

int Shader::uniform(const std::string& name) const
{
    // GL silently ignores uniform writes to location -1, so a failed program needs no special case
    // there.
    return failed_ || !program ? -1 : glGetUniformLocation(program, name.c_str());
}

int Shader::attribute(const std::string& name) const
{
    return failed_ || !program ? -1 : glGetAttribLocation(program, name.c_str());
}

} // namespace kestrum
