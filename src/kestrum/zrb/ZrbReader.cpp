#include "kestrum/zrb/ZrbReader.h"

#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbTypedefSet.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/header/ZrbFieldInfo.h"
#include "kestrum/zrb/header/ZrbTypeInfo.h"
#include "platform/runtime/FileIO.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace kestrum {

ZrbReader::ZrbReader(const ZrbTypedefSet& typedefSet, bool readStoredTypeInformation, bool initStringList)
    : typedefSet_(typedefSet), readStoredTypeInformation_(readStoredTypeInformation), initStringList_(initStringList),
      header_(this)
{
    readsInPlace_ = true;
    header_.setAddress(0);
}

std::optional<std::string> ZrbReader::canRead(std::span<const uint8_t> bytes)
{
    std::optional<std::string> message;
    if (!bytes.data()) {
        return "Missing header";
    }
    if (bytes.size() < ZrbTypes::headerSize) {
        message = "Missing header";
    }
    // Only the header is read; the store's reads assume at most 2 GiB of data.
    setBytes(bytes.data(), static_cast<uint32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    if (header_.getVersion() != 1) {
        message = "Mismatched version -- " + std::to_string(header_.getVersion());
    }
    if (header_.getTypeTableHash() != typedefSet_.getHash()) {
        message = "Mismatched typetable";
    }
    if (readStoredTypeInformation_ && header_.getTypeTablePointer() == 0) {
        message = "Missing required type information";
    }
    setHeldBytes();
    return message;
}

std::optional<std::string> ZrbReader::canReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!rt::readFile(path, bytes, &error, INT32_MAX)) {
        throw ZrbError("Can't read zrb. " + error, path);
    }
    if (bytes.size() < ZrbTypes::headerSize) {
        throw ZrbError("Can't read zrb. The file is missing or shorter than its header.", path);
    }
    return canRead(std::span<const uint8_t>(bytes.data(), ZrbTypes::headerSize));
}

void ZrbReader::readFile(const std::string& path)
{
    // Through the whole-file read, which never waits on a FIFO that nobody writes and stops at what a data file
    // may hold.
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    std::string error;
    if (!rt::readFile(path, bytes, size, &error, INT32_MAX, walkPadding)) {
        throw ZrbError("Can't read zrb. " + error, path);
    }
    data_ = {};
    fileData_ = std::move(bytes);
    keepReadable(static_cast<uint32_t>(size), size + walkPadding);
    load(path);
}

void ZrbReader::readData(std::vector<uint8_t> bytes, std::string name)
{
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw ZrbError("Can't read zrb. The file is larger than 2 GiB.", name);
    }
    fileData_.reset();
    data_ = std::move(bytes);
    keepReadable(static_cast<uint32_t>(data_.size()), data_.size());
    load(std::move(name));
}

void ZrbReader::keepReadable(uint32_t size, std::size_t length)
{
    heldSize_ = size;
    readable_ = std::max<std::size_t>(readable_, std::size_t{size} + walkPadding);
    if (length >= readable_) {
        return;
    }
    if (fileData_) {
        auto longer = std::make_unique<uint8_t[]>(readable_);
        if (size > 0) {
            std::memcpy(longer.get(), fileData_.get(), size);
        }
        fileData_ = std::move(longer);
    } else {
        data_.resize(readable_);
    }
}

void ZrbReader::load(std::string name)
{
    // The tables are rebuilt from scratch: a failure leaves them empty rather than describing old data.
    stringTable_.clear();
    typeTable_.clear();
    setStrings(nullptr, 0);
    setTypes(nullptr, 0);
    substituteTypes_.clear();
    subTypeMap_.reset();
    name_ = std::move(name);
    setHeldBytes();

    if (header_.getVersion() != 1) {
        throw ZrbError("Can't read zrb. Wrong version.", name_);
    }
    if (header_.getTypeTableHash() != typedefSet_.getHash()) {
        throw ZrbError("Can't read zrb. Wrong typedef info.", name_);
    }
    readStringTable();
    if (readStoredTypeInformation_) {
        readStoredTypes();
    } else {
        typeTable_ = typedefSet_.getTypes();
    }
    setTypes(typeTable_.data(), static_cast<uint32_t>(typeTable_.size()));
}

