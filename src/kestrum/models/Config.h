// The game configuration from "config/game-config.json": statics only, rewritten by every load.
// The configuration survives a full game reload.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class Scale;

class Config {
public:
    /// The merged configuration: every applicable key with its JSON value; null until the first load.
    static rt::Dynamic data;
    /// The build defines, name to value text: the names a "config-" section may name.
    static const rt::DynamicStringMap& defines();

    static bool landscape;
    static bool autorotate;
    static int scaleMode;
    static int stageWidth;
    static int stageHeight;
    static int initSceneID;
    static int physicsMode;
    static double gameScale;
    static bool forceHiResAssets;
    static bool antialias;
    static bool pixelsnap;
    static bool startInFullScreen;
    static bool disposeImages;
    static bool adPositionBottom;
    static bool testAds;
    static bool releaseMode;
    static bool showConsole;
    static bool debugDraw;
    static bool disableBackButton;
    static bool useGciLogging;
    /// Control name to its list of key names.
    static rt::MapPtr keys;
    /// The enabled asset scales; empty when the configuration gives none.
    static std::vector<const Scale*> scales;
    static bool hasScales;  ///< False when `scales` was absent, empty or not a list.
    static rt::Dynamic toolsetInterfaceHost;
    static rt::Dynamic toolsetInterfacePort;
    static rt::Dynamic buildConfig;

    /// The largest stage, and window, side in pixels: GL's usual limit on a picture drawn into; beyond it the
    /// renderer cannot draw the game area at all.
    static constexpr int kMaxScreenPixels = 16384;

    /// The configuration file: "config/game-config.json" below the asset root.
    static std::string file();

    /// Reads "config/game-config.json" below the asset root and loads it. Throws a TextError naming the file when
    /// it cannot be read (missing, a folder, unreadable), on malformed text and when `stageWidth` or
    /// `stageHeight` is no positive number (the game would have no screen) or larger than kMaxScreenPixels.
    static void load();

    /// Parses and merges `text`, sets `data` and every key static, and tells on stderr (traced, in every
    /// configuration) each value the game would misread (see ConfigCheck), naming the file and the entry. When a
    /// configuration was loaded before and `applyChanges` is set, traces each changed key and applies it live.
    /// Throws TextError on malformed text.
    static void loadFromString(std::string_view text, bool applyChanges = true);

    /// Merges the applicable members of `source` into `target` ("config-NAME" sections only for defined NAMEs,
    /// later members win) and returns `target`.
    static rt::Dynamic loadMap(const rt::Dynamic& source, const rt::Dynamic& target);

    /// Sets every key static from `data`, in key order.
    static void setStaticFields();

    /// One map entry per member of `object`; null gives an empty map.
    static rt::MapPtr asMap(const rt::Dynamic& object);

    /// The text form of the scale list as traces show it ("[1x,2x]"), "null" without one.
    static std::string scalesText();

    /// What a live change reaches beyond the configuration. Set by the application; empty hooks do nothing.
    struct LiveHooks {
        std::function<void()> reloadControls;
        std::function<void(bool)> setupTracing;
        std::function<void()> reloadGame;
        std::function<void()> reloadScreen;
        std::function<void(bool)> setStatsVisible;
        std::function<void(bool)> setDebugDraw;
    };
    static LiveHooks hooks;
};

/// Reserved identifiers and keys of outside services; read by nothing in this program.
class APIKeys {
public:
    static std::string key1, key2, key3, key4, key5, key6, key7, key8;
};

} // namespace kestrum
