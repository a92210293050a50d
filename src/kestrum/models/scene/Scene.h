// The model of one scene, built from its data and tile files. Lifetime: owned by the engine while current.
#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace kestrum {

class Scene : public rt::Object {
public:
    int ID = 0;
    std::string name;
};

} // namespace kestrum
