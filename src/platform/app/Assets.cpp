/*
 * Maps asset identifiers to files and reads them whole, with the library registered as "default"
 * taking precedence over the bare root folder. Loading fills a shared map by name, and path,
 * existence and byte lookups consult it first. Until "default" is loaded, identifiers resolve
 * directly below the root path, which is joined without a separator and so must end in "/".
 */
#include "platform/app/Assets.h"

#include "platform/app/Paths.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/Trace.h"

#include <filesystem>

namespace kestrum::app {

std::string Assets::defaultRootPath;
std::map<std::string, std::string> Assets::libraryPaths;

std::map<std::string, std::unique_ptr<AssetLibrary>>& Assets::libraries()
{
    static std::map<std::string, std::unique_ptr<AssetLibrary>> libs;
    return libs;
}

AssetLibrary* Assets::getLibrary(const std::string& name)
{
    auto it = libraries().find(name);
    return it == libraries().end() ? nullptr : it->second.get();
}

AssetLibrary* Assets::loadLibrary(const std::string& name, std::string& error)
{
    // A second load returns the same library without rereading its manifest and leaves `error`
    // untouched.
    if (AssetLibrary* existing = getLibrary(name)) {
        return existing;
    }
    auto path = libraryPaths.find(name);
    if (path == libraryPaths.end()) {
        error = "There is no asset library named \"" + name + "\"";
        return nullptr;
    }
    auto lib = std::make_unique<AssetLibrary>();
    if (!lib->loadManifest(path->second, defaultRootPath, error)) {
        return nullptr;
    }
    // Taken before the move empties `lib`; the map owns the library, so the pointer holds until
    // `reset`.
    AssetLibrary* raw = lib.get();
    libraries()[name] = std::move(lib);
    return raw;
}

void Assets::reset()
{
    libraries().clear();
    libraryPaths.clear();
}

std::string Assets::getPath(const std::string& id)
{
    if (AssetLibrary* lib = getLibrary("default")) {
        return lib->pathOf(id);
    }
    return AssetLibrary::staysBelowRoot(id) ? defaultRootPath + id : std::string();
}

bool Assets::exists(const std::string& id)
{
    AssetLibrary* lib = getLibrary("default");
    // A listed id counts as existing without a look at the disk, so `getBytes` can still fail for
    // it.
    if (lib && lib->exists(id)) {
        return true;
    }
    std::error_code ec;
    // With `ec` a failed lookup, or the empty path of a refused id, reads as false instead of
    // throwing.
    return std::filesystem::is_regular_file(getPath(id), ec);
}

bool Assets::getBytes(const std::string& id, std::string& out)
{
    if (AssetLibrary* lib = getLibrary("default")) {
        if (const std::string* bytes = lib->kept(id)) {
            out = *bytes;
            return true;
        }
    }
    const std::string path = getPath(id);
    if (path.empty()) {
        rt::trace("Assets - \"" + id + "\" names no file below the asset folder");
        return false;
    }
    return rt::readFile(path, out);
}

std::string Assets::getConfigText(const std::string& path)
{
    std::string text;
    if (!rt::readFile(defaultRootPath + path, text)) {
        return "";
    }
    return text;
}

} // namespace kestrum::app
