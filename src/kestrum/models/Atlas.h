// A set of resources whose graphics load and unload together. Lifetime: owned by the game model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

class Atlas {
public:
    /// `active` starts as `allScenes`; afterwards only Data::loadAtlas and Data::unloadAtlas change it.
    Atlas(int32_t ID, std::string name, bool allScenes, std::vector<int32_t> members)
        : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members))
    {
    }

    int32_t ID;
    std::string name;
    bool allScenes;               ///< Stays loaded in every scene.
    bool active;                  ///< Its members' graphics are loaded.
    std::vector<int32_t> members; ///< Resource IDs, in file order.
};

} // namespace kestrum
