/*
 * Builds a resource's identity and looks up its atlas afresh on each query.
 */
#include "kestrum/models/Resource.h"

#include "kestrum/models/Atlas.h"
#include "kestrum/models/GameModel.h"

namespace kestrum {

// `sID` reads the member, as the parameter is already moved from: 7 and Jump give "7,Jump".
Resource::Resource(int32_t ID, std::string name, int32_t atlasID)
    : ID(ID), atlasID(atlasID), name(std::move(name)), sID(std::to_string(ID) + "," + this->name)
{
}

void Resource::reloadGraphics(int)
{
    unloadGraphics();
    loadGraphics();
}

bool Resource::isAtlasActive() const
{
    const Atlas* atlas = GameModel::get().findAtlas(atlasID);
    return atlas && atlas->active;
}

} // namespace kestrum
