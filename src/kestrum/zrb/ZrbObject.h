// Base of every record view and list cursor: a store and the byte address of one record (or list) in it.
// Lifetime: a view does not own its store; the store must outlive it. Views are re-pointed, not copied.
// A view pointed by a walk over a checked list (ZrbRecordList's begin/end) is marked `listChecked_` while the walk
// lasts: its record's compiled fields lie inside bytes the store keeps readable, so its getters read them with no
// check.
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
    virtual void setAddress(int32_t address)
    {
        address_ = address;
        listChecked_ = false;
    }
    /// The record type of this view; the base throws "Must override getZrbType in ZrbObject subclasses".
    virtual const ZrbType& getZrbType() const;

    int32_t getAddress() const { return address_; }
    /// The store this object reads.
    ZrbIO* getZrb() const { return data_; }

protected:
    template <class T> friend class ZrbRecordList;

    ZrbIO* data_;
    int32_t address_ = 0;
    /// True only while a walk over a checked list (ZrbRecordList's begin) has the view on a record: the record
    /// starts inside a reader's data, whose zero padding makes the rest of it readable, or lies inside what
    /// a writer holds, the compiled layout is in force (the walk checks it per record), and its getters read
    /// its compiled fields with no check. Any other pointing, and the end of the walk, clear it.
    bool listChecked_ = false;
};

} // namespace kestrum
