#include "kestrum/zrb/ZrbIO.h"

#include "kestrum/zrb/ZrbError.h"

namespace kestrum {

int32_t ZrbIO::readIntSlow(int32_t address) const
{
    // Byte by byte so that a value straddling either end of the data keeps the bytes that exist.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int64_t at = static_cast<int64_t>(address) + i;
        uint8_t byte = at >= 0 && at < size_ ? bytes_[at] : 0;
        value = (value << 8) | byte;
    }
    return static_cast<int32_t>(value);
}

void ZrbIO::checkRange(int64_t address, int64_t size, const std::string& what) const
{
    if (address < 0 || size < 0 || address + size > static_cast<int64_t>(size_)) {
        fail(what + " at address " + std::to_string(address) + " (" + std::to_string(size) +
             " bytes) lies outside the data (" + std::to_string(size_) + " bytes)");
    }
}

void ZrbIO::fail(const std::string& message) const
{
    throw ZrbError("Can't read zrb. " + message + ".", name_);
}

} // namespace kestrum
