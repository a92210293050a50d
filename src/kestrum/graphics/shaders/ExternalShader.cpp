/*
 * Builds a pass from a program file; a missing file is traced and leaves an empty fragment
 * program.
 */
#include "kestrum/graphics/shaders/ExternalShader.h"

namespace kestrum {

ExternalShader::ExternalShader(const std::string& fileName)
{
    model = PostProcess::create("assets/data/" + fileName, false);
}

} // namespace kestrum
