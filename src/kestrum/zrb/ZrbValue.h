// A dynamic value (typecode and payload) read where it lies, decoded only as far as its caller asks. Reading
// it makes the same checks as ZrbDynamicHelper::readDynamic (the typecode, a string's index, the range of a
// list or record), so a bad value throws where it is read; a number or string is then taken straight from the
// payload, and a list cursor, record view or rt::Dynamic is built only on request (as, toDynamic, or the
// conversion to rt::Dynamic). The getters of dynamic fields return one.
// Lifetime: does not own its store, which must outlive it and still hold the bytes the value was read from;
// owns the cursor or view it made, which the Dynamics converted from it share.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/Dynamic.h"

#include <bit>
#include <memory>
#include <string_view>

namespace kestrum {

class ZrbObject;

class ZrbValue {
public:
    /// The value at `address` of `io`, checked; throws a ZrbError when it can't be read.
    ZrbValue(ZrbIO& io, int32_t address)
        : ZrbValue(io, address, io.holds(address, 8) ? io.readIntInside(address) : io.readInt(address),
                   io.holds(address, 8) ? io.readIntInside(address + 4) : io.readInt(address + 4))
    {
    }
    /// The value at `address` whose typecode and payload the caller has read there, checked as above.
    ZrbValue(ZrbIO& io, int32_t address, int32_t typecode, int32_t payload)
        : io_(&io), address_(address), typecode_(typecode), payload_(payload), kind_(io.kindAt(typecode, address))
    {
        // The checks see only the store and the stored words, never this value: then a caller that asks for
        // no view leaves `made_` provably empty and its release costs nothing.
        if (kind_ == FieldKind::String) {
            (void)io.stringAt(payload, address + 4);
        } else if (kind_ > FieldKind::String) [[unlikely]] {
            checkComposite(io, kind_, io.entryAt(typecode, address), payload);
        }
    }

    /// The stored type (a basic type, or the record type of a record).
    const ZrbType& zrbType() const { return io_->typeAt(typecode_, address_); }
    /// True for a list whose address is 0, which reads as null.
    bool isNull() const { return kind_ == FieldKind::List && payload_ == 0; }
    bool isBool() const { return kind_ == FieldKind::Boolean; }
    bool isInt() const { return kind_ == FieldKind::Integer; }
    bool isFloat() const { return kind_ == FieldKind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return kind_ == FieldKind::String; }
    /// True for a list or a record (a value that reads as an object); false for null.
    bool isObject() const { return !isScalar() && !isNull(); }

    /// As rt::Dynamic::toInt of the value: floats truncate toward zero and saturate, bools give 0 or 1,
    /// anything else 0.
    int32_t toInt() const
    {
        switch (kind_) {
        case FieldKind::Integer:
            return payload_;
        case FieldKind::Boolean:
            return boolPayload() ? 1 : 0;
        case FieldKind::Float:
            return rt::Dynamic(floatPayload()).toInt();
        default:
            return 0;
        }
    }
    /// As rt::Dynamic::toFloat: ints widen, bools give 0 or 1, anything else 0.
    double toFloat() const
    {
        switch (kind_) {
        case FieldKind::Float:
            return floatPayload();
        case FieldKind::Integer:
            return payload_;
        case FieldKind::Boolean:
            return boolPayload() ? 1.0 : 0.0;
        default:
            return 0.0;
        }
    }
    /// As rt::Dynamic::toBool: true for `true`, numbers when non-zero, everything else false.
    bool toBool() const
    {
        switch (kind_) {
        case FieldKind::Boolean:
            return boolPayload();
        case FieldKind::Integer:
            return payload_ != 0;
        case FieldKind::Float:
            return floatPayload() != 0.0;
        default:
            return false;
        }
    }
    /// The string, valid while the store lives; any other value throws TextError "Invalid Cast".
    std::string_view asString() const
    {
        if (!isString()) {
            invalidCast();
        }
        return io_->stringAt(payload_, address_ + 4);
    }

