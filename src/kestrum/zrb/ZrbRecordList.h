// A record list cursor whose element view is a `T`: the member cursor of every list-of-records field.
// Besides the cursor's own walk (length and getNextObject), `for (T& record : list)` walks the list it was
// last pointed at from its first record to its count-th, apart from the cursor's own position. On a reader
// the list's header and extent were checked when the cursor was pointed, so every record starts inside the
// data, and the reader's padding (ZrbIO::walkPadding) makes the whole of it readable: the element view
// reads it at the compiled offsets with no check at all (its mark, ZrbObject::listChecked_, is a constant
// in the loop). On a writing store the walk first checks that the list lies inside what was written.
// A walk reads the compiled layout only: once stored type information has moved it
// (ComposedType::compiledLayoutMoved), the next record throws a ZrbError, checked once per record; the
// cursor's own walk and views pointed by setAddress read the moved offsets. A move made while a record is
// in hand is seen from the next record on.
// Lifetime: as ZrbList; its one `T` element view is a member, which the base's handle points at without
// owning it, so making the cursor allocates nothing and stepping to the next record is a store. A walk
// holds nothing: the reader keeps what a walk reads readable (see ZrbReader::readData). The mark lasts as
// long as the walk: the element view reads with checks again once the loop is left.
#pragma once

#include "kestrum/zrb/ComposedType.h"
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

    /// The end of a walk: reached when the count is.
    struct End {};
    /// A position in a walk over the records of the list: the element view, pointed at the record when
    /// dereferenced (the same object every time).
    class Iterator {
    public:
        Iterator(const Iterator&) = default;
        Iterator& operator=(const Iterator&) = default;
        /// Leaving the walk ends the mark, so that the view's getters check their reads again.
        ~Iterator() { view_->listChecked_ = false; }

        T& operator*() const
        {
            if (ComposedType::compiledLayoutMoved()) [[unlikely]] {
                ZrbListBase::layoutMovedInWalk(*view_->data_, T::layout.name);
            }
            // Marked on every record, so that the mark is a constant where the getters read it.
            view_->address_ = static_cast<int32_t>(address_);
            view_->listChecked_ = true;
            return *view_;
        }
        Iterator& operator++()
        {
            address_ += stride_;
            --left_;
            return *this;
        }
        bool operator!=(End) const { return left_ != 0; }

    private:
        friend class ZrbRecordList;
        Iterator(T* view, uint32_t address, uint32_t stride, int32_t left)
            : view_(view), address_(address), stride_(stride), left_(left)
        {
        }
        T* view_;
        uint32_t address_;
        uint32_t stride_;
        int32_t left_;
    };

    /// The first record of the list last pointed at (see the top of this file). On a writing store throws a
    /// ZrbError for a list that does not lie inside what was written.
    Iterator begin()
    {
        static_assert(recordSize(T::layout) <= static_cast<int32_t>(ZrbIO::walkPadding),
                      "a record larger than the reader's padding");
        // A reader's element sizes are never negative (ZrbReader refuses such stored types).
        if (!data_->readsInPlace() && !walkInside(recordSize(T::layout))) [[unlikely]] {
            badWalk(recordSize(T::layout));
        }
        // The element view reads the store the cursor was pointed on (the same one it was made on): stored
        // here, the getters of a walk through nested lists see one store, whose tables are read once.
        view_.data_ = data_;
        return Iterator(&view_, static_cast<uint32_t>(address_) + 8u, static_cast<uint32_t>(elementSize_), _length);
    }
    End end() const { return {}; }

private:
    T view_;
};

} // namespace kestrum
