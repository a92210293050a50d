// Fuzz target for the configuration ("config/game-config.json"): any text is either refused with a TextError,
// leaving the previous configuration whole, or merged and applied to every key, first as a start-up load and
// then as a live reload over the game's real configuration (which compares and traces every changed key).
#include "FuzzSupport.h"

#include "kestrum/models/Config.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kestrum;

std::string& realConfig()
{
    static std::string text;
    return text;
}

void loadChecked(std::string_view text, bool applyChanges)
{
    try {
        Config::loadFromString(text, applyChanges);
        (void)Config::scalesText();
    } catch (const rt::TextError&) {
        // A refused configuration.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    app::Assets::defaultRootPath = tovrin::fuzz::gameRoot();
    realConfig() = app::Assets::getConfigText("config/game-config.json");
    if (realConfig().empty()) {
        std::fprintf(stderr, "config_fuzz: no configuration in %s\n", tovrin::fuzz::gameRoot().c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text = tovrin::fuzz::asText(data, size);
    Config::data = {};
    loadChecked(text, true);
    Config::data = {};
    loadChecked(realConfig(), false);
    loadChecked(text, true);
    return 0;
}
