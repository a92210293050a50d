// A linked GL program from a vertex and a fragment source, with cached uniform locations.
// Lifetime: owned by its user (the render device, a display Shader); destroy while the GL context lives.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrum::gl {

/// Fixed attribute slots every program of the kit is linked with.
enum class Attribute : unsigned { Position = 0, TextureCoord = 1, ColorMultiplier = 2, ColorOffset = 3 };

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links. On failure returns false, keeps no program and `log()` holds the compiler's text.
    /// The kit's attribute names ("kit_Position", "kit_TextureCoord", ...) are bound to the fixed slots.
    [[nodiscard]] bool build(std::string_view vertexSource, std::string_view fragmentSource);
    void release();

    bool valid() const;
    unsigned id() const { return id_; }
    const std::string& log() const { return log_; }

    /// The location of a uniform, or -1 when the program has no such active uniform (cached).
    int uniform(const std::string& name);
    /// The location of an attribute, or -1.
    int attribute(const std::string& name) const;

    /// The driver's info log of a shader object or of a program object (empty when it has none).
    static std::string shaderLog(unsigned shader);
    static std::string programLog(unsigned program);

private:
    unsigned id_ = 0;
    unsigned generation_ = 0;
    std::string log_;
    std::unordered_map<std::string, int> uniforms_;
};

} // namespace kestrum::gl
