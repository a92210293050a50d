// A record list cursor whose element view is a `T`: the member cursor of every list-of-records field.
// Lifetime: as ZrbList; owns its one `T` element view.
#pragma once

#include "kestrum/zrb/ZrbList.h"

namespace kestrum {

template <class T> class ZrbRecordList : public ZrbList {
public:
    explicit ZrbRecordList(ZrbIO* io) : ZrbList(io, &T::recordType(), std::make_shared<T>(io)) {}

    T& getNextObject() { return static_cast<T&>(ZrbList::getNextObject()); }
};

} // namespace kestrum
