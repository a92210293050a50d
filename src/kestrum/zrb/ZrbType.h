// A type of the game-data schema: a name and the bytes one value takes in a record or list.
// Lifetime: the basic types are process-wide statics (ZrbTypes); record types live as long as the registry
// or reader that made them.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

class ZrbIO;
class ZrbObject;

class ZrbType : public rt::Object {
public:
    ZrbType(std::string name, int32_t size) : name_(std::move(name)), size_(size) {}
    ZrbType(const ZrbType&) = delete;
    ZrbType& operator=(const ZrbType&) = delete;
    ~ZrbType() override = default;

    const std::string& getName() const { return name_; }
    /// Bytes one value of this type takes inside a record or a list.
    int32_t getSize() const { return size_; }

    /// A new record view of this type on `io`, at address 0. A basic type has none: throws TextError
    /// "Can't create an instance of type " + name.
    virtual std::shared_ptr<ZrbObject> createInstance(ZrbIO* io) const;

    /// "ZrbType [name=" + name + "]".
    std::string toString() const override { return "ZrbType [name=" + name_ + "]"; }

protected:
    std::string name_;
    int32_t size_;
};

} // namespace kestrum
