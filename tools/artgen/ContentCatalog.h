// ContentCatalog: what artgen must make, read from the content sources (resources.json, game-config.json).
// Lifetime: plain values; nothing refers back to the parsed JSON.
#pragma once

#include "FontBaker.h"

#include <string>
#include <vector>

namespace artgen {

struct AnimationEntry {
    int id = 0;
    std::string name;
    int width = 0, height = 0; // whole sheet, pixels
    int across = 1, down = 1, frames = 1;
};

struct SpriteEntry {
    int id = 0;
    std::string name;
    std::vector<AnimationEntry> animations;
};

struct FontEntry {
    int id = 0;
    std::string name;
    FontStyle style;
};

struct SoundEntry {
    int id = 0;
    std::string name;
    std::string recipe;
    bool stream = false;
};

struct TilesetEntry {
    int id = 0;
    int across = 1, down = 1, tileWidth = 16, tileHeight = 16;
};

struct BackgroundEntry {
    int id = 0;
    int width = 0, height = 0, frames = 1;
};

class ContentCatalog {
public:
    // Reads resources.json and game-config.json from the content folder; false with a message naming the file
    // and the entry when something cannot be used.
    [[nodiscard]] bool load(const std::string& contentDir, std::string& error);

    std::vector<SpriteEntry> sprites;
    std::vector<FontEntry> fonts;
    std::vector<SoundEntry> sounds;
    std::vector<TilesetEntry> tilesets;
    std::vector<BackgroundEntry> backgrounds;
    std::vector<std::string> scales; // image folders the configuration can select
};

} // namespace artgen
