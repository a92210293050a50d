// ContentCompiler: turns a content folder's JSON sources into the game-data files, the tile files and the staged
// configuration under an output folder (usually build/bin).
// Lifetime: holds the parsed sources between load() and write(); the written files belong to the caller.
#pragma once

#include "ContentChecker.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zrbc {

class ContentCompiler {
public:
    /// The text of a source file, or nothing when it is missing or cannot be read.
    using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

    /// Reads content/data/*.json and config/ (game-config.json, preloadPaths.txt); throws ContentError naming the
    /// file when one is missing, unreadable or malformed.
    void load(const std::string& contentDir);
    /// The same with the sources' texts from `read` (the fuzz harness serves them from memory).
    void load(const std::string& contentDir, const SourceReader& read);
    /// Checks every reference between the sources; throws ContentError naming the file and the entry.
    void check() const;
    /// Writes assets/data/*.zrb and scene-<id>.scn, and copies config/ (each file whole or not at all); every file
    /// is made before the first is written, so a refused source writes nothing.
    /// Throws ContentError naming the source file and the entry the writer refused. With `save` false every file is
    /// made and refused as above but none is written (zrbc --check: a source the build would stop on fails it too).
    void write(const std::string& outDir, bool save = true) const;

    const ContentSources& sources() const { return sources_; }

private:
    ContentSources sources_;
    std::vector<std::pair<std::string, std::string>> configTexts_; // config/ file name, its text
};

} // namespace zrbc
