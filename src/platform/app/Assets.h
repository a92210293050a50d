// The process-wide asset registry: the default root path, the libraries by name and whole-file reads.
// Lifetime: statics for the whole process; the libraries survive a full game reload.
#pragma once

#include "platform/app/AssetLibrary.h"

#include <map>
#include <memory>
#include <string>

namespace kestrum::app {

class Assets {
public:
    /// The folder assets resolve against, ending in "/".
    static std::string defaultRootPath;
    /// Library name to its manifest path.
    static std::map<std::string, std::string> libraryPaths;

    /// The loaded library of that name, or null.
    static AssetLibrary* getLibrary(const std::string& name);
    /// Loads the library `name` from its entry in `libraryPaths`. Returns null with `error` set on failure.
    static AssetLibrary* loadLibrary(const std::string& name, std::string& error);
    /// Forgets every library (tests).
    static void reset();

    /// Whether the default library lists `id`, or a file exists for it below the root.
    static bool exists(const std::string& id);
    /// The file path of `id` in the default library (or below the root when no library lists it); the empty text
    /// for an unlisted id that would lead out of the root.
    static std::string getPath(const std::string& id);
    /// The bytes of `id` (those the preloader kept, else the file's); false when the asset is missing or unreadable,
    /// or is an unlisted id leading out of the root (traced).
    [[nodiscard]] static bool getBytes(const std::string& id, std::string& out);
    /// The text of a configuration file below the root; a missing file reads as the empty text.
    static std::string getConfigText(const std::string& path);

private:
    static std::map<std::string, std::unique_ptr<AssetLibrary>>& libraries();
};

} // namespace kestrum::app
