#include "platform/app/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace kestrum::app::Paths {

std::string executableDir()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path().string() + "/";
    }
    return exe.parent_path().string() + "/";
}

} // namespace kestrum::app::Paths
