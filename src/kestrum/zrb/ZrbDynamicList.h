// Cursor over a list of 8-byte dynamic values. Lifetime: as ZrbListBase; each value read is a new object
// (or the pool's view), independent of the cursor.
#pragma once

#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

class ZrbDynamicList : public ZrbListBase {
public:
    explicit ZrbDynamicList(ZrbIO* io) : ZrbListBase(io, &ZrbTypes::DYNAMIC) {}

    /// The next value, decoded (ZrbDynamicHelper::readDynamic).
    rt::Dynamic readObject() { return ZrbDynamicHelper::readDynamic(*data_, advance()); }
    /// The next value; a record comes from `pool`, one view per record type.
    rt::Dynamic readObjectUsingPool(ZrbObjectPool& pool)
    {
        return ZrbDynamicHelper::readDynamicUsingPool(*data_, advance(), pool);
    }
    /// Writes the next value (fails on a reader without moving on).
    void writeObject(const rt::Dynamic& value)
    {
        ZrbDynamicHelper::writeDynamic(*data_, elementAddress_, value);
        advance();
    }
};

} // namespace kestrum
