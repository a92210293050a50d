// The read-only game-data store: holds one whole file, checks its header against the schema registry, and
// serves the reads that views, cursors and dynamic values make, in place (nothing is copied or parsed
// beyond the string table and the type table). Every address, count, string index and typecode that the
// file supplies is checked: a bad one throws a ZrbError naming the file instead of reading outside it.
// Lifetime: must outlive every view and cursor made on it; the registry must outlive the reader.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/header/ZrbHeader.h"
#include "kestrum/zrb/reflect/SubstituteType.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kestrum {

class ZrbTypedefSet;

class ZrbReader : public ZrbIO {
public:
    /// A reader with no data yet. `readStoredTypeInformation`: typecodes refer to the file's own stored type
    /// table. `initStringList`: kept for callers; the string table is checked and indexed at load either way.
    ZrbReader(const ZrbTypedefSet& typedefSet, bool readStoredTypeInformation, bool initStringList);

    /// Null when `bytes` can be read, otherwise the last failing check's message ("Missing header",
    /// "Mismatched version -- " + version, "Mismatched typetable", "Missing required type information").
    /// Leaves the reader's data as it was.
    [[nodiscard]] std::optional<std::string> canRead(std::span<const uint8_t> bytes);
    /// canRead of the first 24 bytes of the file at `path` (read whole, as readFile reads it); throws a ZrbError
    /// when it cannot be read.
    [[nodiscard]] std::optional<std::string> canReadFile(const std::string& path);

    /// Takes the whole file (`name` is used in messages) and prepares the tables. Throws a ZrbError with
    /// "Can't read zrb. Wrong version.", "Can't read zrb. Wrong typedef info." or the fault found.
    /// The bytes are served from a buffer that goes on, zeroed, for at least ZrbIO::walkPadding bytes past
    /// their end and is never shorter than any the reader served before: a record that a walk over its list
    /// reads with no check lies inside it (missing bytes read as 0), whatever the walk's loop body gives the
    /// reader.
    void readData(std::vector<uint8_t> bytes, std::string name = {});
    /// Reads the file at `path` whole (never waiting on a FIFO nobody writes, at most 2 GiB) and prepares the
    /// tables as readData does; a file that cannot be read throws a ZrbError naming it and saying why.
    void readFile(const std::string& path);

    /// The file's root value (the header's dynamic `root`), decoded anew on each call.
    rt::Dynamic getRoot();
    /// The types by typecode: the registry's list, or the file's stored types.
    const std::vector<const ZrbType*>& getTypeTable() const { return typeTable_; }
    /// Moves the own field offsets of the compiled `type` to those of the stored type of the same name
    /// (fields the file does not store keep their offsets). Without stored type information does nothing.
    /// The change is process-wide: every view of that type reads at the new offsets.
    void reconfigureComposition(ComposedType& type) const;
    /// Number of entries in the string table.
    int32_t stringCount() const { return static_cast<int32_t>(stringTable_.size()); }
    const ZrbHeader& header() const { return header_; }

    void writeInt(int32_t address, int32_t value) override;
    void writeBool(int32_t address, bool value) override;
    void writeFloat(int32_t address, double value) override;
    void writeString(int32_t address, std::string_view value) override;
    void writeTypecode(int32_t address, const ZrbType& type) override;
    int32_t allocate(int32_t size) override;
    bool isReader() const override { return true; }
    bool isWriter() const override { return false; }

private:
    /// Serves the reads from the bytes held and prepares the tables (readData's checks).
    void load(std::string name);
    /// Points the store's reads at the bytes held: the file read by readFile, or those given to readData.
    void setHeldBytes() { setBytes(fileData_ ? fileData_.get() : data_.data(), heldSize_); }
    /// Serves `size` bytes just taken, in a buffer of `length`: makes it at least `readable_` long (zeros
    /// past the bytes, see readData) and raises `readable_` to cover these bytes and their padding.
    void keepReadable(uint32_t size, std::size_t length);
    void readStringTable();
    void readStoredTypes();

    const ZrbTypedefSet& typedefSet_;
    bool readStoredTypeInformation_;
    [[maybe_unused]] bool initStringList_;
    // The bytes held: those handed to readData, or the file's, which readFile reads into a buffer of its own.
    // Both go on past the bytes held (heldSize_), zeroed, to at least readable_.
    std::vector<uint8_t> data_;
    std::unique_ptr<uint8_t[]> fileData_;
    uint32_t heldSize_ = 0;
    /// The bytes every buffer served from now on holds: the longest bytes held so far and their padding.
    std::size_t readable_ = 0;
    std::vector<std::string_view> stringTable_;
    std::vector<const ZrbType*> typeTable_;
    std::vector<std::unique_ptr<SubstituteType>> substituteTypes_;
    std::unique_ptr<SubstituteType::TypeMap> subTypeMap_;
    ZrbHeader header_;
};

} // namespace kestrum
