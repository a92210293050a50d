// ContentChecker: checks that the content sources refer to each other correctly before anything is written.
// Lifetime: borrows the parsed sources for the duration of check(); keeps nothing afterwards.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace zrbc {

using Json = nlohmann::ordered_json;

/// The parsed sources of one content folder, with the file names used in messages.
struct ContentSources {
    std::string gameFile, scenesFile, resourcesFile, behaviorsFile, configFile;
    Json game, scenes, resources, behaviors, config; // config: config/game-config.json
    std::map<int, std::string> sceneFiles;           // scene ID -> file
    std::map<int, Json> sceneData;                   // scene ID -> parsed scene
};

class ContentChecker {
public:
    /// Throws ContentError naming the file and the entry at the first problem found.
    static void check(const ContentSources& sources);
    /// How an entry is named in messages: its kind, ID and name ("ZrbSprite 3 \"aPlayer\""), "entry" for the kind
    /// when it has none.
    static std::string label(const Json& entry);
    /// The text a tile row uses for a tile ID: '0'-'9', then 'a'-'z'; '.' is an empty cell. -1 for '.'.
    static int tileIdFromChar(char c);
};

} // namespace zrbc
