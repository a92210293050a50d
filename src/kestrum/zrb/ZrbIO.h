// The game-data store interface: reads and writes of booleans, integers, floats, strings and typecodes at
// byte addresses, plus allocation. Reads are served from the store's bytes; a byte outside them reads 0.
// Lifetime: the store owns its bytes and must outlive every view and cursor made on it.
#pragma once

#include "kestrum/zrb/ZrbRecordSpec.h"
#include "platform/runtime/Object.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrum {

class ZrbType;

class ZrbIO : public rt::Object {
public:
    ZrbIO() = default;
    ZrbIO(const ZrbIO&) = delete;
    ZrbIO& operator=(const ZrbIO&) = delete;
    ~ZrbIO() override = default;

    /// True when the byte at `address` is not 0.
    bool readBool(int32_t address) const { return readByte(address) != 0; }
    /// The big-endian 32-bit signed integer at `address`; missing bytes read as 0.
    int32_t readInt(int32_t address) const
    {
        // One unsigned compare: a negative address turns into one above 2 GiB, past any data held.
        if (static_cast<uint32_t>(address) < intEnd_) [[likely]] {
            return readIntInside(address);
        }
        return readIntSlow(address);
    }
    /// The IEEE single whose bits are readInt at `address`, widened.
    double readFloat(int32_t address) const { return std::bit_cast<float>(readInt(address)); }
    /// The string-table entry whose index is readInt at `address`. Valid while the store lives.
    std::string_view readString(int32_t address) const { return stringAt(readInt(address), address); }

    /// True when [address, address + size) lies inside the store's bytes. With a constant size this is one
    /// compare, the same for every field of a record, so a record's reads can share it.
    bool holds(int32_t address, uint32_t size) const
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(address)) + size <= size_;
    }
    /// True when `address` is neither 0 nor past the store's bytes: one compare, so that a list getter tells an
    /// absent list and one outside the data apart only when one of them is the case. On a reading store a
    /// list header that starts there can then be read (walkPadding), and the check of its extent tells
    /// whether it lies inside.
    bool startsInside(int32_t address) const { return static_cast<uint32_t>(address) - 1u < size_; }
    /// The first byte at `address`, for a range known to be inside (holds): the reads of a record's fields
    /// then take constant offsets from one pointer. Such an address is not negative, so it is widened as
    /// unsigned, which costs no instruction.
    const uint8_t* inside(int32_t address) const { return bytes_ + static_cast<uint32_t>(address); }
    /// The big-endian integer whose four bytes start at `at`, a pointer from inside().
    static int32_t loadInt(const uint8_t* at)
    {
        uint32_t raw;
        std::memcpy(&raw, at, sizeof raw);
        if constexpr (std::endian::native == std::endian::little) {
            raw = __builtin_bswap32(raw);
        }
        return static_cast<int32_t>(raw);
    }
    /// The IEEE single whose bits are loadInt at `at`, widened.
    static double loadFloat(const uint8_t* at) { return std::bit_cast<float>(loadInt(at)); }
    /// The reads above without the range check, for an address whose bytes are known to be inside (holds).
    int32_t readIntInside(int32_t address) const { return loadInt(inside(address)); }
    bool readBoolInside(int32_t address) const { return *inside(address) != 0; }
    double readFloatInside(int32_t address) const { return loadFloat(inside(address)); }
    /// The string index is still checked.
    std::string_view readStringInside(int32_t address) const { return stringAt(readIntInside(address), address); }
    /// The typecode is still checked.
    const ZrbType& readTypecodeInside(int32_t address) const { return typeAt(readIntInside(address), address); }

    /// String-table entry `index`, read at `address` (named in the error when the index is bad).
    std::string_view stringAt(int32_t index, int32_t address) const
    {
        if (static_cast<uint32_t>(index) >= stringCount_) {
            badString(index, address);
        }
        return strings_[static_cast<uint32_t>(index)];
    }
    /// What a list header needs of its element typecode, gathered once per type table: the type, the bytes
    /// one element takes, and the bytes the list's bound counts for each (the size, but at least 1). The
    /// header then needs no hop through the type.
    struct TypeEntry {
        const ZrbType* type;
        int32_t size;
        uint32_t extent;
    };
    /// The entry of `typecode`, read at `address` (named in the error when the typecode is bad).
    const TypeEntry& entryAt(int32_t typecode, int32_t address) const
    {
        if (static_cast<uint32_t>(typecode) >= typeCount_) [[unlikely]] {
            badTypecode(typecode, address);
        }
        return entries_[static_cast<uint32_t>(typecode)];
    }
    /// The kind a dynamic value of `typecode` reads as, read at `address`: a basic type as itself, any other
    /// type as a record. One byte per typecode, so that a value's tests need nothing of its type.
    FieldKind kindAt(int32_t typecode, int32_t address) const
    {
        if (static_cast<uint32_t>(typecode) >= typeCount_) [[unlikely]] {
            badTypecode(typecode, address);
        }
        return kinds_[static_cast<uint32_t>(typecode)];
    }
    /// The type of `typecode`, read at `address` (named in the error when the typecode is bad).
    const ZrbType& typeAt(int32_t typecode, int32_t address) const { return *entryAt(typecode, address).type; }
    /// The type whose typecode is readInt at `address`.
    const ZrbType& readTypecode(int32_t address) const { return typeAt(readInt(address), address); }

    virtual void writeInt(int32_t address, int32_t value) = 0;
    virtual void writeBool(int32_t address, bool value) = 0;
    /// Stores `value` as an IEEE single.
    virtual void writeFloat(int32_t address, double value) = 0;
    virtual void writeString(int32_t address, std::string_view value) = 0;
    virtual void writeTypecode(int32_t address, const ZrbType& type) = 0;
    /// The address of `size` new zeroed bytes.
    virtual int32_t allocate(int32_t size) = 0;

    /// Zero bytes a reading store keeps readable past its data: at least any compiled record's size, so a
    /// record that starts inside the data can be read whole at its compiled offsets with no check, its
    /// missing bytes reading as 0 (see ZrbRecordList's walk).
    static constexpr uint32_t walkPadding = 512;

    virtual bool isReader() const = 0;
    virtual bool isWriter() const = 0;
    /// isReader without the virtual call: true when lists and records are read where they lie.
    bool readsInPlace() const { return readsInPlace_; }

    /// True when [address, address + size) lies inside the store's bytes.
    bool contains(int64_t address, int64_t size) const
    {
        return address >= 0 && size >= 0 && address + size <= static_cast<int64_t>(size_);
    }
    /// Throws a ZrbError naming `what` unless the range lies inside the store's bytes.
    void checkRange(int64_t address, int64_t size, std::string_view what) const
    {
        if (!contains(address, size)) {
            outOfRange(address, size, what);
        }
    }
    /// As checkRange, with the name made by `describe()` only when the range is bad.
    template <class Describe>
    void checkRange(int64_t address, int64_t size,
                    Describe&& describe) const requires std::is_invocable_r_v<std::string, Describe>
    {
        if (!contains(address, size)) [[unlikely]] {
            describedOutOfRange(address, size, describe);
        }
    }
    /// Throws the ZrbError "Can't read zrb. " + message + "." naming this store's file.
    [[noreturn]] void fail(const std::string& message) const;
    /// The data file's name for messages (may be empty).
    const std::string& name() const { return name_; }
    /// Number of bytes held.
    uint32_t byteSize() const { return size_; }
    const uint8_t* bytes() const { return bytes_; }

