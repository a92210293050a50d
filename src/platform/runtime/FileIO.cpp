#include "platform/runtime/FileIO.h"

#include <fstream>
#include <iterator>

namespace kestrum::rt {

namespace {
template <class Buffer>
bool readInto(const std::string& path, Buffer& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    Buffer bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    out = std::move(bytes);
    return true;
}
} // namespace

bool readFile(const std::string& path, std::string& out)
{
    return readInto(path, out);
}

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    return readInto(path, out);
}

} // namespace kestrum::rt
