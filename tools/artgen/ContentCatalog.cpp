/*
 * Turns two JSON files into the plain lists the painters, the font baker and the synthesiser work
 * from. The resources come first: each entry is sorted by its type, and its values are checked
 * here so that later code can divide by them and paint without testing again. Helpers report a bad
 * value by throwing, and load turns that into a message with the file and the entry. The
 * configuration is read last, and its checks return an error directly instead of throwing.
 */
#include "ContentCatalog.h"

#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace artgen {

namespace {

using nlohmann::json;

// Through the runtime's reader: the same size cap, nesting limit and errors as the program's own JSON.
bool readJson(const std::string& path, json& out, std::string& error)
{
    std::string text;
    std::string why;
    if (!kestrum::rt::readFile(path, text, &why)) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    // The parser reports bad text by throwing; catching it here lets both callers deal with a
    // plain false. The output keeps its old value in that case, because the assignment is never
    // reached.
    try {
        out = kestrum::rt::parseJsonText(text);
    } catch (const kestrum::rt::TextError& e) {
        error = path + ": not valid JSON: " + e.text();
        return false;
    }
    return true;
}

// The smallest side of a painted tile or background: the painters work in design pixels a quarter of the size
// and place details at least two design pixels apart.
constexpr int kMinPaintedSide = 8;

uint32_t parseColour(const std::string& text)
{
    // "#RRGGBB"
    if (text.size() != 7 || text[0] != '#')
        throw std::runtime_error("colour \"" + text + "\" is not #RRGGBB");
    // The leading # is dropped and the rest read as base 16, so "#3C334C" becomes 0x3C334C, with
    // red in the highest of the three bytes.
    return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

// A member the painters need: one left out is told by its name (and what it is for), not by the JSON library.
const json& need(const json& j, const char* key, const char* purpose = nullptr)
{
    // The test must come before the lookup: on a const object, operator[] with an absent key is
    // undefined behaviour. The returned reference points into j and is valid only as long as j is.
    if (!j.is_object() || !j.contains(key))
        throw std::runtime_error(std::string("\"") + key + "\" is missing" +
                                 (purpose ? std::string(": ") + purpose : ""));
    return j[key];
}

} // namespace

// Entries are appended to the public lists as they are read, so after a false return the lists may
// hold part of the content and should not be used. A second call on the same object would add to
// what is already there.
bool ContentCatalog::load(const std::string& contentDir, std::string& error)
{
    const std::string resourcesPath = contentDir + "/data/resources.json";
    json root;
    if (!readJson(resourcesPath, root, error))
        return false;
    // Used in the message when reading fails before the first resource has given its type and id.
    std::string entry = "the file";
    try {
        for (const auto& r : need(root, "resources")) {
            const std::string type = need(r, "_type").get<std::string>();
            const int id = need(r, "id").get<int>();
            // The name is optional here, so that an entry without one still gets a label such as
            // ZrbFont 7 "" when the stricter lookup below rejects it.
            entry = type + " " + std::to_string(id) + " \"" + r.value("name", "") + "\"";
            // A type that matches none of the branches is passed over without an error.
            if (type == "ZrbSprite") {
                SpriteEntry s{id, need(r, "name").get<std::string>(), {}};
                for (const auto& a : need(r, "animations")) {
                    AnimationEntry e;
                    e.id = need(a, "id").get<int>();
                    e.name = need(a, "name").get<std::string>();
                    e.width = need(a, "width").get<int>();
                    e.height = need(a, "height").get<int>();
                    e.across = need(a, "across").get<int>();
                    e.down = need(a, "down").get<int>();
                    e.frames = need(a, "numFrames").get<int>();
                    // The tests for zero come first because the remainders would otherwise divide
                    // by zero. A 256 x 64 sheet of 4 x 1 passes with frames of 64 x 64; a width of
                    // 100 with 3 across leaves 1 and is refused.
                    if (e.across <= 0 || e.down <= 0 || e.width % e.across || e.height % e.down)
                        throw std::runtime_error("animation \"" + e.name + "\" has a sheet that is not a whole grid");
                    s.animations.push_back(e);
                }
                sprites.push_back(std::move(s));
            } else if (type == "ZrbFont") {
                FontEntry f{id, need(r, "name").get<std::string>(), {}};
                const auto& art = need(r, "_art", "it tells artgen how to make this resource");
                f.style.pixelSize = need(art, "pixelSize").get<int>();
                if (f.style.pixelSize <= 0)
                    throw std::runtime_error("\"_art\" pixelSize must be above 0, not " +
                                             std::to_string(f.style.pixelSize));
                f.style.color = rgb(parseColour(need(art, "color").get<std::string>()));
                // These defaults are the values FontBaker reads as "work it out yourself": 0 for
                // the line height and -1 for the cap top.
                f.style.lineHeight = art.value("lineHeight", 0);
                f.style.glyphTop = art.value("glyphTop", -1);
                f.style.extraAdvance = art.value("extraAdvance", 0);
                // The key does two jobs: its presence turns the outline on, and its value is the
                // outline's colour.
                if (art.contains("outline")) {
                    f.style.outline = true;
                    f.style.outlineColor = rgb(parseColour(need(art, "outline").get<std::string>()));
                }
                fonts.push_back(f);
            } else if (type == "ZrbMusic") {
                // The nested lookups give a missing "_art" and a missing "synth" their own
                // messages.
                sounds.push_back(
                    {id, need(r, "name").get<std::string>(),
                     need(need(r, "_art", "it tells artgen how to make this resource"), "synth", "the sound's recipe")
                         .get<std::string>(),
                     r.value("stream", false)});
            } else if (type == "ZrbTileset") {
                tilesets.push_back({id, need(r, "across").get<int>(), need(r, "down").get<int>(),
                                    need(r, "tileWidth").get<int>(), need(r, "tileHeight").get<int>()});
                // The painter draws a tile as a square of design pixels a quarter of its width, with a pebble
                // in from its edge: two design pixels at least.
                const TilesetEntry& t = tilesets.back();
                // A width of 8 gives 8 / 4 = 2 design pixels, the least the pebble needs.
                if (t.across <= 0 || t.down <= 0 || t.tileWidth < kMinPaintedSide)
                    throw std::runtime_error("a painted tileset needs at least 1 x 1 tiles of " +
                                             std::to_string(kMinPaintedSide) + " pixels or more");
            } else if (type == "ZrbBackground") {
                // A frame count that is left out, zero or negative becomes 1.
                backgrounds.push_back({id, need(r, "width").get<int>(), need(r, "height").get<int>(),
                                       std::max(1, r.value("numFrames", 1))});
                const BackgroundEntry& b = backgrounds.back();
                if (b.width < kMinPaintedSide || b.height < kMinPaintedSide)
                    throw std::runtime_error("a painted background needs at least " + std::to_string(kMinPaintedSide) +
                                             " x " + std::to_string(kMinPaintedSide) + " pixels");
            }
        }
    } catch (const std::exception& e) {
        // Errors from need, parseColour, the range checks and the JSON library's own type
        // mismatches all end up here.
        error = resourcesPath + ": " + entry + ": " + e.what();
        return false;
    }

    const std::string configPath = contentDir + "/config/game-config.json";
    json config;
    if (!readJson(configPath, config, error))
        return false;
    // The contains test also guards the lookups after it: on a non-const object, operator[] would
    // insert a null member for an absent key.
    if (!config.contains("scales") || !config["scales"].is_array() || config["scales"].empty()) {
        error = configPath + ": \"scales\" must list at least one image folder";
        return false;
    }
    for (const auto& s : config["scales"]) {
        // This loop runs outside the try block above, so a wrong type has to be tested for; get
        // would throw out of load.
        if (!s.is_string()) {
            error = configPath + ": \"scales\" must list folder names, not " + s.dump();
            return false;
        }
        scales.push_back(s.get<std::string>());
    }
    return true;
}

} // namespace artgen
