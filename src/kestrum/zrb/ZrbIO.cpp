/*
 * Holds the out-of-line parts of the store: the slow integer read at the edges of the data, the
 * building of the typecode tables, and the errors. The inline reads in the header index the tables
 * that setTypes fills, so it has to run before a typecode can be resolved. The range, string and
 * typecode errors all end in fail, which adds the store's name.
 */
#include "kestrum/zrb/ZrbIO.h"

#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbTypes.h"

namespace kestrum {

int32_t ZrbIO::readIntSlow(int32_t address) const
{
    // Byte by byte so that a value straddling either end of the data keeps the bytes that exist.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int64_t at = static_cast<int64_t>(address) + i;
        uint8_t byte = at >= 0 && at < size_ ? bytes_[at] : 0;
        // With 6 bytes held, a read at 4 that finds 01 and 02 gives 0x01020000.
        value = (value << 8) | byte;
    }
    return static_cast<int32_t>(value);
}

namespace {

FieldKind kindOf(const ZrbType& type)
{
    if (&type == &ZrbTypes::BOOLEAN) {
        return FieldKind::Boolean;
    }
    if (&type == &ZrbTypes::INTEGER) {
        return FieldKind::Integer;
    }
    if (&type == &ZrbTypes::FLOAT) {
        return FieldKind::Float;
    }
    if (&type == &ZrbTypes::STRING) {
        return FieldKind::String;
    }
    if (&type == &ZrbTypes::LIST) {
        return FieldKind::List;
    }
    if (&type == &ZrbTypes::DYNAMIC) {
        return FieldKind::Dynamic;
    }
    return FieldKind::Record;
}

} // namespace

void ZrbIO::setTypes(const ZrbType* const* types, uint32_t count)
{
    entryTable_.clear();
    kindTable_.clear();
    while (entryTable_.size() < count && types[entryTable_.size()]) {
        const ZrbType& type = *types[entryTable_.size()];
        uint32_t extent = type.getSize() > 0 ? static_cast<uint32_t>(type.getSize()) : 1;
        // The size is copied, so a type that changes size later needs another setTypes call before
        // entryAt shows it.
        entryTable_.push_back({&type, type.getSize(), extent});
        kindTable_.push_back(kindOf(type));
    }
    // Taken only after the loop, because push_back may move the vectors' storage.
    entries_ = entryTable_.data();
    kinds_ = kindTable_.data();
    typeCount_ = static_cast<uint32_t>(entryTable_.size());
}

void ZrbIO::outOfRange(int64_t address, int64_t size, std::string_view what) const
{
    fail(std::string(what) + " at address " + std::to_string(address) + " (" + std::to_string(size) +
         " bytes) lies outside the data (" + std::to_string(size_) + " bytes)");
}

void ZrbIO::badString(int32_t index, int32_t address) const
{
    fail("String index " + std::to_string(index) + " at address " + std::to_string(address) +
         " is not in the string table (" + std::to_string(stringCount_) + " entries)");
}

void ZrbIO::badTypecode(int32_t typecode, int32_t address) const
{
    fail("Typecode " + std::to_string(typecode) + " at address " + std::to_string(address) +
         " is not in the type table (" + std::to_string(typeCount_) + " types)");
}

void ZrbIO::fail(const std::string& message) const
{
    throw ZrbError("Can't read zrb. " + message + ".", name_);
}

} // namespace kestrum
