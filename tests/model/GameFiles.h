// Small game-data fixtures: the four game-data files written with the format's writer from JSON-like text
// (see ZrbWriter.h for the forms), in a temporary asset root that the asset registry then reads.
#pragma once

#include <filesystem>
#include <string>

namespace tovrin::test {

/// The contents of the four files, each the JSON text of the file's root value.
struct GameFileTexts {
    std::string game = R"({"$type": "ZrbGame"})";
    std::string scenes = R"({"$list": "ZrbSceneHeader", "items": []})";
    std::string resources = "[]";
    std::string behaviors = R"({"$list": "ZrbSnippetDef", "items": []})";
};

/// Writes "assets/data/{game,scenes,resources,behaviors}.zrb" below `root`.
void writeGameFiles(const std::filesystem::path& root, const GameFileTexts& texts);

/// A fresh temporary asset root holding the files (none when `texts` is null), made the asset registry's
/// default root for its lifetime; removed with everything in it afterwards.
class TempGameRoot {
public:
    explicit TempGameRoot(const GameFileTexts* texts);
    ~TempGameRoot();
    TempGameRoot(const TempGameRoot&) = delete;
    TempGameRoot& operator=(const TempGameRoot&) = delete;

    /// Writes `bytes` as the file `id` below the root (an asset path such as "assets/sfx/sound-3.ogg").
    void addFile(const std::string& id, const std::string& bytes) const;

    std::filesystem::path dir;

private:
    std::string previousRoot_;
};

} // namespace tovrin::test
