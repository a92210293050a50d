#include "kestrum/models/Config.h"

#include "kestrum/graphics/Scale.h"
#include "kestrum/graphics/ScaleMode.h"
#include "kestrum/models/ConfigCheck.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/utils/BuildDefines.h"
#include "platform/app/Assets.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kestrum {

rt::Dynamic Config::data;
bool Config::landscape = false;
bool Config::autorotate = false;
int Config::scaleMode = 0;
int Config::stageWidth = 0;
int Config::stageHeight = 0;
int Config::initSceneID = 0;
int Config::physicsMode = 0;
double Config::gameScale = 0;
bool Config::forceHiResAssets = false;
bool Config::antialias = false;
bool Config::pixelsnap = false;
bool Config::startInFullScreen = false;
bool Config::disposeImages = false;
bool Config::adPositionBottom = false;
bool Config::testAds = false;
bool Config::releaseMode = false;
bool Config::showConsole = false;
bool Config::debugDraw = false;
bool Config::disableBackButton = false;
bool Config::useGciLogging = false;
rt::MapPtr Config::keys = std::make_shared<rt::DynamicStringMap>();
std::vector<const Scale*> Config::scales;
bool Config::hasScales = false;
rt::Dynamic Config::toolsetInterfaceHost;
rt::Dynamic Config::toolsetInterfacePort;
rt::Dynamic Config::buildConfig;
Config::LiveHooks Config::hooks;

std::string APIKeys::key1, APIKeys::key2, APIKeys::key3, APIKeys::key4, APIKeys::key5, APIKeys::key6, APIKeys::key7,
    APIKeys::key8;

const rt::DynamicStringMap& Config::defines()
{
    static const rt::DynamicStringMap table = [] {
        rt::DynamicStringMap t;
        for (const auto& [name, value] : BuildDefines::table()) {
            t.set(name, rt::Dynamic(value));
        }
        return t;
    }();
    return table;
}

std::string Config::file()
{
    return app::Assets::defaultRootPath + "config/game-config.json";
}

void Config::load()
{
    const std::string file = Config::file();
    auto refuse = [&](const std::string& why) {
        return rt::TextError("Could not load the configuration \"" + file + "\": " + why);
    };
    // Read here rather than as config text, which makes a missing or unreadable file empty: the error then says
    // why the file could not be read instead of blaming its JSON.
    std::string text;
    std::string readError;
    if (!rt::readFile(file, text, &readError)) {
        throw refuse(readError);
    }
    try {
        loadFromString(text);
    } catch (const rt::TextError& e) {
        throw refuse(e.text());
    }
    // A game without a stage size would run in a window of 0 x 0 pixels; a slip here is refused at start.
    for (const ConfigCheck::Finding& finding : ConfigCheck::refused(data)) {
        throw refuse(finding.entry + " " + finding.message);
    }
}

rt::MapPtr Config::asMap(const rt::Dynamic& object)
{
    auto map = std::make_shared<rt::DynamicStringMap>();
    if (object.isMap()) {
        for (const auto& [name, value] : *object.asMap()) {
            map->set(name, value);
        }
    }
    return map;
}

rt::Dynamic Config::loadMap(const rt::Dynamic& source, const rt::Dynamic& target)
{
    if (!source.isMap() || !target.isMap()) {
        return target;
    }
    static constexpr std::string_view kSection = "config-";
    for (const auto& [name, value] : *source.asMap()) {
        if (name.starts_with(kSection)) {
            if (defines().has(name.substr(kSection.size()))) {
                loadMap(value, target);
            }
            continue;
        }
        target.asMap()->set(name, value);
    }
    return target;
}

namespace {

bool toBool(const rt::Dynamic& v)
{
    if (v.isBool()) {
        return v.toBool();
    }
    return v.isNumber() && v.toInt() != 0;
}

int toInt(const rt::Dynamic& v)
{
    return (v.isNumber() || v.isBool()) ? v.toInt() : 0;
}

double toFloat(const rt::Dynamic& v)
{
    return (v.isNumber() || v.isBool()) ? v.toFloat() : 0.0;
}

// Text keys: a missing member is null, which the parsers below map to their default.
std::string toText(const rt::Dynamic& v)
{
    return v.isNull() ? std::string() : v.toString();
}

// The member `key` of the configuration. One of a kind its conversion does not take is still converted as the
// conversion says (a text read as a number is 0), and traced: it is almost always a slip in the file.
rt::Dynamic checked(const char* key)
{
    rt::Dynamic v = Config::data.member(key);
    if (std::optional<std::string> why = ConfigCheck::wrongKind(key, v)) {
        rt::trace(std::string("Config - ") + key + " " + *why);
    }
    return v;
}

bool flagKey(const char* key)
{
    return toBool(checked(key));
}

int numberKey(const char* key)
{
    return toInt(checked(key));
}

// What the game would misread in the configuration, told with the file and the entry in every configuration
// (also with traces off): a key that is never down, or a mode that is not the one meant, is otherwise only seen
// in play.
void tellFindings()
{
    for (const ConfigCheck::Finding& finding : ConfigCheck::check(Config::data)) {
        rt::traceAlways("Config - " + Config::file() + ", " + finding.entry + ": " + finding.message + "; " +
                        finding.fallback);
    }
}

} // namespace

