// A record list cursor whose element view is a `T`: the member cursor of every list-of-records field.
// Lifetime: as ZrbList; owns its one `T` element view.
#pragma once

#include "kestrum/zrb/ZrbList.h"

namespace kestrum {

template <class T> class ZrbRecordList : public ZrbList {
public:
    explicit ZrbRecordList(ZrbIO* io) : ZrbList(io, &T::recordType(), std::make_shared<T>(io)) {}

    /// Points the element view at the next element and returns it (the same object on every call).
    T& getNextObject()
    {
        // The element view is exactly a T (made here), so its setAddress is called without the virtual hop.
        T& view = static_cast<T&>(*obj);
        view.T::setAddress(advance());
        return view;
    }
};

} // namespace kestrum
