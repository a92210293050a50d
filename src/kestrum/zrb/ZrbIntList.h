// Cursor over a list of 32-bit integers. Lifetime: as ZrbListBase.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

class ZrbIntList : public ZrbListBase {
public:
    explicit ZrbIntList(ZrbIO* io) : ZrbListBase(io, &ZrbTypes::INTEGER) {}

    /// The next element.
    int32_t readInt() { return data_->readInt(advance()); }
    /// Writes the next element (fails on a reader without moving on).
    void writeInt(int32_t value)
    {
        data_->writeInt(elementAddress_, value);
        advance();
    }
};

} // namespace kestrum
