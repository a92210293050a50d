// The running bench's own executable, for benches that time themselves again in child processes (each with
// its own environment, such as the rasteriser's thread count, which the driver reads once when it loads).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace bench {

/// The path of this process's executable, or nothing (with the reason on stderr).
inline std::optional<std::string> selfPath()
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) {
        std::perror("readlink");
        return std::nullopt;
    }
    return std::string(self, static_cast<size_t>(len));
}

} // namespace bench
