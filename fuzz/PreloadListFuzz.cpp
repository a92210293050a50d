// Fuzz target for the preload list ("config/preloadPaths.txt"): any text marks its lines, with the asset scale
// folder in place of "IMG_BASE", for the preloader of the game's real asset library.
#include "FuzzSupport.h"

#include "kestrum/app/ApplicationMain.h"
#include "kestrum/engine/Engine.h"
#include "platform/app/Assets.h"

#include <cstdio>
#include <cstdlib>

using namespace kestrum;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    Engine::IMG_BASE = "1x";
    rt::Dynamic config = rt::Dynamic::map();
    config.asMap()->set("rootPath", rt::Dynamic(tovrin::fuzz::gameRoot()));
    ManifestResources::init(config);
    // At start-up the library is still to be loaded; the marks go to libraries already loaded, so load it here.
    std::string error;
    if (app::Assets::loadLibrary("default", error) && ManifestResources::preloadLibraries.empty()) {
        ManifestResources::preloadLibraries.push_back("default");
    }
    if (ManifestResources::preloadLibraries.empty()) {
        std::fprintf(stderr, "preload_list_fuzz: no asset manifest in %s\n", tovrin::fuzz::gameRoot().c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string list(tovrin::fuzz::asText(data, size));
    ApplicationMain::markPreloadPaths(list);
    // Marks accumulate over a run; each input starts from none, as a start-up does.
    app::Assets::getLibrary("default")->preload.clear();
    return 0;
}
