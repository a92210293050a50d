#include "ContentCompiler.h"

#include "ContentError.h"
#include "ScnWriter.h"

#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zrbc {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path)
{
    std::string text;
    std::string error;
    if (!kestrum::rt::readFile(path, text, &error))
        throw ContentError(path, "", "the file cannot be read: " + error);
    return text;
}

// A member given twice in one object: JSON readers keep one of the two without a word, so a value a maker added
// beside the old one instead of changing it would be lost. Refused naming the nearest entry that has an ID or a name.
void refuseRepeatedMembers(const std::string& path, const std::string& text)
{
    struct Object {
        std::set<std::string> keys;
        std::string lastKey;
        Json labelled = Json::object(); // its "_type", "id" and "name", once read
    };
    std::vector<Object> open;
    Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty()) {
            Object& top = open.back();
            top.lastKey = parsed.get<std::string>();
            if (!top.keys.insert(top.lastKey).second) {
                std::string entry;
                for (auto it = open.rbegin(); it != open.rend() && entry.empty(); ++it)
                    if (it->labelled.contains("id") || it->labelled.contains("name"))
                        entry = ContentChecker::label(it->labelled);
                throw ContentError(path, entry,
                                   "\"" + top.lastKey + "\" is given twice in one object; only one would be kept");
            }
        } else if (event == Json::parse_event_t::value && !open.empty()) {
            Object& top = open.back();
            const bool named = (top.lastKey == "_type" || top.lastKey == "name") && parsed.is_string();
            if (named || (top.lastKey == "id" && parsed.is_number_integer()))
                top.labelled[top.lastKey] = parsed;
        }
        return true;
    };
    [[maybe_unused]] const Json again = Json::parse(text, watch);
}

// Through the runtime's reader: the same nesting limit and the same errors as the program's own JSON.
Json parseSource(const std::string& path, const std::string& text)
{
    Json parsed;
    try {
        parsed = kestrum::rt::parseJsonText(text);
    } catch (const kestrum::rt::TextError& e) {
        throw ContentError(path, "", std::string("not valid JSON: ") + e.text());
    }
    refuseRepeatedMembers(path, text);
    return parsed;
}

std::string readSource(const std::string& path, const ContentCompiler::SourceReader& read)
{
    std::optional<std::string> text = read(path);
    if (!text)
        throw ContentError(path, "", "the file cannot be read: it does not exist");
    return *text;
}

Json readJson(const std::string& path, const ContentCompiler::SourceReader& read)
{
    return parseSource(path, readSource(path, read));
}

// The configuration files, copied as they stand; the first is also read as the game's configuration.
constexpr const char* kConfigFiles[] = {"game-config.json", "preloadPaths.txt"};

// The writer's form of a source value: notes ("_why...", "_art") dropped, "_type" spelled "$type".
Json writerForm(const Json& j)
{
    if (j.is_array()) {
        Json out = Json::array();
        for (const Json& e : j)
            out.push_back(writerForm(e));
        return out;
    }
    if (!j.is_object())
        return j;
    Json out = Json::object();
    for (const auto& [key, value] : j.items()) {
        if (key == "_type")
            out["$type"] = value;
        else if (key.empty() || key[0] != '_')
            out[key] = writerForm(value);
    }
    return out;
}

// The files of one run, kept until every one of them is made: a refusal then leaves the output folder as it was,
// never new files beside the previous run's others.
using Outputs = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

void saveBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!kestrum::rt::writeFileAtomically(path, view)) {
        throw ContentError(path, "", "the file cannot be written");
    }
}

// Makes one file whose root is `root`. Each of `entries` (source form) is first written alone, as a record of
// `elementType` or, when that is empty, as the typed record it names, so that a refusal names the source entry.
void writeZrb(Outputs& outputs, const std::string& outPath, const Json& root, const Json* entries,
              const std::string& elementType, const std::string& sourceFile, const std::string& wholeLabel)
{
    using kestrum::ZrbWriter;
    if (entries)
        for (const Json& e : *entries) {
            try {
                ZrbWriter scratch(kestrum::Typedefs::get());
                if (elementType.empty())
                    scratch.setRoot(kestrum::rt::fromJson(writerForm(e)));
                else
                    scratch.writeRecord(elementType, kestrum::rt::fromJson(writerForm(e)));
            } catch (const kestrum::rt::TextError& error) {
                throw ContentError(sourceFile, ContentChecker::label(e), error.what());
            }
        }
    try {
        ZrbWriter writer(kestrum::Typedefs::get());
        writer.setRoot(kestrum::rt::fromJson(root));
        outputs.emplace_back(outPath, writer.finish());
    } catch (const kestrum::rt::TextError& error) {
        throw ContentError(sourceFile, wholeLabel, error.what());
    }
}

} // namespace

void ContentCompiler::load(const std::string& contentDir)
{
    // A missing file is told apart from one that cannot be read, which says why.
    load(contentDir, [](const std::string& path) -> std::optional<std::string> {
        std::error_code ec;
        if (!fs::exists(path, ec))
            return std::nullopt;
        return readText(path);
    });
}

