/*
 * Builds a pass from fragment program text that the caller supplies.
 */
#include "kestrum/graphics/shaders/InlineShader.h"

namespace kestrum {

InlineShader::InlineShader(const std::string& source)
{
    model = PostProcess::create(source, true);
}

} // namespace kestrum
