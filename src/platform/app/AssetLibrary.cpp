/*
 * Turns a JSON asset manifest into a table of entries keyed by id, and resolves ids to file paths.
 * loadManifest reads the file and passes its text to loadManifestText, which checks each entry and
 * fills the table that the lookups answer from. pathOf also accepts ids the manifest does not
 * list, once staysBelowRoot has passed them. A load drops the earlier entries, so a pointer from
 * find must not be kept across one.
 */
#include "platform/app/AssetLibrary.h"

#include "platform/app/Paths.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kestrum::app {

namespace {
AssetType typeFromName(const std::string& name)
{
    if (name == "TEXT") {
        return AssetType::Text;
    }
    if (name == "IMAGE") {
        return AssetType::Image;
    }
    if (name == "SOUND") {
        return AssetType::Sound;
    }
    if (name == "MUSIC") {
        return AssetType::Music;
    }
    if (name == "FONT") {
        return AssetType::Font;
    }
    // Unknown names, and other spellings such as "image", load as Binary instead of failing the
    // manifest.
    return AssetType::Binary;
}
} // namespace

bool AssetLibrary::loadManifest(const std::string& manifestPath, const std::string& rootPath, std::string& error)
{
    // Done before the read, so an unreadable manifest leaves an empty table, while unlisted ids
    // already resolve against the new root.
    rootPath_ = rootPath;
    entries_.clear();
    std::string text;
    std::string readError;
    if (!rt::readFile(manifestPath, text, &readError)) {
        error = "Could not read the asset manifest \"" + manifestPath + "\": " + readError;
        return false;
    }
    return loadManifestText(text, manifestPath, rootPath, error);
}

bool AssetLibrary::loadManifestText(const std::string& text, const std::string& manifestPath,
                                    const std::string& rootPath, std::string& error)
{
    rootPath_ = rootPath;
    entries_.clear();
    const std::string file = "The asset manifest \"" + manifestPath + "\"";
    // Also drops entries stored before the bad one, so a failed load never leaves a half-filled
    // table.
    auto fail = [&](const std::string& why) {
        error = file + " " + why;
        entries_.clear();
        return false;
    };
    nlohmann::ordered_json json;
    try {
        json = rt::parseJsonText(text);
    } catch (const rt::TextError& e) {
        return fail("is not valid JSON (" + std::string(e.text()) + ")");
    }
    if (!json.is_object()) {
        return fail("is not a JSON object");
    }
    // Every member is checked for its kind before it is read: a wrong kind names the member and the entry.
    auto textMember = [](const nlohmann::ordered_json& object, const char* key, std::string fallback,
                         std::string& out) {
        auto it = object.find(key);
        // An absent member is accepted and yields the fallback; a present one of another kind,
        // null included, is an error and leaves out unchanged.
        if (it == object.end()) {
            out = std::move(fallback);
            return true;
        }
        if (!it->is_string()) {
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!textMember(json, "name", "default", name_)) {
        return fail("has a \"name\" that is not a text");
    }
    auto assets = json.find("assets");
    if (assets == json.end() || !assets->is_array()) {
        return fail("has no \"assets\" list");
    }
    size_t index = 0;
    for (const auto& item : *assets) {
        // Counted from 0, so the third item is reported as "entry 2".
        const std::string entry = "entry " + std::to_string(index++);
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
            return fail("has an entry without an \"id\" (" + entry + ")");
        }
        AssetEntry asset;
        asset.id = item["id"].get<std::string>();
        const std::string named = entry + ", \"" + asset.id + "\"";
        std::string typeName;
        if (!textMember(item, "path", asset.id, asset.path)) {
            return fail("has a \"path\" that is not a text (" + named + ")");
        }
        if (!textMember(item, "type", "BINARY", typeName)) {
            return fail("has a \"type\" that is not a text (" + named + ")");
        }
        asset.type = typeFromName(typeName);
        // A repeated id overwrites the earlier entry, so the last one wins.
        entries_[asset.id] = std::move(asset);
    }
    return true;
}

const AssetEntry* AssetLibrary::find(const std::string& id) const
{
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string AssetLibrary::pathOf(const std::string& id) const
{
    const AssetEntry* entry = find(id);
    // Listed entries skip this check, so their paths may be absolute or climb out of the root; a
    // refused id gives an empty path.
    if (!entry && !staysBelowRoot(id)) {
        return {};
    }
    const std::string& relative = entry ? entry->path : id;
    if (!relative.empty() && relative.front() == '/') {
        return relative;
    }
    // No separator is inserted: root "data/" and "a.png" give "data/a.png", but root "data" would
    // give "dataa.png".
    return rootPath_ + relative;
}

bool AssetLibrary::staysBelowRoot(const std::string& id)
{
    // Names come from game data and behaviours; only the manifest may point elsewhere.
    if (id.find('\0') != std::string::npos || (!id.empty() && id.front() == '/')) {
        return false;
    }
    // Compares whole segments, so "a..b" passes while "a/../b" is refused at its second segment
    // (start 2, end 4). Without a further slash, min turns npos into the id's size; end + 1 then
    // exceeds that size and ends the loop.
    for (size_t start = 0; start <= id.size();) {
        const size_t end = std::min(id.find('/', start), id.size());
        if (id.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::vector<std::string> AssetLibrary::list() const
{
    std::vector<std::string> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace kestrum::app
