// Cursor over a list of floats (IEEE singles). Lifetime: as ZrbListBase.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

class ZrbFloatList : public ZrbListBase {
public:
    explicit ZrbFloatList(ZrbIO* io) : ZrbListBase(io, &ZrbTypes::FLOAT) {}

    /// The next element, widened.
    double readFloat() { return data_->readFloat(advance()); }
    /// Writes the next element (fails on a reader without moving on).
    void writeFloat(double value)
    {
        data_->writeFloat(elementAddress_, value);
        advance();
    }
};

} // namespace kestrum
