// Fuzz target for the asset manifest ("manifest/default.json"): any text is either refused with an error that
// leaves the library empty, or read into a library whose every asset then resolves to a path.
#include "FuzzSupport.h"

#include "platform/app/AssetLibrary.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    kestrum::app::AssetLibrary library;
    std::string error;
    const std::string text(tovrin::fuzz::asText(data, size));
    if (library.loadManifestText(text, "manifest/default.json", "/game/", error)) {
        for (const std::string& id : library.list()) {
            (void)library.pathOf(id);
            (void)library.exists(id);
        }
    } else if (!library.list().empty() || error.empty()) {
        std::abort(); // a refused manifest must leave the library empty and say why
    }
    return 0;
}
