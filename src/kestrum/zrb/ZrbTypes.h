// The six basic types of the game-data format, with their stored sizes.
// Lifetime: process-wide constants, never freed.
#pragma once

#include "kestrum/zrb/ZrbType.h"

namespace kestrum {

class ZrbTypes {
public:
    static const ZrbType BOOLEAN; ///< "boolean", 1 byte.
    static const ZrbType INTEGER; ///< "integer", 4 bytes, big-endian.
    static const ZrbType FLOAT;   ///< "float", 4 bytes: the bits of an IEEE single.
    static const ZrbType STRING;  ///< "string", 4 bytes: a string-table index.
    static const ZrbType LIST;    ///< "list", 4 bytes: a list address, 0 for none.
    static const ZrbType DYNAMIC; ///< "dynamic", 8 bytes: a typecode and a payload.

    /// The basic type named `name`, or null.
    static const ZrbType* byName(std::string_view name);

    /// Bytes of the file header every game-data file starts with.
    static constexpr int32_t headerSize = 24;
};

} // namespace kestrum
