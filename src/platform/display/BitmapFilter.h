// Base of the display filters an object's `filters` list holds. Lifetime: shared between the lists that hold it.
#pragma once

#include <memory>

namespace kestrum::display {

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    /// A copy of the filter.
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

using FilterPtr = std::shared_ptr<BitmapFilter>;

} // namespace kestrum::display
