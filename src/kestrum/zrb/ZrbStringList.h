// Cursor over a list of strings (string-table indices). Lifetime: as ZrbListBase; the texts handed out
// live as long as the store.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

class ZrbStringList : public ZrbListBase {
public:
    explicit ZrbStringList(ZrbIO* io) : ZrbListBase(io, &ZrbTypes::STRING) {}

    /// The next element.
    std::string_view readString() { return data_->readString(advance()); }
    /// Writes the next element (fails on a reader without moving on).
    void writeString(std::string_view value)
    {
        data_->writeString(elementAddress_, value);
        advance();
    }
};

} // namespace kestrum
