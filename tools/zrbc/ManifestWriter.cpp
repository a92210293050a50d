/*
 * Walks an output folder's assets tree, sorts the paths found and writes them to a JSON manifest
 * with each file's kind and size. The manifest reflects the disk at that moment, so the assets
 * must be in place first.
 */
#include "ManifestWriter.h"

#include "ContentError.h"

#include "platform/runtime/FileIO.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace zrbc {

namespace {

namespace fs = std::filesystem;

// The asset kinds of the asset store: images are decoded, sounds decoded whole, music streamed, the rest raw.
std::string kindOf(const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".png")
        return "IMAGE";
    // Needs a path relative to the output root: assets/music/a.ogg is MUSIC, but
    // assets/sfx/music/a.ogg is SOUND, as the match must start at position 0.
    if (ext == ".ogg")
        return path.rfind("assets/music/", 0) == 0 ? "MUSIC" : "SOUND";
    if (ext == ".fnt" || ext == ".txt" || ext == ".json" || ext == ".glsl" || ext == ".glslx" || ext == ".xml")
        return "TEXT";
    return "BINARY";
}

} // namespace

int ManifestWriter::write(const std::string& outDir)
{
    const fs::path root(outDir);
    std::vector<std::string> files;
    std::error_code ec;
    // An error ends the walk, and the test after the loop throws before a partial list can be
    // written.
    for (fs::recursive_directory_iterator it(root / "assets", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() != ".tmp")
            files.push_back(fs::relative(it->path(), root).generic_string());
    if (ec)
        throw ContentError((root / "assets").string(), "", "the folder cannot be read: " + ec.message());
    // Directory iteration order is unspecified; sorting keeps the manifest stable between runs.
    std::sort(files.begin(), files.end());

    nlohmann::ordered_json manifest;
    manifest["name"] = "default";
    manifest["rootPath"] = "";
    manifest["assets"] = nlohmann::ordered_json::array();
    for (const auto& f : files)
        manifest["assets"].push_back({{"id", f}, {"path", f}, {"type", kindOf(f)}, {"size", fs::file_size(root / f)}});

    // Outside assets, so a later run does not list the manifest itself.
    fs::create_directories(root / "manifest", ec);
    const fs::path target = root / "manifest" / "default.json";
    if (!kestrum::rt::writeFileAtomically(target.string(), manifest.dump(1) + "\n")) {
        throw ContentError(target.string(), "", "the file cannot be written");
    }
    return static_cast<int>(files.size());
}

} // namespace zrbc
