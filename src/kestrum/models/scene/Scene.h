// The model of one scene, built from its data and tile files. Lifetime: owned by the game model's scene
// table; the engine refers to the current one.
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace kestrum {

class Scene : public rt::Object {
public:
    Scene() = default;
    /// A scene that knows its identifier and name; it reads its files only when the engine loads it.
    Scene(int ID, std::string name) : ID(ID), name(std::move(name)) {}

    int ID = 0;
    std::string name;
};

} // namespace kestrum
