// Fuzz target for zrbc's JSON sources: the bytes stand in for one source file of the project's content (game,
// scenes, resources, behaviours or scene 0, told by the member that only that file has), and the content is
// loaded, checked and written as zrbc does. Any text either fails with a ContentError naming the file, or
// compiles; no other exception may escape.
#include "FuzzSupport.h"

#include "ContentCompiler.h"
#include "ContentError.h"
#include "platform/runtime/FileIO.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace {

const char* const kSources[] = {"game.json", "scenes.json", "resources.json", "behaviors.json", "scene-0.json"};

std::string contentDir()
{
    return TOVRIN_CONTENT_DIR;
}

std::map<std::string, std::string>& realSources()
{
    static std::map<std::string, std::string> files;
    return files;
}

void compile(const std::string& replaced, std::string_view text)
{
    const std::string dataDir = contentDir() + "/data/";
    auto read = [&](const std::string& path) -> std::optional<std::string> {
        if (path == dataDir + replaced) {
            return std::string(text);
        }
        auto it = realSources().find(path);
        if (it == realSources().end()) {
            return std::nullopt;
        }
        return it->second;
    };
    try {
        zrbc::ContentCompiler compiler;
        compiler.load(contentDir(), read);
        compiler.check();
        compiler.write(tovrin::fuzz::scratchFolder());
    } catch (const zrbc::ContentError&) {
        // Refused content, named by file and entry.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zrbc_sources_fuzz: %s as %s escaped the checks: %s\n", "input", replaced.c_str(),
                     e.what());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    // The sources under data/ and the configuration files, which are read too; only the former are replaced.
    std::vector<std::string> paths;
    for (const char* name : kSources) {
        paths.push_back(contentDir() + "/data/" + name);
    }
    paths.push_back(contentDir() + "/config/game-config.json");
    paths.push_back(contentDir() + "/config/preloadPaths.txt");
    for (const std::string& path : paths) {
        std::string text;
        if (!kestrum::rt::readFile(path, text)) {
            std::fprintf(stderr, "zrbc_sources_fuzz: cannot read %s\n", path.c_str());
            std::exit(1);
        }
        realSources()[path] = text;
    }
    return 0;
}

// The source file the text stands in for: the first of the members only one file has, else the game file.
const char* replacedSource(std::string_view text)
{
    const std::pair<const char*, const char*> marks[] = {{"\"scenes\"", "scenes.json"},
                                                         {"\"resources\"", "resources.json"},
                                                         {"\"behaviors\"", "behaviors.json"},
                                                         {"\"tileWidth\"", "scene-0.json"}};
    const char* chosen = "game.json";
    size_t first = std::string_view::npos;
    for (const auto& [mark, file] : marks) {
        if (size_t at = text.find(mark); at < first) {
            first = at;
            chosen = file;
        }
    }
    return chosen;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text = tovrin::fuzz::asText(data, size);
    compile(replacedSource(text), text);
    return 0;
}
