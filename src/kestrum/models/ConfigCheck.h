// The checks of the game configuration's values that the game takes as they stand: a misspelt name is not
// refused where it is read but taken as the default (no scaling, normal physics, a key that is never down), and
// a first scene that does not exist has nothing to show. The content compiler refuses what they find, and the
// game tells it at start with the file and the entry named. Lifetime: statics only.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class ConfigCheck {
public:
    /// One value the game would misread.
    struct Finding {
        std::string entry;    ///< The member it is about ("scaleMode", "keys \"left\"").
        std::string message;  ///< What is wrong with it.
        std::string fallback; ///< What the game does with it instead.
    };

    /// The findings in a configuration (the merged object the game reads): each member that is no setting the
    /// game reads (a misspelt name, whose setting keeps its default; notes start with '_'), then an `initSceneID`
    /// that is no whole number, a `scaleMode` or `physicsMode` that is no name the game knows, and `keys` that are
    /// no map of controls to lists of key names the game knows. Anything but a map gives one finding.
    static std::vector<Finding> check(const rt::Dynamic& config);

    /// What the setting `key` makes of `value` when it is of a kind the setting does not take (a text for a flag
    /// or a number, anything but a list for "scales"), which the game converts all the same (to false, 0 or no
    /// list): "should be true or false, not \"yes\"". Nothing for a value it takes, a null one, a setting that
    /// reads any kind and a name that is no setting.
    static std::optional<std::string> wrongKind(std::string_view key, const rt::Dynamic& value);

    /// wrongKind for each member of a configuration, the member as the entry.
    static std::vector<Finding> wrongKinds(const rt::Dynamic& config);

    /// The values the game refuses to start with: a `stageWidth` or `stageHeight` that is no positive number of
    /// pixels (the game would have no screen) or larger than Config::kMaxScreenPixels. Each finding's entry is the
    /// member and its message goes on from it ("stageWidth" "must be a positive whole number of pixels, not 0").
    static std::vector<Finding> refused(const rt::Dynamic& config);

    /// The finding for a first scene `sceneID` that is none of the scenes of `scenesFile`.
    static Finding noSuchScene(int sceneID, const std::string& scenesFile);
};

} // namespace kestrum
