// One actor group of the game: identifier and name. A plain value kept by the game model.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum {

struct GroupDef {
    int32_t ID = 0;
    std::string name;
};

} // namespace kestrum