void ZrbReader::readStringTable()
{
    // The string table is the last thing written: a file cut short before it has lost it, and its records
    // would read as zeros. A table past the end is refused; one exactly at the end is a file without strings.
    int32_t table = header_.getStringTablePointer();
    if (table < 0 || static_cast<uint32_t>(table) > byteSize()) {
        fail("The string table at address " + std::to_string(table) + " lies past the end of the data (" +
             std::to_string(byteSize()) + " bytes): the file is cut short");
    }
    int32_t count = readInt(table);
    if (count < 0) {
        fail("The string table has a negative count (" + std::to_string(count) + ")");
    }
    if (count > 0) {
        checkRange(static_cast<int64_t>(table) + 4, static_cast<int64_t>(count) * 4,
                   [&] { return "String table of " + std::to_string(count) + " entries"; });
    }
    // Every entry is checked here, so a bad one stops the load at once; afterwards a string read is an
    // index check and a lookup. Nothing is copied: the views point into the held bytes.
    stringTable_.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t address = readInt(table + 4 + 4 * i);
        checkRange(address, 4, [&] { return "String " + std::to_string(i); });
        int32_t length = readInt(address);
        if (length < 0) {
            fail("String " + std::to_string(i) + " has a negative length (" + std::to_string(length) + ")");
        }
        checkRange(static_cast<int64_t>(address) + 4, length, [&] { return "String " + std::to_string(i); });
        stringTable_[i] = std::string_view(reinterpret_cast<const char*>(bytes()) + address + 4, length);
    }
    setStrings(stringTable_.data(), static_cast<uint32_t>(stringTable_.size()));
}

