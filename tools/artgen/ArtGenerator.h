// ArtGenerator: paints, bakes and synthesises every asset of the catalogue and writes them under an output folder.
// Lifetime: owns the generated images until it is destroyed; the catalogue and rasteriser are borrowed.
#pragma once

#include "ContentCatalog.h"
#include "GlyphRasterizer.h"
#include "PixelCanvas.h"

#include <string>
#include <vector>

namespace artgen {

struct GeneratedImage {
    std::string path; // relative to the output folder
    PixelCanvas image;
};

class ArtGenerator {
public:
    ArtGenerator(const ContentCatalog& catalog, GlyphRasterizer& text) : catalog_(catalog), text_(text) {}

    // Paints every image, bakes every font and synthesises every sound into memory; false with a message naming the
    // entry on failure, before anything is written.
    [[nodiscard]] bool paint(std::string& error);
    // Writes the images, font descriptions and sounds below outDir; false with a message on failure.
    [[nodiscard]] bool write(const std::string& outDir, std::string& error);
    // The images painted so far (sprite sheets, tiles, backgrounds, font sheets, the sky).
    const std::vector<GeneratedImage>& images() const { return images_; }

private:
    bool paintSprite(const SpriteEntry& sprite, std::string& error);
    bool paintFrame(const SpriteEntry& sprite, const AnimationEntry& anim, int frame, int w, int h, PixelCanvas& out);

    const ContentCatalog& catalog_;
    GlyphRasterizer& text_;
    std::vector<GeneratedImage> images_;
    std::vector<std::pair<std::string, std::string>> texts_;         // font descriptions: path, XML
    std::vector<std::pair<std::string, std::vector<float>>> sounds_; // path, samples
};

} // namespace artgen
