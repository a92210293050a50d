// Decoding and encoding of the 8-byte dynamic values (a typecode, then a 4-byte payload).
// Plain values come back as rt::Dynamic booleans, integers, floats and strings; a list as a new cursor of
// its element kind and a record as a new view, each held by the Dynamic (Dynamic::as<ZrbCircle>()).
// Lifetime: static operations only; a pool is owned by its caller.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/Dynamic.h"

#include <bit>
#include <memory>
#include <unordered_map>

namespace kestrum {

class ZrbObject;

/// One reusable view per record type (readDynamicUsingPool).
using ZrbObjectPool = std::unordered_map<const ZrbType*, std::shared_ptr<ZrbObject>>;

class ZrbDynamicHelper {
public:
    /// The value at `address` of `io`. A list address 0 gives null. A record view is pointed at the
    /// payload address, which must hold a whole record of its type inside the data.
    static rt::Dynamic readDynamic(ZrbIO& io, int32_t address)
    {
        // Booleans, numbers and strings are decoded here, inline in the getters; lists and records go
        // out of line. The typecode is read first: a bad one throws before the payload means anything.
        if (io.holds(address, 8)) [[likely]] {
            const ZrbType& type = io.readTypecodeInside(address);
            return decode(io, address, type, io.readIntInside(address + 4));
        }
        const ZrbType& type = io.readTypecode(address);
        return decode(io, address, type, io.readInt(address + 4));
    }
    /// As readDynamic, but a record view comes from `pool` (made on first use) and is re-pointed.
    static rt::Dynamic readDynamicUsingPool(ZrbIO& io, int32_t address, ZrbObjectPool& pool);
    /// Encodes `value` at `address`: bool, int, float and string as themselves, a record view as its
    /// type and address, a list cursor as a list of its address, null as the empty list (read back as null).
    static void writeDynamic(ZrbIO& io, int32_t address, const rt::Dynamic& value);
    /// A new, empty pool.
    static ZrbObjectPool createObjectPool() { return {}; }
    /// The new list cursor or record view that the list or record value of `type` at `address` holds (null
    /// for the empty list address 0), made and checked as readDynamic makes it.
    static std::shared_ptr<ZrbObject> readObject(ZrbIO& io, int32_t address, const ZrbType& type);

private:
    /// The value of `type` at `address` whose 4-byte payload is `payload`.
    static rt::Dynamic decode(ZrbIO& io, int32_t address, const ZrbType& type, int32_t payload)
    {
        if (&type == &ZrbTypes::INTEGER) {
            return static_cast<int>(payload);
        }
        if (&type == &ZrbTypes::FLOAT) {
            return static_cast<double>(std::bit_cast<float>(payload));
        }
        if (&type == &ZrbTypes::STRING) {
            return io.stringAt(payload, address + 4);
        }
        if (&type == &ZrbTypes::BOOLEAN) {
            return io.readBool(address + 4); // the payload's first byte
        }
        return readComposite(io, address, type);
    }
    /// readDynamic of a list or a record of `type`.
    static rt::Dynamic readComposite(ZrbIO& io, int32_t address, const ZrbType& type);
    static std::shared_ptr<ZrbObject> readList(ZrbIO& io, int32_t address);
    static int32_t recordAddress(ZrbIO& io, int32_t address, const ZrbType& type);
};

} // namespace kestrum
