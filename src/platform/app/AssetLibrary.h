// One asset library read from a manifest: asset identifiers to files below the library's root.
// Lifetime: owned by `Assets`; libraries live until the process ends.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kestrum::app {

enum class AssetType { Binary, Text, Image, Sound, Music, Font };

struct AssetEntry {
    std::string id;   ///< The identifier code asks for ("assets/data/game.zrb").
    std::string path; ///< The file, relative to the library's root.
    AssetType type = AssetType::Binary;
};

class AssetLibrary {
public:
    /// Reads a manifest: {"name": "...", "assets": [{"id": "...", "path": "...", "type": "BINARY"}, ...]}.
    /// Relative paths resolve against `rootPath`. Returns false with `error` set when the manifest is
    /// missing or malformed; the library is then left empty.
    [[nodiscard]] bool loadManifest(const std::string& manifestPath, const std::string& rootPath, std::string& error);
    /// The same from the manifest's text; `manifestPath` only names it in errors.
    [[nodiscard]] bool loadManifestText(const std::string& text, const std::string& manifestPath,
                                        const std::string& rootPath, std::string& error);

    const std::string& name() const { return name_; }
    const std::string& rootPath() const { return rootPath_; }
    /// The entry for `id`, or null when the manifest does not list it.
    const AssetEntry* find(const std::string& id) const;
    bool exists(const std::string& id) const { return find(id) != nullptr; }
    /// The file of `id`: the listed path, or (for unlisted ids) the id itself below the root. An unlisted id that
    /// would lead out of the root (see `staysBelowRoot`) has no file: the empty text.
    std::string pathOf(const std::string& id) const;
    /// Whether `id`, read as a path below a root, stays there: false for an absolute path, one with a ".." part
    /// and one holding a NUL (which would cut the name short).
    static bool staysBelowRoot(const std::string& id);
    std::vector<std::string> list() const;

    /// Paths marked for the preloader.
    std::map<std::string, bool> preload;

    /// Keeps the bytes the preloader read for `id`, so later reads need no file.
    void keep(const std::string& id, std::string bytes) { kept_[id] = std::move(bytes); }
    /// The bytes kept for `id`, or null when it was not preloaded.
    const std::string* kept(const std::string& id) const
    {
        auto it = kept_.find(id);
        return it == kept_.end() ? nullptr : &it->second;
    }

private:
    std::string name_;
    std::string rootPath_;
    std::map<std::string, AssetEntry> entries_;
    std::map<std::string, std::string> kept_;
};

} // namespace kestrum::app