protected:
    /// The bytes the reads serve; `size` is at most INT32_MAX, which the one-compare range checks rely on.
    void setBytes(const uint8_t* bytes, uint32_t size)
    {
        bytes_ = bytes;
        size_ = size;
        intEnd_ = size >= 4 ? size - 3 : 0;
    }
    /// The tables that readString and readTypecode index; the store keeps them alive.
    void setStrings(const std::string_view* strings, uint32_t count)
    {
        strings_ = strings;
        stringCount_ = count;
    }
    /// The types by typecode, gathered into the entries and kinds that typeAt, entryAt and kindAt index. The
    /// table ends before
    /// its first null entry, if any: then a typecode read is one compare with the count.
    void setTypes(const ZrbType* const* types, uint32_t count);
    uint8_t readByte(int32_t address) const { return static_cast<uint32_t>(address) < size_ ? bytes_[address] : 0; }
    std::string name_;
    /// Set once by a reading store's constructor (see readsInPlace).
    bool readsInPlace_ = false;

private:
    // Kept out of line so that the callers' fast paths carry none of the message building.
    template <class Describe>
    [[noreturn, gnu::noinline, gnu::cold]] void describedOutOfRange(int64_t address, int64_t size,
                                                                    Describe& describe) const
    {
        outOfRange(address, size, describe());
    }
    // Pure (reads only): the callers' fast paths need not reload the store's fields after it.
    [[gnu::pure]] int32_t readIntSlow(int32_t address) const;
    [[noreturn]] void badString(int32_t index, int32_t address) const;
    [[noreturn]] void badTypecode(int32_t typecode, int32_t address) const;
    [[noreturn]] void outOfRange(int64_t address, int64_t size, std::string_view what) const;

    const uint8_t* bytes_ = nullptr;
    uint32_t size_ = 0;
    /// One past the last address at which a whole 4-byte value lies (0 when none does).
    uint32_t intEnd_ = 0;
    const std::string_view* strings_ = nullptr;
    uint32_t stringCount_ = 0;
    const TypeEntry* entries_ = nullptr;
    const FieldKind* kinds_ = nullptr;
    uint32_t typeCount_ = 0;
    std::vector<TypeEntry> entryTable_;
    std::vector<FieldKind> kindTable_;
};

} // namespace kestrum
