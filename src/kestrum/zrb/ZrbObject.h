// Base of every record view and list cursor: a store and the byte address of one record (or list) in it.
// Lifetime: a view does not own its store; the store must outlive it. Views are re-pointed, not copied.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>

namespace kestrum {

class ZrbIO;
class ZrbType;

class ZrbObject : public rt::Object {
public:
    explicit ZrbObject(ZrbIO* io) : data_(io) {}
    ZrbObject(const ZrbObject&) = delete;
    ZrbObject& operator=(const ZrbObject&) = delete;

    /// Points the object at another record; nothing is read or checked.
    virtual void setAddress(int32_t address) { address_ = address; }
    /// The record type of this view; the base throws "Must override getZrbType in ZrbObject subclasses".
    virtual const ZrbType& getZrbType() const;

    int32_t getAddress() const { return address_; }
    /// The store this object reads.
    ZrbIO* getZrb() const { return data_; }

protected:
    ZrbIO* data_;
    int32_t address_ = 0;
};

} // namespace kestrum
