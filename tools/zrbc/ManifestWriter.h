// ManifestWriter: lists every file under an output folder's assets/ as the asset library "default"
// (manifest/default.json), so the asset store knows each path, its kind and its size.
// Lifetime: stateless.
#pragma once

#include <string>

namespace zrbc {

class ManifestWriter {
public:
    /// Writes outDir/manifest/default.json from the files below outDir/assets (whole or not at all);
    /// returns the number of assets listed. Throws ContentError when the folder cannot be read or written.
    static int write(const std::string& outDir);
};

} // namespace zrbc
