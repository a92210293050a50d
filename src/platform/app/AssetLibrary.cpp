#include "platform/app/AssetLibrary.h"

#include "platform/app/Paths.h"
#include "platform/runtime/FileIO.h"

#include <nlohmann/json.hpp>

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
    return AssetType::Binary;
}
} // namespace

bool AssetLibrary::loadManifest(const std::string& manifestPath, const std::string& rootPath, std::string& error)
{
    rootPath_ = rootPath;
    entries_.clear();
    std::string text;
    if (!rt::readFile(manifestPath, text)) {
        error = "Could not read the asset manifest \"" + manifestPath + "\"";
        return false;
    }
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "The asset manifest \"" + manifestPath + "\" is not a JSON object";
        return false;
    }
    name_ = json.value("name", std::string("default"));
    auto assets = json.find("assets");
    if (assets == json.end() || !assets->is_array()) {
        error = "The asset manifest \"" + manifestPath + "\" has no \"assets\" list";
        return false;
    }
    for (const auto& item : *assets) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
            error = "The asset manifest \"" + manifestPath + "\" has an entry without an \"id\"";
            entries_.clear();
            return false;
        }
        AssetEntry entry;
        entry.id = item["id"].get<std::string>();
        entry.path = item.contains("path") && item["path"].is_string() ? item["path"].get<std::string>() : entry.id;
        entry.type = typeFromName(item.value("type", std::string("BINARY")));
        entries_[entry.id] = std::move(entry);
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
    const std::string& relative = entry ? entry->path : id;
    if (!relative.empty() && relative.front() == '/') {
        return relative;
    }
    return rootPath_ + relative;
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
