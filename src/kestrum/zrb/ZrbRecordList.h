// A record list cursor whose element view is a `T`: the member cursor of every list-of-records field.
// Lifetime: as ZrbList; owns its one `T` element view.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbList.h"

#include <cstdint>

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
        // The records that follow are asked for ahead of their reads (a hint: never faults, never checked).
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(data_->bytes()) +
                                                         static_cast<uint32_t>(elementAddress_) + 512));
        return view;
    }
};

} // namespace kestrum
