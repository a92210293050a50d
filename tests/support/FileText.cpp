/*
 * Reads a file whole, dropping whatever a failed read left in the buffer.
 */
#include "support/FileText.h"

#include "platform/runtime/FileIO.h"

namespace tovrin::test {

std::string fileText(const std::filesystem::path& path)
{
    std::string text;
    return kestrum::rt::readFile(path.string(), text) ? text : std::string();
}

} // namespace tovrin::test
