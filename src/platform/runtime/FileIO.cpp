#include "platform/runtime/FileIO.h"

#include <cstdio>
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

bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string temp = path + ".tmp";
    bool written;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        written = static_cast<bool>(out.flush());
    }
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace kestrum::rt