    /// The list cursor or record view the value holds, made on the first call and kept; null for any other
    /// value. A record type that has no view throws TextError "Can't create an instance of type " + name.
    ZrbObject* object() const;
    /// object() as a `T` (a record view class, ZrbList or a list cursor class), or null.
    template <class T> T* as() const { return dynamic_cast<T*>(object()); }

    /// Points `view`, a record view on this value's store, at the record the value holds and returns it, when
    /// the stored type is the view's record type or one derived from it; otherwise returns null and leaves
    /// the view as it was. Nothing is made, so one view can serve the records of many values in turn.
    template <class T> T* viewAs(T& view) const
    {
        if (view.getZrb() != io_ || !holdsRecordOf(T::recordType())) {
            return nullptr;
        }
        view.setAddress(payload_);
        return &view;
    }

    /// The value as ZrbDynamicHelper::readDynamic decodes it; a list or record shares the object() made.
    rt::Dynamic toDynamic() const
    {
        if (isInt()) {
            return rt::Dynamic(static_cast<int>(payload_));
        }
        if (isFloat()) {
            return rt::Dynamic(floatPayload());
        }
        if (isString()) {
            return rt::Dynamic(asString());
        }
        if (isBool()) {
            return rt::Dynamic(boolPayload());
        }
        return objectDynamic();
    }
    operator rt::Dynamic() const { return toDynamic(); }
    /// The text form of toDynamic().
    std::string toString() const { return toDynamic().toString(); }

    /// Dynamic equality of toDynamic() with `other`.
    friend bool operator==(const ZrbValue& value, const rt::Dynamic& other) { return value.toDynamic() == other; }

private:
    // The kind comes from the store's table by typecode: the tests compare one byte, and only the kinds that
    // need more than the payload (a string's index, a list's or record's range) look further.
    // Booleans, integers, floats and strings: the kinds before List.
    bool isScalar() const { return kind_ <= FieldKind::String; }
    // A boolean's value is the payload's first byte.
    bool boolPayload() const { return (static_cast<uint32_t>(payload_) >> 24) != 0; }
    double floatPayload() const { return std::bit_cast<float>(payload_); }
    /// True when the value is a record whose type is `type` or derives from it. Only a record can be: a
    /// list's type is the basic list type, and null is a list.
    bool holdsRecordOf(const ZrbType& type) const
    {
        if (kind_ != FieldKind::Record) {
            return false;
        }
        const ZrbType& stored = zrbType();
        return &stored == &type || derivesFrom(stored, type);
    }
    /// True when `stored` is a record type one of whose ancestors is `type`: the parent walk of
    /// holdsRecordOf, out of line and given no value, so that a value read in a loop stays in registers.
    static bool derivesFrom(const ZrbType& stored, const ZrbType& type);
    /// The checks of a list or record payload of the type of `entry`: a list's header as a cursor pointed at
    /// it checks it (the cursor waits for a caller), a record's range. Inline, with only the throws out of
    /// line: a walk reading values calls nothing that could change what it holds in registers.
    static void checkComposite(const ZrbIO& io, FieldKind kind, const ZrbIO::TypeEntry& entry, int32_t payload)
    {
        if (kind == FieldKind::List) {
            if (payload != 0) {
                (void)ZrbListBase::readHeader(io, payload);
            }
        } else if (!io.holds(payload, static_cast<uint32_t>(entry.size))) [[unlikely]] {
            badRecord(io, *entry.type, payload);
        }
    }
    /// Throws the error of a record payload of `type` that does not lie inside the data.
    [[noreturn, gnu::noinline, gnu::cold]] static void badRecord(const ZrbIO& io, const ZrbType& type, int32_t payload);
    /// toDynamic of a list or record.
    rt::Dynamic objectDynamic() const;
    [[noreturn]] static void invalidCast();

    ZrbIO* io_;
    int32_t address_;
    int32_t typecode_;
    int32_t payload_;
    FieldKind kind_;
    mutable std::shared_ptr<ZrbObject> made_;
};

} // namespace kestrum
