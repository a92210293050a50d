#include "platform/runtime/FileIO.h"

#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum::rt {

namespace {

// `tail`: zeroed bytes the buffer keeps past the data (a RawBytes buffer only).
template <class Buffer>
bool readInto(const std::string& path, Buffer& out, std::string* error, size_t maxBytes, size_t tail = 0)
{
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // Opened without waiting: a FIFO that no one writes to would hold a blocking open for ever. Reads block
    // again, so a pipe that is being written is read to its end, and one with no writer reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return fail("\"" + path + "\" cannot be opened: " + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    auto tooLarge = [&] {
        const std::string why = "\"" + path + "\" is larger than " + std::to_string(maxBytes) +
                                " bytes, the most a file read whole may hold";
        trace(why);
        return fail(why);
    };
    // A regular file says its size up front; devices and pipes are read until they end or pass the limit.
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > maxBytes) {
            return tooLarge();
        }
        expected = static_cast<size_t>(info.st_size);
    }
    Buffer bytes;
    size_t used = 0;
    while (true) {
        if (used == bytes.size()) {
            if (used > maxBytes) {
                return tooLarge();
            }
            // One byte past the limit tells a file of exactly the limit from a longer one.
            bytes.resize(std::min(maxBytes + 1, std::max({expected + 1, used * 2, size_t{64 * 1024}})) + tail);
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("\"" + path + "\" cannot be read: " + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        used += static_cast<size_t>(n);
    }
    if (used > maxBytes) {
        return tooLarge();
    }
    if (tail > 0) {
        bytes.resize(used + tail);
        std::memset(bytes.data() + used, 0, tail);
    }
    bytes.resize(used);
    out = std::move(bytes);
    return true;
}

// Bytes that are not zeroed when the buffer grows: the read fills them, and a zeroing pass over a large file
// costs about as much as the copy out of the page cache.
struct RawBytes {
    std::unique_ptr<uint8_t[]> bytes;
    size_t count = 0;
    size_t capacity = 0;

    size_t size() const { return count; }
    uint8_t* data() { return bytes.get(); }
    void resize(size_t n)
    {
        if (n > capacity) {
            auto grown = std::make_unique_for_overwrite<uint8_t[]>(n);
            if (count > 0) {
                std::memcpy(grown.get(), bytes.get(), count);
            }
            bytes = std::move(grown);
            capacity = n;
        }
        count = n;
    }
};

} // namespace

bool readFile(const std::string& path, std::unique_ptr<uint8_t[]>& out, size_t& size, std::string* error,
              size_t maxBytes, size_t zeroedTail)
{
    RawBytes raw;
    if (!readInto(path, raw, error, maxBytes, zeroedTail)) {
        return false;
    }
    out = std::move(raw.bytes);
    size = raw.count;
    return true;
}

bool readFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes)
{
    return readInto(path, out, error, maxBytes);
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string* error, size_t maxBytes)
{
    return readInto(path, out, error, maxBytes);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    const std::string temp = path + ".tmp";
    bool written;
    errno = 0;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        written = static_cast<bool>(out.flush());
    }
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        const int reason = errno != 0 ? errno : EIO;
        std::remove(temp.c_str());
        if (error) {
            *error = std::strerror(reason);
        }
        return false;
    }
    return true;
}

} // namespace kestrum::rt
