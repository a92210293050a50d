// A record list cursor whose element view is a `T`: the member cursor of every list-of-records field.
// Lifetime: as ZrbList; its one `T` element view is a member, which the base's handle points at without
// owning it, so making the cursor allocates nothing and stepping to the next record is a store.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbList.h"

#include <cstdint>
#include <memory>

namespace kestrum {

template <class T> class ZrbRecordList : public ZrbList {
public:
    explicit ZrbRecordList(ZrbIO* io)
        : ZrbList(io, &T::recordType(), std::shared_ptr<ZrbObject>(std::shared_ptr<ZrbObject>(), &view_)), view_(io)
    {
    }
    ZrbRecordList(const ZrbRecordList&) = delete;
    ZrbRecordList& operator=(const ZrbRecordList&) = delete;

    /// Points the element view at the next element and returns it (the same object on every call).
    T& getNextObject()
    {
        // The element view is exactly a T, so its setAddress is called without the virtual hop.
        view_.T::setAddress(advance());
        return view_;
    }

private:
    T view_;
};

} // namespace kestrum
