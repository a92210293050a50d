// Cursor over a list of records: one element view, re-pointed at each element in turn.
// Lifetime: owns its element view; the view handed out by getNextObject is valid until the next call.
#pragma once

#include "kestrum/zrb/ZrbListBase.h"

#include <memory>

namespace kestrum {

class ZrbList : public ZrbListBase {
public:
    /// A cursor for records of `type` that reads them through `view` (owned).
    ZrbList(ZrbIO* io, const ZrbType* type, std::shared_ptr<ZrbObject> view)
        : ZrbListBase(io, type), obj(std::move(view))
    {
    }

    /// Points the element view at the next element and returns it (the same object on every call).
    ZrbObject& getNextObject()
    {
        obj->setAddress(advance());
        return *obj;
    }

protected:
    std::shared_ptr<ZrbObject> obj;
};

} // namespace kestrum
