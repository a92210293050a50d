// Base of every loadable asset of the resources file: identity (ID, name, atlas) and the graphics operations
// through which atlases load, drop and reload it. Lifetime: owned by Data's resource cache (shared_ptr).
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

class Resource : public rt::Object {
public:
    /// Leaves both integers 0 and both strings empty (reflective creation without arguments).
    Resource() = default;
    /// Stores the identity as given; `sID` becomes the decimal ID, a comma and the name.
    Resource(int32_t ID, std::string name, int32_t atlasID);

    /// The text form: `sID`.
    std::string toString() const override { return sID; }
    /// Loads the resource's images or sounds; the base has none.
    virtual void loadGraphics() {}
    /// Drops what loadGraphics loaded; the base has nothing.
    virtual void unloadGraphics() {}
    /// Reloads graphics `which` (-1 all): unload, then load.
    virtual void reloadGraphics(int which);
    /// Whether the game model's atlas `atlasID` is active; false when there is no such atlas.
    bool isAtlasActive() const;

    int32_t ID = 0;
    int32_t atlasID = 0;
    std::string name;
    std::string sID;
};

using ResourcePtr = std::shared_ptr<Resource>;

} // namespace kestrum