void Config::setStaticFields()
{
    landscape = flagKey("landscape");
    autorotate = flagKey("autorotate");
    scaleMode = ScaleMode::fromString(toText(data.member("scaleMode")));
    stageWidth = numberKey("stageWidth");
    stageHeight = numberKey("stageHeight");
    // initSceneID, scaleMode, physicsMode and keys are checked as a whole by tellFindings.
    initSceneID = toInt(data.member("initSceneID"));
    physicsMode = PhysicsMode::fromString(toText(data.member("physicsMode")));
    gameScale = toFloat(checked("gameScale"));
    // A scale of 0 would make a window of 0 x 0 pixels and a root scale of 0.
    if (!(gameScale > 0) || !std::isfinite(gameScale)) {
        rt::trace("Config - gameScale " + rt::toJson(data.member("gameScale")).dump() +
                  " is not a positive number; the game scale is 1");
        gameScale = 1;
    }
    // A window beyond what the renderer can draw shows nothing and, at the extreme, overflows its pixel size. (A
    // stage that is too large by itself is refused by load.)
    const int stageSide = std::max(stageWidth, stageHeight);
    if (stageSide <= kMaxScreenPixels && stageSide * gameScale > kMaxScreenPixels) {
        rt::trace("Config - gameScale " + rt::toJson(data.member("gameScale")).dump() + " makes a window larger than " +
                  std::to_string(kMaxScreenPixels) + " pixels; the game scale is 1");
        gameScale = 1;
    }
    forceHiResAssets = flagKey("forceHiResAssets");
    antialias = flagKey("antialias");
    pixelsnap = flagKey("pixelsnap");
    startInFullScreen = flagKey("startInFullScreen");
    disposeImages = flagKey("disposeImages");
    adPositionBottom = flagKey("adPositionBottom");
    testAds = flagKey("testAds");
    releaseMode = flagKey("releaseMode");
    showConsole = flagKey("showConsole");
    debugDraw = flagKey("debugDraw");
    disableBackButton = flagKey("disableBackButton");
    useGciLogging = flagKey("useGciLogging");
    keys = asMap(data.member("keys"));

    scales.clear();
    hasScales = false;
    rt::Dynamic list = checked("scales");
    if (list.isList()) {
        for (const auto& item : *list.asList()) {
            scales.push_back(Scale::fromString(item.isNull() ? std::string_view() : item.toString()));
        }
        hasScales = !scales.empty();
    }

    rt::Dynamic host = data.member("toolsetInterfaceHost");
    toolsetInterfaceHost = host.isNull() ? rt::Dynamic() : rt::Dynamic(host.toString());
    toolsetInterfacePort = data.member("toolsetInterfacePort");
    buildConfig = data.member("buildConfig");
}

std::string Config::scalesText()
{
    if (!hasScales) {
        return "null";
    }
    std::string out = "[";
    for (size_t i = 0; i < scales.size(); ++i) {
        out += (i ? "," : "") + scales[i]->toString();
    }
    return out + "]";
}

void Config::loadFromString(std::string_view text, bool applyChanges)
{
    // Parse before touching anything, so a malformed file leaves the previous configuration whole.
    rt::Dynamic parsed = rt::parseJson(text);
    if (!parsed.isMap()) {
        throw rt::TextError("Invalid configuration: the top level of config/game-config.json must be an object");
    }
    rt::Dynamic old = data;
    data = loadMap(parsed, rt::Dynamic::map());
    setStaticFields();
    tellFindings();
    if (old.isNull() || !applyChanges) {
        return;
    }

    bool screenReload = false;
    bool gameReload = false;
    for (const auto& [key, oldValue] : *old.asMap()) {
        // A member missing from the new text reads as null, whose text form is "null".
        std::string a = oldValue.toString();
        std::string b = data.member(key).toString();
        if (a == b) {
            continue;
        }
        rt::trace("value of " + key + " changed: " + a + " -> " + b);
        if (key == "debugDraw") {
            if (hooks.setDebugDraw) {
                hooks.setDebugDraw(debugDraw);
            }
        } else if (key == "disposeImages" || key == "physicsMode") {
            gameReload = true;
        } else if (key == "antialias" || key == "forceHiResAssets" || key == "gameScale" || key == "scaleMode" ||
                   key == "scales" || key == "stageHeight" || key == "stageWidth") {
            screenReload = true;
        } else if (key == "keys") {
            if (hooks.reloadControls) {
                hooks.reloadControls();
            }
        } else if (key == "releaseMode" || key == "useGciLogging") {
            if (hooks.setupTracing) {
                hooks.setupTracing(!releaseMode);
            }
        } else if (key == "showConsole") {
            if (hooks.setStatsVisible) {
                hooks.setStatsVisible(showConsole);
            }
        }
    }
    if (gameReload) {
        if (hooks.reloadGame) {
            hooks.reloadGame();
        }
    } else if (screenReload && hooks.reloadScreen) {
        hooks.reloadScreen();
    }
}

} // namespace kestrum
