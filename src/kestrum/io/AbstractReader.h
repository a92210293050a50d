// The interface of the resource readers: each accepts one record type by name and builds its model.
// Readers keep no state; Data owns one of each.
#pragma once

#include "kestrum/models/Resource.h"

#include <string_view>

namespace kestrum {

class ZrbObject;

class AbstractReader {
public:
    virtual ~AbstractReader() = default;
    /// True when `type` is exactly the name of the record type this reader reads.
    [[nodiscard]] virtual bool accepts(std::string_view type) const = 0;
    /// A new model of `record`, a view of the accepted type; the view is not kept.
    [[nodiscard]] virtual ResourcePtr read(ZrbObject& record) const = 0;
};

} // namespace kestrum
