// Base of the list cursors: pointed at a stored list (count, element typecode, elements), it hands out
// the elements in order. Lifetime: owned by the view that made it (member cursor) or by the caller; it
// does not own its store.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbObject.h"
#include "kestrum/zrb/ZrbType.h"

#include <string_view>

namespace kestrum {

class ZrbListBase : public ZrbObject {
public:
    /// A cursor on `io` for elements of `type` (or none); not yet pointed at a list.
    ZrbListBase(ZrbIO* io, const ZrbType* type);

    /// Points the cursor at the list at `address` and restarts the walk. On a reader the count and the
    /// element type are read from the list's header (a count that cannot fit in the data is rejected, and
    /// the cursor is left as it was); address 0 gives an empty cursor.
    void setAddress(int32_t address) final { pointAt(*data_, address); }
    /// setAddress, given the store the cursor reads (the one it was made on): the list getters of views pass
    /// their own, so that a walk through nested lists reads one store the compiler can follow throughout.
    void pointAt(ZrbIO& io, int32_t address)
    {
        data_ = &io;
        if (!io.readsInPlace()) {
            address_ = address;
            return;
        }
        if (!io.startsInside(address)) [[unlikely]] {
            if (address != 0) {
                badList(io, address);
            }
            address_ = 0;
            type_ = nullptr;
            _length = 0;
            elementSize_ = 0;
            elementAddress_ = 0;
            return;
        }
        // Checked before anything is stored: a bad header throws with the cursor still on its last list,
        // whose count and element size a walk over it (ZrbRecordList's begin) may rely on.
        Header header = headerInside(io, address);
        address_ = address;
        // Added without overflow: an address near the top of the range is refused by the header's checks.
        elementAddress_ = static_cast<int32_t>(static_cast<uint32_t>(address) + 8u);
        type_ = header.type;
        _length = header.count;
        elementSize_ = header.elementSize;
    }

    /// What the header of a stored list says, once checked.
    struct Header {
        const ZrbType* type;
        int32_t count;
        int32_t elementSize;
    };
    /// Reads and checks the header of the list at `address` (not 0) of a reading store: the header lies inside
    /// the data, the typecode names a type, and the count is not negative and fits in the data. Every element
    /// takes at least one byte of the data, even one of a zero-sized record type: that keeps a walk by the
    /// count bounded by the file's size. Throws a ZrbError naming the fault.
    static Header readHeader(const ZrbIO& io, int32_t address)
    {
        if (!io.holds(address, 8)) [[unlikely]] {
            badList(io, address);
        }
        return headerInside(io, address);
    }
    /// readHeader of a header known to lie inside the data, or to start inside a reading store's data (its
    /// padding holds the rest, and the check of the list's extent covers the header).
    static Header headerInside(const ZrbIO& io, int32_t address)
    {
        const uint8_t* at = io.inside(address);
        int32_t count = ZrbIO::loadInt(at);
        const ZrbIO::TypeEntry& entry = io.entryAt(ZrbIO::loadInt(at + 4), address + 4);
        // In 64 bits a negative count turns into one above 2^31 elements and a negative address one above
        // 2 GiB: each lands past the end of any data held, so one compare covers them.
        uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(address)) + 8 +
                       static_cast<uint64_t>(static_cast<uint32_t>(count)) * entry.extent;
        if (end > io.byteSize()) [[unlikely]] {
            badList(io, address);
        }
        return {entry.type, count, entry.size};
    }
    /// Number of elements of the list last pointed at.
    int32_t length() const { return _length; }

    /// On a writing store: allocates a list of `count` elements of the cursor's type, writes its header and
    /// points the cursor at it; returns the address. Elsewhere throws "Can't allocate new objects when reading".
    int32_t allocateNew(int32_t count);

    /// The element type (none for an unpointed cursor).
    const ZrbType* getType() const { return type_; }
    int32_t getElementAddress() const { return elementAddress_; }
    void setElementAddress(int32_t address) { elementAddress_ = address; }
    int32_t getElementSize() const { return elementSize_; }

protected:
    /// For a walk on a writing store over the records of the list last pointed at, `recordSize` bytes each:
    /// true when every record lies inside the data (see ZrbRecordList::begin). The last record lies farthest.
    bool walkInside(int32_t recordSize) const
    {
        return _length <= 0 ||
               (elementSize_ >= 0 &&
                data_->contains(static_cast<int64_t>(address_) + 8 + static_cast<int64_t>(_length - 1) * elementSize_,
                                recordSize) &&
                data_->contains(static_cast<int64_t>(address_) + 8, 0));
    }
    /// Throws the reason why walkInside is false.
    [[noreturn, gnu::noinline, gnu::cold]] void badWalk(int32_t recordSize) const;
    /// Throws the ZrbError of a walk over records of `type` that found the compiled layout moved (a walk reads
    /// compiled offsets only, see ZrbRecordList).
    [[noreturn, gnu::noinline, gnu::cold]] static void layoutMovedInWalk(const ZrbIO& io, std::string_view type);
    /// Throws the reason why the list at `address` of `io` can't be read.
    [[noreturn, gnu::noinline, gnu::cold]] static void badList(const ZrbIO& io, int32_t address);
    /// The address of the next element; moves the cursor one element on.
    int32_t advance()
    {
        int32_t at = elementAddress_;
        elementAddress_ += elementSize_;
        return at;
    }

    // In this order no two fields that setAddress stores together lie side by side: the compiler keeps
    // them plain stores, which the element steps and length tests then load back directly.
    const ZrbType* type_;
    int32_t _length = 0;
    int32_t elementAddress_ = 0;
    int32_t elementSize_ = 0;
};

} // namespace kestrum