void ContentCompiler::load(const std::string& contentDir, const SourceReader& read)
{
    const std::string data = contentDir + "/data/";
    sources_.gameFile = data + "game.json";
    sources_.scenesFile = data + "scenes.json";
    sources_.resourcesFile = data + "resources.json";
    sources_.behaviorsFile = data + "behaviors.json";
    sources_.game = readJson(sources_.gameFile, read);
    sources_.scenes = readJson(sources_.scenesFile, read);
    sources_.resources = readJson(sources_.resourcesFile, read);
    sources_.behaviors = readJson(sources_.behaviorsFile, read);
    // Read here, not when they are copied, so that --check refuses what the build would.
    configTexts_.clear();
    for (const char* name : kConfigFiles)
        configTexts_.emplace_back(name, readSource(contentDir + "/config/" + name, read));
    sources_.configFile = contentDir + "/config/" + kConfigFiles[0];
    sources_.config = parseSource(sources_.configFile, configTexts_.front().second);
    if (!sources_.scenes.contains("scenes") || !sources_.scenes["scenes"].is_array())
        throw ContentError(sources_.scenesFile, "", "\"scenes\" must list the scene headers");
    for (const Json& h : sources_.scenes["scenes"]) {
        if (!h.contains("id") || !h["id"].is_number_integer())
            throw ContentError(sources_.scenesFile, "scene", "\"id\" must be a whole number");
        const int id = h["id"].get<int>();
        const std::string file = data + "scene-" + std::to_string(id) + ".json";
        std::optional<std::string> text = read(file);
        if (!text)
            continue; // reported by the checker, which names the scene
        sources_.sceneFiles[id] = file;
        sources_.sceneData[id] = parseSource(file, *text);
    }
}

void ContentCompiler::check() const
{
    ContentChecker::check(sources_);
}

void ContentCompiler::write(const std::string& outDir, bool save) const
{
    Outputs outputs;
    const fs::path dataDir = fs::path(outDir) / "assets" / "data";
    const fs::path configDir = fs::path(outDir) / "config";

    // game.zrb: the atlases' "*" stands for every resource of the atlas.
    Json game = writerForm(sources_.game);
    for (Json& atlas : game["atlases"])
        if (atlas.contains("members") && atlas["members"].is_string()) {
            Json members = Json::array();
            for (const Json& r : sources_.resources["resources"])
                if (r.value("atlasID", -1) == atlas["id"].get<int>())
                    members.push_back(r["id"]);
            atlas["members"] = members;
        }
    game["$type"] = "ZrbGame";
    writeZrb(outputs, (dataDir / "game.zrb").string(), game, nullptr, "", sources_.gameFile, "ZrbGame");

    Json scenes = {{"$list", "ZrbSceneHeader"}, {"items", writerForm(sources_.scenes["scenes"])}};
    writeZrb(outputs, (dataDir / "scenes.zrb").string(), scenes, &sources_.scenes["scenes"], "ZrbSceneHeader",
             sources_.scenesFile, "scene headers");

    writeZrb(outputs, (dataDir / "resources.zrb").string(), writerForm(sources_.resources["resources"]),
             &sources_.resources["resources"], "", sources_.resourcesFile, "resources");

    Json behaviors = {{"$list", "ZrbSnippetDef"}, {"items", writerForm(sources_.behaviors["behaviors"])}};
    writeZrb(outputs, (dataDir / "behaviors.zrb").string(), behaviors, &sources_.behaviors["behaviors"],
             "ZrbSnippetDef", sources_.behaviorsFile, "behaviours");

    for (const auto& [id, source] : sources_.sceneData) {
        const std::string file = sources_.sceneFiles.at(id);
        // The tile layers go to the .scn file; the scene record's depth is their count.
        ScnWriter scn;
        std::map<std::string, int> layerIds, layerOrders;
        for (const Json& l : source.value("layers", Json::array()))
            if (l.value("_type", "") == "ZrbInteractiveLayer") {
                layerIds[l["name"].get<std::string>()] = l["id"].get<int>();
                layerOrders[l["name"].get<std::string>()] = l["order"].get<int>();
            }
        const int cols = source["width"].get<int>() / source["tileWidth"].get<int>();
        const int rows = source["height"].get<int>() / source["tileHeight"].get<int>();
        if (source.contains("tiles"))
            for (const auto& [name, layer] : source["tiles"].items()) {
                std::vector<TileCell> cells(static_cast<size_t>(cols) * rows);
                const auto tileset = static_cast<int16_t>(layer["tileset"].get<int>());
                const Json rowsJson = layer.value("rows", Json::object());
                for (const auto& [rowText, line] : rowsJson.items()) {
                    const int row = std::stoi(rowText);
                    const std::string text = line.get<std::string>();
                    for (size_t c = 0; c < text.size(); ++c)
                        if (text[c] != '.')
                            cells[row * cols + c] = {tileset,
                                                     static_cast<int16_t>(ContentChecker::tileIdFromChar(text[c])), 0};
                }
                scn.addLayer(layerIds.at(name), layerOrders.at(name), cells);
            }
        Json scene = writerForm(source);
        scene.erase("tiles");
        scene["depth"] = scn.depth();
        scene["$type"] = "ZrbScene";
        writeZrb(outputs, (dataDir / ("scene-" + std::to_string(id) + ".zrb")).string(), scene, nullptr, "", file,
                 "scene " + std::to_string(id));
        outputs.emplace_back((dataDir / ("scene-" + std::to_string(id) + ".scn")).string(), scn.bytes());
    }

    for (const auto& [name, text] : configTexts_)
        outputs.emplace_back((configDir / name).string(), std::vector<uint8_t>(text.begin(), text.end()));
    if (!save)
        return;

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!ec)
        fs::create_directories(configDir, ec);
    if (ec)
        throw ContentError(outDir, "", "the output folders cannot be made: " + ec.message());
    for (const auto& [path, bytes] : outputs)
        saveBytes(path, bytes);
}

} // namespace zrbc
