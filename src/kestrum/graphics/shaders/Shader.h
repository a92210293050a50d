// One linked GL program built from GLSL sources; compile and link failures are traced and leave the program
// marked failed. Lifetime: owned by its post-processing pass; the program is deleted with it while the GL
// context that made it is still open.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <vector>

namespace kestrum {

class Shader : public rt::Object {
public:
    /// One GLSL text and whether it is a fragment program (else a vertex program).
    struct Source {
        std::string src;
        bool fragment;
    };

    /// Compiles the sources in order (stopping at the first that fails), attaches them and links.
    explicit Shader(const std::vector<Source>& sources);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// A compiled shader object, or 0 when compiling failed (traced with the source).
    static unsigned compile(const std::string& source, unsigned type);
    /// Makes the program current.
    void bind() const;
    /// Uniform and attribute locations; -1 for names the program does not use.
    int uniform(const std::string& name) const;
    int attribute(const std::string& name) const;
    /// True when a source did not compile or the program did not link.
    bool failed() const { return failed_; }

    unsigned program = 0;

private:
    bool failed_ = false;
    unsigned generation_ = 0;
};

} // namespace kestrum
