/*
 * Resolves the game folder, then mirrors it as real directories holding symbolic links inside the
 * scratch directory. Each folder path is worked out on first use, kept in a function-local static
 * and returned by reference with a trailing slash, so callers append relative names directly.
 * Files in the mirror must be replaced through writeFile, not opened for writing in place.
 */
#include "FuzzSupport.h"

#include "platform/app/Paths.h"
#include "platform/runtime/Trace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace tovrin::fuzz {

namespace fs = std::filesystem;

const std::string& gameRoot()
{
    static const std::string root = [] {
        const char* env = std::getenv("TOVRIN_FUZZ_ROOT");
        std::string dir = env && *env ? std::string(env) : kestrum::app::Paths::executableDir() + "../bin";
        // An empty variable counts as unset, so dir is never empty here and back() is valid; "/g"
        // becomes "/g/".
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
        // mkdtemp overwrites the six X characters in place, so the string must be mutable.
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

const std::string& mirrorGameRoot(const std::string& name)
{
    static std::map<std::string, std::string> made;
    // Map nodes stay put, so a reference returned for one name survives adding another.
    auto [it, fresh] = made.try_emplace(name);
    if (fresh) {
        const fs::path source(gameRoot());
        const fs::path target = fs::path(scratchFolder()) / name;
        // Folders are made, files are linked: any file can then be replaced without touching the real one.
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            const fs::path to = target / fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(to);
            } else {
                fs::create_directories(to.parent_path());
                fs::create_symlink(entry.path(), to);
            }
        }
        it->second = target.string() + "/";
    }
    return it->second;
}

void writeFile(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::error_code ec;
    // Unlinking comes first because opening a link with trunc would empty the real game file it
    // points to.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace tovrin::fuzz
