/*
 * Carries the slow paths of the list cursor together with its set-up and allocation. badList and
 * badWalk run once an inline check in the header has failed, and test its conditions again one at
 * a time so that the message names the one that broke. allocateNew is the writing counterpart of
 * pointAt: it leaves the cursor on the first element, ready for successive writes.
 */
#include "kestrum/zrb/ZrbListBase.h"

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbType.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <string>

namespace kestrum {

ZrbListBase::ZrbListBase(ZrbIO* io, const ZrbType* type) : ZrbObject(io), type_(type)
{
    // Without a type the element size stays 0 until a list header supplies one.
    if (type) {
        elementSize_ = type->getSize();
    }
}

void ZrbListBase::badList(const ZrbIO& io, int32_t address)
{
    io.checkRange(address, 8, "List header");
    int32_t count = io.readInt(address);
    if (count < 0) {
        io.fail("List at address " + std::to_string(address) + " has a negative count (" + std::to_string(count) + ")");
    }
    const ZrbType& type = io.readTypecode(address + 4);
    // A zero-sized element still counts as one byte: 1000 of them at address 100 need bytes 108 to
    // 1107. The product is taken in 64 bits so that a huge count can't wrap.
    io.checkRange(static_cast<int64_t>(address) + 8, static_cast<int64_t>(count) * std::max<int32_t>(type.getSize(), 1),
                  "List of " + std::to_string(count) + " " + type.getName() + " elements");
    io.fail("List at address " + std::to_string(address) + " is malformed");
}

void ZrbListBase::layoutMovedInWalk(const ZrbIO& io, std::string_view type)
{
    io.fail("A walk over " + std::string(type) +
            " records reads their compiled layout, which stored type information has moved: walk the list with "
            "getNextObject");
}

void ZrbListBase::badWalk(int32_t recordSize) const
{
    const std::string list = "List at address " + std::to_string(address_);
    if (elementSize_ < 0) {
        data_->fail(list + " has elements of a negative size (" + std::to_string(elementSize_) + ")");
    }
    // The last record lies farthest: inside, all are.
    const int64_t last = static_cast<int64_t>(address_) + 8 + static_cast<int64_t>(_length - 1) * elementSize_;
    data_->checkRange(last, recordSize, [&] { return list + ", its last record,"; });
    // A negative address can put the first record before the data while the last lies inside, so
    // the start is tested too; length 0 tests the position alone.
    data_->checkRange(static_cast<int64_t>(address_) + 8, 0, [&] { return list; });
    data_->fail(list + " can't be walked");
}

int32_t ZrbListBase::allocateNew(int32_t count)
{
    if (!data_->isWriter()) {
        throw rt::TextError("Can't allocate new objects when reading");
    }
    if (count < 0 || !type_) {
        throw rt::TextError("Can't allocate a list of " + std::to_string(count) + " elements");
    }
    _length = count;
    // Three 4-byte elements take 8 + 12 = 20 bytes: count, typecode, then the elements from
    // address_ + 8.
    address_ = data_->allocate(8 + count * elementSize_);
    data_->writeInt(address_, count);
    data_->writeTypecode(address_ + 4, *type_);
    elementAddress_ = address_ + 8;
    return address_;
}

} // namespace kestrum
