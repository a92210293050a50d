// Cursor over a list of booleans (one byte each). Lifetime: as ZrbListBase.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

class ZrbBoolList : public ZrbListBase {
public:
    explicit ZrbBoolList(ZrbIO* io) : ZrbListBase(io, &ZrbTypes::BOOLEAN) {}

    /// The next element.
    bool readBool() { return data_->readBool(advance()); }
    /// Writes the next element (fails on a reader without moving on).
    void writeBool(bool value)
    {
        data_->writeBool(elementAddress_, value);
        advance();
    }
};

} // namespace kestrum
