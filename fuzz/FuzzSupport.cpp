#include "FuzzSupport.h"

#include "platform/app/Paths.h"
#include "platform/runtime/Trace.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tovrin::fuzz {

namespace fs = std::filesystem;

const std::string& gameRoot()
{
    static const std::string root = [] {
        const char* env = std::getenv("TOVRIN_FUZZ_ROOT");
        std::string dir = env && *env ? std::string(env) : kestrum::app::Paths::executableDir() + "../bin";
        if (dir.back() != '/') {
            dir += '/';
        }
        return dir;
    }();
    return root;
}

void quietTraces()
{
    if (!std::getenv("TOVRIN_FUZZ_TRACE")) {
        kestrum::rt::Trace::setSink([](std::string_view, const kestrum::rt::TracePosition&) {});
    }
}

namespace {
struct Scratch {
    std::string path;
    Scratch()
    {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "tovrin-fuzz-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern + "/" : (fs::temp_directory_path() / "").string();
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
} // namespace

const std::string& scratchFolder()
{
    static Scratch scratch;
    return scratch.path;
}

} // namespace tovrin::fuzz
