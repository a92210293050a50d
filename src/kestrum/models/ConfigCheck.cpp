/*
 * Compares a merged configuration with what the game can read and words each mismatch as an entry,
 * a message and a fallback. One table of settings serves both the search for unknown names and the
 * test of value kinds. The first scene, the two modes and the keys are marked there as taking
 * anything, because `check` tests them itself. `refused` stands apart and looks only at the two
 * stage sizes. Nothing is kept between calls but the constant table, so the checks do not depend
 * on the order they are called in.
 */
#include "kestrum/models/ConfigCheck.h"

#include "kestrum/graphics/ScaleMode.h"
#include "kestrum/input/Key.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "platform/runtime/DynamicJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace kestrum {

namespace {

// The JSON spelling keeps the kind visible in a message: a text 5 is shown as "5" with its quotes,
// a number as 5.
std::string quoted(const rt::Dynamic& value)
{
    return rt::toJson(value).dump();
}

// A mode given by its name: a text that the mode's own table reads back as it stands.
void checkModeName(const rt::Dynamic& config, const char* key, int (*fromString)(std::string_view),
                   std::string (*toString)(int), std::string (*unknown)(const std::string&),
                   const std::string& fallback, std::vector<ConfigCheck::Finding>& out)
{
    // The test is a round trip: the name is turned into its number and back, and passes only if it
    // returns unchanged. An unknown name ends up as a number whose own name differs, so no second
    // list of valid names is needed here. The comparison is exact, case included. An absent mode
    // is no finding.
    const rt::Dynamic value = config.member(key);
    if (value.isNull()) {
        return;
    }
    if (!value.isString()) {
        out.push_back({key, std::string("\"") + key + "\" must be a text", fallback});
    } else if (toString(fromString(value.asString())) != value.asString()) {
        out.push_back({key, unknown(value.asString()), fallback});
    }
}

// What a setting takes: a flag or a number may also be given as the other (true is 1), a list only as a list;
// the others are checked on their own or read as they come.
enum class Takes { FlagOrNumber, List, Anything };

// `name` is matched exactly, case included. `kind` completes the words "should be" in wrongKind
// and is empty for Takes::Anything, where wrongKind returns before using it.
struct Setting {
    std::string_view name;
    Takes takes;
    const char* kind; // as told when it is given another kind
};

// Every member the game reads (Config::setStaticFields); a member starting with '_' is a note for people.
const std::vector<Setting>& settings()
{
    // A setting newly read by the game needs a row here too, or checkNames reports it as unknown.
    // The table is built on the first call and not changed afterwards, so the pointers
    // settingNamed hands out into it stay valid.
    constexpr Takes flag = Takes::FlagOrNumber, any = Takes::Anything;
    static const std::vector<Setting> table = {{"landscape", flag, "true or false"},
                                               {"autorotate", flag, "true or false"},
                                               {"scaleMode", any, ""},
                                               {"stageWidth", flag, "a number"},
                                               {"stageHeight", flag, "a number"},
                                               {"initSceneID", any, ""},
                                               {"physicsMode", any, ""},
                                               {"gameScale", flag, "a number"},
                                               {"forceHiResAssets", flag, "true or false"},
                                               {"antialias", flag, "true or false"},
                                               {"pixelsnap", flag, "true or false"},
                                               {"startInFullScreen", flag, "true or false"},
                                               {"disposeImages", flag, "true or false"},
                                               {"adPositionBottom", flag, "true or false"},
                                               {"testAds", flag, "true or false"},
                                               {"releaseMode", flag, "true or false"},
                                               {"showConsole", flag, "true or false"},
                                               {"debugDraw", flag, "true or false"},
                                               {"disableBackButton", flag, "true or false"},
                                               {"useGciLogging", flag, "true or false"},
                                               {"keys", any, ""},
                                               {"scales", Takes::List, "a list"},
                                               {"toolsetInterfaceHost", any, ""},
                                               {"toolsetInterfacePort", any, ""},
                                               {"buildConfig", any, ""}};
    return table;
}

const Setting* settingNamed(std::string_view name)
{
    for (const Setting& setting : settings()) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

// The sizes are compared first because std::equal takes its length from `a` and would run past the
// end of a shorter `b`. The casts are needed because std::tolower is undefined for negative char
// values.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A member the game does not read is almost always a misspelt setting, whose real one then keeps its default.
void checkNames(const rt::Dynamic& config, std::vector<ConfigCheck::Finding>& out)
{
    // The map is dereferenced untested, so the caller must have made sure that `config` is one, as
    // `check` does.
    for (const auto& [name, value] : *config.asMap()) {
        if (name.starts_with("_") || settingNamed(name)) {
            continue;
        }
        // The hint appears when only the case differs: "stagewidth" is told that the game reads
        // "stageWidth", while "stageWidht" gets the plain message.
        std::string message = "the game has no setting of this name";
        for (const Setting& setting : settings()) {
            if (sameIgnoringCase(setting.name, name)) {
                message += " (it reads \"" + std::string(setting.name) + "\")";
            }
        }
        out.push_back({name, message, "it is ignored"});
    }
}

} // namespace

std::vector<ConfigCheck::Finding> ConfigCheck::check(const rt::Dynamic& config)
{
    std::vector<Finding> out;
    if (!config.isMap()) {
        out.push_back({"", "the configuration must be an object", "nothing of it is read"});
        return out;
    }
    checkNames(config, out);
    // An absent first scene is left alone. The fallback runs the value through toInt, so it names
    // the scene that conversion yields.
    if (const rt::Dynamic first = config.member("initSceneID"); !first.isNull() && !first.isInt()) {
        out.push_back({"initSceneID", "\"initSceneID\" must be a whole number",
                       "it is read as scene " + std::to_string(first.toInt())});
    }
    checkModeName(
        config, "scaleMode", ScaleMode::fromString, ScaleMode::toString,
        [](const std::string& mode) { return "unknown scale mode \"" + mode + "\""; }, "the game is not scaled", out);
    checkModeName(
        config, "physicsMode", PhysicsMode::fromString, PhysicsMode::toString,
        [](const std::string& mode) {
            return "\"" + mode + "\" is not NORMAL_PHYSICS, SIMPLE_PHYSICS or MINIMAL_PHYSICS";
        },
        "the game uses normal physics", out);
    // The keys come last, so these early returns skip nothing else; a check added below them would
    // not run when `keys` is absent or no map.
    const rt::Dynamic keys = config.member("keys");
    if (keys.isNull()) {
        return out;
    }
    if (!keys.isMap()) {
        out.push_back({"keys", "must map each control to a list of key names", "no control has a key"});
        return out;
    }
    for (const auto& [control, names] : *keys.asMap()) {
        const std::string entry = "keys \"" + control + "\"";
        if (!names.isList()) {
            out.push_back({entry, "must be a list of key names", "the control has no key"});
            continue;
        }
        // Each bad name gives its own finding, so one control can appear several times. The
        // isString test comes first so that asString is asked only of a text; a key code of 0
        // counts as unknown.
        for (const rt::Dynamic& name : *names.asList()) {
            if (!name.isString() || Key::keyFromName(name.asString()) == 0) {
                out.push_back({entry, quoted(name) + " is no key name (such as \"LEFT\", \"A\", \"SPACE\" or \"F1\")",
                               "no key is bound for it"});
            }
        }
    }
    return out;
}

std::optional<std::string> ConfigCheck::wrongKind(std::string_view key, const rt::Dynamic& value)
{
    const Setting* setting = settingNamed(key);
    if (!setting || value.isNull()) {
        return std::nullopt;
    }
    // Flags and numbers stand in for one another: a `gameScale` of true and a `landscape` of 1
    // both pass, while a `scales` of 2 gives "should be a list, not 2".
    const bool taken = setting->takes == Takes::Anything ||
                       (setting->takes == Takes::List ? value.isList() : value.isBool() || value.isNumber());
    if (taken) {
        return std::nullopt;
    }
    return std::string("should be ") + setting->kind + ", not " + quoted(value);
}

// Anything but a map gives an empty result here, since `check` already reports that case.
std::vector<ConfigCheck::Finding> ConfigCheck::wrongKinds(const rt::Dynamic& config)
{
    std::vector<Finding> out;
    if (config.isMap()) {
        for (const auto& [name, value] : *config.asMap()) {
            if (std::optional<std::string> why = wrongKind(name, value)) {
                out.push_back({name, *why, "it is read as false, 0 or nothing"});
            }
        }
    }
    return out;
}

std::vector<ConfigCheck::Finding> ConfigCheck::refused(const rt::Dynamic& config)
{
    std::vector<Finding> out;
    // Two bad sizes give two findings. Both limits are themselves allowed: 1 and 16384 pass, 0.5
    // and 16385 do not. isNumber is asked before toFloat, so a text such as "800" is refused
    // instead of converted.
    for (const char* key : {"stageWidth", "stageHeight"}) {
        const rt::Dynamic size = config.member(key);
        if (!size.isNumber() || size.toFloat() < 1) {
            out.push_back({key,
                           "must be a positive whole number of pixels, not " +
                               (size.isNull() ? std::string("missing") : quoted(size)),
                           "the game does not start"});
        } else if (size.toFloat() > Config::kMaxScreenPixels) {
            out.push_back({key,
                           quoted(size) + " is larger than the " + std::to_string(Config::kMaxScreenPixels) +
                               " pixels a screen can show",
                           "the game does not start"});
        }
    }
    return out;
}

ConfigCheck::Finding ConfigCheck::noSuchScene(int sceneID, const std::string& scenesFile)
{
    return {"initSceneID", std::to_string(sceneID) + " names no scene of " + scenesFile, "there is nothing to show"};
}

} // namespace kestrum
