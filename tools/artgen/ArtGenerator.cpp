/*
 * Paints the images, bakes the fonts and synthesises the sounds that a catalog asks for, then
 * writes them below an output folder. The work has two steps: paint fills the in-memory lists
 * images_, texts_ and sounds_ with relative paths and contents, and write saves what those lists
 * hold, so paint has to succeed first. Sprites go frame by frame through a chain of painters and
 * are assembled into one sheet per animation. A step that returns false has stopped at its first
 * failure and left a message in error; results gathered before that stay in the lists.
 */
#include "ArtGenerator.h"

#include "CharacterArt.h"
#include "FontBaker.h"
#include "OggWriter.h"
#include "PropArt.h"
#include "SceneryArt.h"
#include "ShopArt.h"
#include "SoundSynth.h"

#include "platform/runtime/FileIO.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

namespace artgen {

namespace {

namespace fs = std::filesystem;

// Splits a player or bat animation name ("swingR-scarf") into its base, facing and suffix.
bool splitCharacterAnim(const std::string& name, std::string& base, bool& right, std::string& suffix)
{
    // "swingR-scarf" gives the base "swing", right true and the suffix "-scarf", with its dash
    // kept. The head needs at least two characters so that the base is not empty when this returns
    // true.
    const auto dash = name.find('-');
    const std::string head = name.substr(0, dash);
    suffix = dash == std::string::npos ? "" : name.substr(dash);
    if (head.size() < 2 || (head.back() != 'R' && head.back() != 'L'))
        return false;
    right = head.back() == 'R';
    base = head.substr(0, head.size() - 1);
    return true;
}

bool writeText(const std::string& path, const std::string& text, std::string& error)
{
    if (!kestrum::rt::writeFileAtomically(path, text)) {
        error = "Could not write " + path;
        return false;
    }
    return true;
}

constexpr const char* kFontFace = "DejaVu Sans Bold";

} // namespace

// Returns false when no painter takes the name and size, and paintSprite turns that into the error
// message. The player and the bat never fall through to the other painters.
bool ArtGenerator::paintFrame(const SpriteEntry& sprite, const AnimationEntry& anim, int frame, int w, int h,
                              PixelCanvas& out)
{
    if (sprite.name == "aPlayer" || sprite.name == "aBat") {
        std::string base, suffix;
        bool right = true;
        if (!splitCharacterAnim(anim.name, base, right, suffix) || w != CharacterArt::kFrame ||
            h != CharacterArt::kFrame)
            return false;
        PixelCanvas f = sprite.name == "aPlayer" ? CharacterArt::player(base, suffix, frame)
                                                 : CharacterArt::bat(base, suffix, frame);
        // The character painters draw the right-facing pose only; a name whose head ends in L gets
        // its mirror image.
        out = right ? std::move(f) : f.mirrored();
        return true;
    }
    if (PropArt::paint(sprite.name, anim.name, frame, w, h, out))
        return true;
    if (SceneryArt::paintGround(sprite.name, anim.name, w, h, out))
        return true;
    // The last painter in the chain decides the result. Neither it nor paintGround is given the
    // frame number, unlike the painters before them.
    ShopArt shop(text_);
    return shop.paint(sprite.name, anim.name, w, h, out);
}

bool ArtGenerator::paintSprite(const SpriteEntry& sprite, std::string& error)
{
    for (const auto& anim : sprite.animations) {
        // The catalog gives the size of the whole sheet, so across and down must not be zero. A
        // 192x96 sheet with 4 across and 2 down has 48x48 frames, and frame 5 goes to column 5 % 4
        // = 1 and row 5 / 4 = 1, at pixel (48, 48).
        const int w = anim.width / anim.across, h = anim.height / anim.down;
        PixelCanvas sheet(anim.width, anim.height);
        for (int f = 0; f < anim.frames; ++f) {
            PixelCanvas frame(1, 1);
            if (!paintFrame(sprite, anim, f, w, h, frame)) {
                error = "resources.json: ZrbSprite " + std::to_string(sprite.id) + " \"" + sprite.name +
                        "\": no painter for animation \"" + anim.name + "\" at " + std::to_string(w) + "x" +
                        std::to_string(h);
                return false;
            }
            sheet.blit(frame, (f % anim.across) * w, (f / anim.across) * h);
        }
        // Each scale folder needs its own entry, so the sheet is cloned rather than moved.
        for (const auto& scale : catalog_.scales)
            images_.push_back({"assets/graphics/" + scale + "/sprite-" + std::to_string(sprite.id) + "-" +
                                   std::to_string(anim.id) + ".png",
                               sheet.clone()});
    }
    return true;
}

bool ArtGenerator::paint(std::string& error)
{
    // Refused before anything is painted, because the loops below would put the same unscaled art
    // into any folder listed.
    for (const auto& scale : catalog_.scales)
        if (scale != "1x") {
            error = "game-config.json: scales: only the \"1x\" folder is painted, not \"" + scale + "\"";
            return false;
        }
    // An image the painters cannot make (too large to hold) is told against the resource it is for.
    auto paintOf = [&error](const std::string& resource, const std::function<void()>& paintIt) {
        try {
            paintIt();
            return true;
        } catch (const std::exception& e) {
            error = "resources.json: " + resource + ": " + e.what();
            return false;
        }
    };
    for (const auto& sprite : catalog_.sprites) {
        // paintOf reports only exceptions, so the result of paintSprite comes back through this
        // flag. In either case error is already filled in.
        bool painted = false;
        if (!paintOf("ZrbSprite " + std::to_string(sprite.id) + " \"" + sprite.name + "\"",
                     [&] { painted = paintSprite(sprite, error); }) ||
            !painted)
            return false;
    }
    for (const auto& scale : catalog_.scales) {
        for (const auto& t : catalog_.tilesets)
            if (!paintOf("ZrbTileset " + std::to_string(t.id), [&] {
                    images_.push_back({"assets/graphics/" + scale + "/tileset-" + std::to_string(t.id) + ".png",
                                       SceneryArt::tiles(t.across, t.down, t.tileWidth)});
                }))
                return false;
        for (const auto& b : catalog_.backgrounds)
            for (int f = 0; f < b.frames; ++f)
                if (!paintOf("ZrbBackground " + std::to_string(b.id), [&] {
                        images_.push_back({"assets/graphics/" + scale + "/background-" + std::to_string(b.id) + "-" +
                                               std::to_string(f) + ".png",
                                           SceneryArt::backdrop(b.width, b.height)});
                    }))
                    return false;
    }
    images_.push_back({"assets/data/sky.png", SceneryArt::sky(320)});

    FontBaker baker(text_);
    for (const auto& scale : catalog_.scales)
        for (const auto& f : catalog_.fonts) {
            const std::string stem = "font-" + std::to_string(f.id);
            if (!paintOf("ZrbFont " + std::to_string(f.id) + " \"" + f.name + "\"", [&] {
                    BakedFont baked = baker.bake(f.style, kFontFace, stem + ".png");
                    const std::string dir = "assets/graphics/" + scale + "/";
                    images_.push_back({dir + stem + ".png", std::move(baked.sheet)});
                    texts_.push_back({dir + stem + ".fnt", baked.xml});
                }))
                return false;
        }
    // The engine's own default font lives outside the scale folders.
    FontStyle plain;
    plain.pixelSize = 10;
    BakedFont def = baker.bake(plain, kFontFace, "default-font.png");
    images_.push_back({"assets/graphics/default-font.png", std::move(def.sheet)});
    texts_.push_back({"assets/graphics/default-font.fnt", def.xml});

    SoundSynth synth;
    for (const auto& s : catalog_.sounds) {
        std::vector<float> samples = synth.make(s.recipe);
        // An empty result is how make reports a recipe it doesn't know, so a valid recipe must not
        // produce zero samples.
        if (samples.empty()) {
            error = "resources.json: ZrbMusic " + std::to_string(s.id) + " \"" + s.name +
                    "\": unknown sound recipe \"" + s.recipe + "\"";
            return false;
        }
        sounds_.emplace_back(std::string(s.stream ? "assets/music/" : "assets/sfx/") + "sound-" + std::to_string(s.id) +
                                 ".ogg",
                             std::move(samples));
    }
    return true;
}

bool ArtGenerator::write(const std::string& outDir, std::string& error)
{
    std::error_code ec;
    auto ensureDir = [&](const std::string& rel) {
        // Only the parent of the relative path is created, and a folder that already exists is no
        // error. ec is set afresh by each call, so an earlier result doesn't linger.
        fs::create_directories(fs::path(outDir) / fs::path(rel).parent_path(), ec);
        if (ec)
            error = "Could not create the folder for " + rel + ": " + ec.message();
        return !ec;
    };
    // Files saved before a failure stay on disk; nothing here removes them.
    for (const auto& img : images_) {
        if (!ensureDir(img.path) || !img.image.savePng((fs::path(outDir) / img.path).string(), error))
            return false;
    }
    for (const auto& [path, text] : texts_)
        if (!ensureDir(path) || !writeText((fs::path(outDir) / path).string(), text, error))
            return false;
    // The rate written must be the one the samples were made at, hence the constant from
    // SoundSynth.
    for (const auto& [rel, samples] : sounds_)
        if (!ensureDir(rel) ||
            !OggWriter::write((fs::path(outDir) / rel).string(), samples, SoundSynth::kRate, 0.3f, error))
            return false;
    return true;
}

} // namespace artgen
