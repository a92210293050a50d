#include "platform/app/Paths.h"

#include <sys/auxv.h>

#include <filesystem>

namespace kestrum::app::Paths {

namespace fs = std::filesystem;

std::string executableDir()
{
    return executableDir("/proc/self/exe", reinterpret_cast<const char*>(getauxval(AT_EXECFN)));
}

std::string executableDir(const fs::path& selfLink, const char* startedAs)
{
    std::error_code ec;
    fs::path exe = fs::read_symlink(selfLink, ec);
    if (ec && startedAs && *startedAs) {
        // Without /proc (a chroot, a container that does not mount it) the name the program was started by still
        // leads to it: relative to the folder it was started in, which nothing has changed yet, links resolved.
        ec.clear();
        exe = fs::weakly_canonical(fs::absolute(startedAs, ec), ec);
    }
    if (ec || exe.empty()) {
        return fs::current_path(ec).string() + "/";
    }
    return exe.parent_path().string() + "/";
}

} // namespace kestrum::app::Paths
