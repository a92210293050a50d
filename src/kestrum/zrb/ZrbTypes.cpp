/*
 * Defines one shared object per basic type and finds them by exact, case-sensitive name.
 */
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

// Built during static initialisation, so another file's static initialisers cannot rely on these
// being ready.
const ZrbType ZrbTypes::BOOLEAN{"boolean", 1};
const ZrbType ZrbTypes::INTEGER{"integer", 4};
const ZrbType ZrbTypes::FLOAT{"float", 4};
const ZrbType ZrbTypes::STRING{"string", 4};
const ZrbType ZrbTypes::LIST{"list", 4};
const ZrbType ZrbTypes::DYNAMIC{"dynamic", 8};

const ZrbType* ZrbTypes::byName(std::string_view name)
{
    for (const ZrbType* type : {&BOOLEAN, &INTEGER, &FLOAT, &STRING, &LIST, &DYNAMIC}) {
        if (type->getName() == name) {
            return type;
        }
    }
    return nullptr;
}

} // namespace kestrum
