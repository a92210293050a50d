#include "kestrum/models/actor/Group.h"

#include <algorithm>

namespace kestrum {

Group::Group(int32_t ID, std::string name) : name(std::move(name)), ID(ID)
{
    sID = "[Group " + std::to_string(ID) + "," + this->name + "]";
}

void Group::addChild(Actor* actor)
{
    list.push_back(actor);
}

void Group::removeChild(Actor* actor)
{
    // A removed actor is destroyed and freed at the end of the step: the group must not keep it.
    std::erase(list, actor);
}

} // namespace kestrum
