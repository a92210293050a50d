// Base of the display filters an object's `filters` list holds. Lifetime: shared between the lists (and dynamic
// values) that hold it.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>

namespace kestrum::display {

class BitmapFilter : public rt::Object, public std::enable_shared_from_this<BitmapFilter> {
public:
    ~BitmapFilter() override = default;
    /// A copy of the filter.
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

using FilterPtr = std::shared_ptr<BitmapFilter>;

} // namespace kestrum::display