void ZrbReader::readStoredTypes()
{
    int32_t table = header_.getTypeTablePointer();
    if (table == 0) {
        fail("Missing required type information");
    }
    checkRange(table, 4, "Type table");
    int32_t count = readInt(table);
    if (count < 0) {
        fail("The type table has a negative count (" + std::to_string(count) + ")");
    }
    checkRange(static_cast<int64_t>(table) + 4, static_cast<int64_t>(count) * 4,
               [&] { return "Type table of " + std::to_string(count) + " entries"; });
    subTypeMap_ = std::make_unique<SubstituteType::TypeMap>();
    typeTable_.assign(count, nullptr);
    ZrbTypeInfo info(this);
    // Field lists shared between types could multiply a small file into millions of fields: all the
    // stored fields together must fit in the data, as they do when each type has its own list.
    int64_t storedFields = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t address = readInt(table + 4 + 4 * i);
        checkRange(address, ZrbTypeInfo::recordType().getSize(), [&] { return "Type " + std::to_string(i); });
        info.setAddress(address);
        std::string typeName(info.getName());
        if (const ZrbType* basic = ZrbTypes::byName(typeName)) {
            typeTable_[i] = basic;
        } else {
            // A list of such records would be walked backwards, out of the extent its header was checked for.
            if (info.getSize() < 0) {
                fail("The stored type " + typeName + " has a negative size (" + std::to_string(info.getSize()) + ")");
            }
            std::vector<std::unique_ptr<SubstituteField>> fields;
            if (int32_t pointer = info.getFieldsPointer(); pointer != 0) {
                checkRange(pointer, 4, [&] { return "Field list of type " + typeName; });
                int32_t fieldCount = readInt(pointer);
                int32_t fieldSize = ZrbFieldInfo::recordType().getSize();
                if (fieldCount < 0) {
                    fail("The field list of type " + typeName + " has a negative count");
                }
                checkRange(static_cast<int64_t>(pointer) + 4, static_cast<int64_t>(fieldCount) * fieldSize,
                           [&] { return "Field list of type " + typeName; });
                storedFields += fieldCount;
                if (storedFields * fieldSize > static_cast<int64_t>(byteSize())) {
                    fail("The stored types hold more fields than the data can (type " + typeName + ")");
                }
                ZrbFieldInfo field(this);
                for (int32_t j = 0; j < fieldCount; ++j) {
                    field.setAddress(pointer + 4 + fieldSize * j);
                    fields.push_back(std::make_unique<SubstituteField>(
                        std::string(field.getName()), std::string(field.getType()), field.getFieldAddress()));
                }
            }
            substituteTypes_.push_back(std::make_unique<SubstituteType>(typeName, std::string(info.getParent()),
                                                                        std::move(fields), info.getSize()));
            typeTable_[i] = substituteTypes_.back().get();
        }
        (*subTypeMap_)[typeName] = typeTable_[i];
    }
    // Parents and field types may be stored after the types that name them: resolve once all are known.
    for (auto& type : substituteTypes_) {
        type->mapTypes(*subTypeMap_);
    }
    // A type named as its own ancestor would send every walk up the parent chain round in circles, and one
    // that holds itself inline would be infinitely large.
    for (auto& type : substituteTypes_) {
        std::size_t depth = 0;
        for (const ComposedType* t = type->getParent(); t; t = t->getParent()) {
            if (++depth > substituteTypes_.size()) {
                fail("The stored type " + type->getName() + " is its own ancestor");
            }
        }
    }
    std::unordered_map<const ComposedType*, int> state; // 1: being visited, 2: done
    std::function<void(const ComposedType&)> visit = [&](const ComposedType& type) {
        int& mark = state[&type];
        if (mark == 2) {
            return;
        }
        if (mark == 1) {
            fail("The stored type " + type.getName() + " contains itself");
        }
        mark = 1;
        for (const ComposedType* t = &type; t; t = t->getParent()) {
            for (const auto& field : t->getFields()) {
                if (auto* inner = dynamic_cast<const ComposedType*>(field->type)) {
                    visit(*inner);
                }
            }
        }
        state[&type] = 2;
    };
    for (auto& type : substituteTypes_) {
        visit(*type);
    }
}

rt::Dynamic ZrbReader::getRoot()
{
    return header_.getRoot();
}

void ZrbReader::reconfigureComposition(ComposedType& type) const
{
    if (!subTypeMap_) {
        return;
    }
    auto found = subTypeMap_->find(type.getName());
    auto* stored = found == subTypeMap_->end() ? nullptr : dynamic_cast<const ComposedType*>(found->second);
    if (!stored) {
        return;
    }
    for (const auto& field : type.getFields()) {
        for (const auto& storedField : stored->getFields()) {
            if (storedField->name == field->name) {
                if (field->address != storedField->address) {
                    ComposedType::markCompiledLayoutMoved();
                    field->address = storedField->address;
                }
                break;
            }
        }
    }
}

void ZrbReader::writeInt(int32_t, int32_t)
{
    throw rt::TextError("Can't write on an ZRB reader");
}

void ZrbReader::writeBool(int32_t, bool)
{
    throw rt::TextError("Can't write on an ZRB reader");
}

void ZrbReader::writeFloat(int32_t, double)
{
    throw rt::TextError("Can't write on an ZRB reader");
}

void ZrbReader::writeString(int32_t, std::string_view)
{
    throw rt::TextError("Can't write on an ZRB reader");
}

void ZrbReader::writeTypecode(int32_t, const ZrbType&)
{
    throw rt::TextError("Can't write on an ZRB reader");
}

int32_t ZrbReader::allocate(int32_t)
{
    throw rt::TextError("Can't allocate on an ZRB reader");
}

} // namespace kestrum
