/*
 * Turns JSON-like values into the bytes of a game-data file, held in a growing buffer. Schema
 * types steer a recursive descent: records fill their fields, and lists and dynamic records are
 * allocated apart and referred to by address. Texts are interned, so the buffer holds only their
 * indices until finish appends the string table. Addresses are offsets, so they stay good when the
 * buffer moves; pointers into it do not. A Place chain follows the descent to name the spot in
 * errors.
 */
#include "kestrum/zrb/ZrbWriter.h"

#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbTypedefSet.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"

#include <cmath>
#include <cstdio>

namespace kestrum {

namespace {

// Strings are quoted whole, while the text of other values is cut after 40 characters, so that a
// large list or object can't swamp the message.
std::string describe(const rt::Dynamic& value)
{
    if (value.isString()) {
        return "\"" + value.asString() + "\"";
    }
    std::string text = value.toString();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

bool isReserved(const std::string& key)
{
    return !key.empty() && key[0] == '$';
}

// A map as the format stores it: a list of key and value records.
rt::Dynamic mapEntries(const rt::DynamicStringMap& map)
{
    auto entries = rt::Dynamic::list();
    for (const auto& [key, entry] : map) {
        auto element = rt::Dynamic::map();
        element.asMap()->set("key", key);
        element.asMap()->set("value", entry);
        entries.asList()->push_back(element);
    }
    return entries;
}

constexpr std::string_view mapElementType = "ZrbMapElement";

} // namespace

ZrbWriter::ZrbWriter(const ZrbTypedefSet& typedefSet) : typedefSet_(typedefSet)
{
    // The set is held by reference and must outlive the writer. Allocating the header first puts
    // it at address 0; its words at 8 and 12 stay 0 until finish.
    setTypes(typedefSet_.getTypes().data(), static_cast<uint32_t>(typedefSet_.getTypes().size()));
    allocate(ZrbTypes::headerSize);
    writeInt(0, 1);
    writeInt(4, typedefSet_.getHash());
    setRoot({});
}

// Collects the chain from the failing value up to its start, then prints it in reverse. For color
// inside the second of a root's layers the chain is color, 1, layers, root, and the text reads
// root.layers[1].color.
void ZrbWriter::reject(const Place& place, const std::string& message) const
{
    std::vector<const Place*> chain;
    for (const Place* p = &place; p; p = p->parent) {
        chain.push_back(p);
    }
    std::string where;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->index >= 0) {
            where += "[" + std::to_string((*it)->index) + "]";
        } else {
            where += (where.empty() ? "" : ".") + std::string((*it)->name);
        }
    }
    throw rt::TextError(where + ": " + message);
}

int32_t ZrbWriter::writeRecord(std::string_view typeName, const rt::Dynamic& fields)
{
    const auto* type = dynamic_cast<const ComposedType*>(typedefSet_.findType(typeName));
    Place place{nullptr, typeName};
    if (!type) {
        reject(place, "no record type of that name");
    }
    return writeRecordAt(*type, fields, place);
}

int32_t ZrbWriter::writeRecord(const ComposedType& type, const rt::Dynamic& fields)
{
    return writeRecordAt(type, fields, Place{nullptr, type.getName()});
}

int32_t ZrbWriter::writeList(std::string_view elementTypeName, const rt::Dynamic& items)
{
    return writeListAt(elementTypeName, items, Place{nullptr, "list"});
}

void ZrbWriter::writeDynamicValue(int32_t address, const rt::Dynamic& value)
{
    writeDynamicAt(address, value, Place{nullptr, address == 16 ? "root" : "value"});
}

int32_t ZrbWriter::writeRecordAt(const ComposedType& type, const rt::Dynamic& fields, const Place& place)
{
    int32_t address = allocate(type.getSize());
    fillRecord(address, type, fields, place);
    return address;
}

// Relies on fresh bytes zeroed by allocate, because absent numbers and booleans are not written at
// all. A null value counts as an object with no fields.
void ZrbWriter::fillRecord(int32_t address, const ComposedType& type, const rt::Dynamic& fields, const Place& place)
{
    if (!fields.isNull() && !fields.isMap()) {
        reject(place, "expected an object of " + type.getName() + " fields, got " + describe(fields));
    }
    const rt::DynamicStringMap* map = fields.isMap() ? fields.asMap().get() : nullptr;
    if (map) {
        // Checks the keys before any field of this record is written, so an unknown name is an
        // error and not a silently missing value. A $type must name this exact type: the space was
        // sized for it, and a derived record could be larger.
        for (const auto& [key, value] : *map) {
            if (key == "$type") {
                if (!value.isString() || value.asString() != type.getName()) {
                    reject(place, "\"$type\" " + describe(value) + " where a " + type.getName() + " is stored");
                }
            } else if (!isReserved(key) && !type.findField(key)) {
                reject(place, type.getName() + " has no field \"" + key + "\"");
            }
        }
    }
    // Parents first: the chain from the root type down, each type's own fields in storage order.
    std::vector<const ComposedType*> chain;
    for (const ComposedType* t = &type; t; t = t->getParent()) {
        chain.insert(chain.begin(), t);
    }
    for (const ComposedType* t : chain) {
        for (const auto& field : t->getFields()) {
            const rt::Dynamic* value = map ? map->find(field->name) : nullptr;
            writeField(address + field->address, *field, value, Place{&place, field->name});
        }
    }
}

// A null pointer means the field is absent, which differs from a null value: an integer field may
// be left out, but null given for it is rejected. A list field takes both as no list.
void ZrbWriter::writeField(int32_t address, const ZrbField& field, const rt::Dynamic* value, const Place& place)
{
    const ZrbType& type = *field.type;
    if (&type == &ZrbTypes::LIST) {
        if (!value || value->isNull()) {
            writeInt(address, 0);
        } else if (auto* cursor = value->as<ZrbListBase>()) {
            // Stores the cursor's address without copying, so the list must already lie in this
            // writer's buffer.
            writeInt(address, cursor->getAddress());
        } else if (value->isMap() && field.elementName == mapElementType) {
            writeInt(address, writeListAt(field.elementName, mapEntries(*value->asMap()), place));
        } else {
            writeInt(address, writeListAt(field.elementName, *value, place));
        }
        return;
    }
    if (!value) {
        // Absent fields: zero bytes, except that texts, dynamic values and inline records get their empty
        // forms (a zero string index would name whatever string comes first).
        if (&type == &ZrbTypes::STRING) {
            writeString(address, "");
        } else if (&type == &ZrbTypes::DYNAMIC) {
            writeDynamicAt(address, {}, place);
        } else if (auto* record = dynamic_cast<const ComposedType*>(&type)) {
            // The recursion gives texts and dynamic values nested in an absent inline record their
            // empty forms too.
            fillRecord(address, *record, {}, place);
        }
        return;
    }
    writeValue(address, type, *value, place);
}

void ZrbWriter::writeValue(int32_t address, const ZrbType& type, const rt::Dynamic& value, const Place& place)
{
    if (&type == &ZrbTypes::BOOLEAN) {
        if (!value.isBool()) {
            reject(place, "expected true or false, got " + describe(value));
        }
        writeBool(address, value.toBool());
    } else if (&type == &ZrbTypes::INTEGER) {
        double number = value.toFloat();
        // A float passes when it is whole and in range: 3.0 is stored as 3, while 3.5 is rejected.
        // NaN fails the comparison with its own floor and infinity fails the size limit, so the
        // cast below sees only values that fit.
        if (!value.isInt() && !(value.isFloat() && number == std::floor(number) && std::fabs(number) < 2147483648.0)) {
            reject(place, "expected an integer, got " + describe(value));
        }
        writeInt(address, value.isInt() ? value.toInt() : static_cast<int32_t>(number));
    } else if (&type == &ZrbTypes::FLOAT) {
        if (!value.isNumber()) {
            reject(place, "expected a number, got " + describe(value));
        }
        writeFloat(address, value.toFloat());
    } else if (&type == &ZrbTypes::STRING) {
        if (!value.isString()) {
            reject(place, "expected a text, got " + describe(value));
        }
        writeString(address, value.asString());
    } else if (&type == &ZrbTypes::DYNAMIC) {
        writeDynamicAt(address, value, place);
    } else if (&type == &ZrbTypes::LIST) {
        reject(place, "a list of lists can't be read back; wrap the inner lists in dynamic values");
    } else if (auto* record = dynamic_cast<const ComposedType*>(&type)) {
        fillRecord(address, *record, value, place);
    } else {
        reject(place, "can't store a value of type " + type.getName());
    }
}

int32_t ZrbWriter::writeListAt(std::string_view elementTypeName, const rt::Dynamic& items, const Place& place)
{
    const ZrbType* type = typedefSet_.findType(elementTypeName);
    if (!type) {
        reject(place, "unknown list element type \"" + std::string(elementTypeName) + "\"");
    }
    if (type == &ZrbTypes::LIST) {
        reject(place, "a list of lists can't be read back; wrap the inner lists in dynamic values");
    }
    if (!items.isList()) {
        reject(place, "expected a list of " + type->getName() + ", got " + describe(items));
    }
    const rt::DynamicList& list = *items.asList();
    int32_t count = static_cast<int32_t>(list.size());
    // A list is a count, one typecode and then the elements back to back: with 12-byte elements
    // the third starts at address + 32. The whole block is reserved first, since nested lists and
    // records allocate behind it.
    int32_t address = allocate(8 + count * type->getSize());
    writeInt(address, count);
    writeTypecode(address + 4, *type);
    for (int32_t i = 0; i < count; ++i) {
        writeValue(address + 8 + i * type->getSize(), *type, list[i], Place{&place, {}, i});
    }
    return address;
}

// Fills a slot of two words, typecode and payload. Lists and maps are built before the slot is
// written, so a rejected one leaves the old contents, such as the previous root, untouched.
void ZrbWriter::writeDynamicAt(int32_t address, const rt::Dynamic& value, const Place& place)
{
    if (value.isList()) {
        int32_t list = writeListAt("dynamic", value, place);
        writeTypecode(address, ZrbTypes::LIST);
        writeInt(address + 4, list);
        return;
    }
    if (!value.isMap()) {
        ZrbDynamicHelper::writeDynamic(*this, address, value);
        return;
    }
    const rt::DynamicStringMap& map = *value.asMap();
    if (const rt::Dynamic* typeName = map.find("$type")) {
        const auto* type = typeName->isString()
                               ? dynamic_cast<const ComposedType*>(typedefSet_.findType(typeName->asString()))
                               : nullptr;
        if (!type) {
            reject(place, "\"$type\" " + describe(*typeName) + " is no record type");
        }
        int32_t record = writeRecordAt(*type, value, place);
        writeTypecode(address, *type);
        writeInt(address + 4, record);
        return;
    }
    int32_t list = 0;
    if (const rt::Dynamic* element = map.find("$list")) {
        if (!element->isString()) {
            reject(place, "\"$list\" must name an element type, got " + describe(*element));
        }
        const rt::Dynamic* items = map.find("items");
        // Without items the list is empty, yet it still has an address, so it reads back as an
        // empty list and not as null.
        list = writeListAt(element->asString(), items ? *items : rt::Dynamic::list(), place);
    } else {
        list = writeListAt(mapElementType, mapEntries(map), place);
    }
    writeTypecode(address, ZrbTypes::LIST);
    writeInt(address + 4, list);
}

// Equal texts share one index, given in order of first use: writing a, b, a yields 0, 1, 0. The
// index map and the view array point into strings_, a deque, because growing it at the end leaves
// existing strings in place.
int32_t ZrbWriter::intern(std::string_view text)
{
    if (auto found = stringIndex_.find(text); found != stringIndex_.end()) {
        return found->second;
    }
    strings_.emplace_back(text);
    stringViews_.push_back(strings_.back());
    setStrings(stringViews_.data(), static_cast<uint32_t>(stringViews_.size()));
    auto index = static_cast<int32_t>(strings_.size() - 1);
    stringIndex_.emplace(strings_.back(), index);
    return index;
}

std::vector<uint8_t> ZrbWriter::finish(bool withTypeTable)
{
    std::size_t end = buffer_.size();
    if (withTypeTable) {
        // Must precede the string table: laying it out interns type and field names, which that
        // table has to include.
        layOutTypeTable();
    }
    layOutStringTable();
    // The copy keeps the tables and header pointers while the writer drops them. Interned strings
    // stay, so indices already in the buffer remain valid.
    std::vector<uint8_t> bytes = buffer_;
    // Back to the state before: the tables are laid out again by the next finish.
    buffer_.resize(end);
    syncBytes();
    writeInt(8, 0);
    writeInt(12, 0);
    return bytes;
}

// Lays out a count and one address per type, each leading to a 16-byte entry: name, parent name,
// field list address and size. A type without fields of its own keeps 0 as its list address. A
// field takes 12 bytes: name, type name and address within the record.
void ZrbWriter::layOutTypeTable()
{
    const auto& types = typedefSet_.getTypes();
    int32_t table = allocate(4 + 4 * static_cast<int32_t>(types.size()));
    writeInt(table, static_cast<int32_t>(types.size()));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const ZrbType& type = *types[i];
        int32_t info = allocate(16);
        writeInt(table + 4 + 4 * static_cast<int32_t>(i), info);
        auto* record = dynamic_cast<const ComposedType*>(&type);
        writeString(info, type.getName());
        writeString(info + 4, record && record->getParent() ? record->getParent()->getName() : "");
        writeInt(info + 12, type.getSize());
        if (record && !record->getFields().empty()) {
            const auto& fields = record->getFields();
            int32_t list = allocate(4 + 12 * static_cast<int32_t>(fields.size()));
            writeInt(info + 8, list);
            writeInt(list, static_cast<int32_t>(fields.size()));
            for (std::size_t j = 0; j < fields.size(); ++j) {
                int32_t at = list + 4 + 12 * static_cast<int32_t>(j);
                writeString(at, fields[j]->name);
                writeString(at + 4, fields[j]->type->getName());
                writeInt(at + 8, fields[j]->address);
            }
        }
    }
    writeInt(8, table);
}

// Goes in index order, since a stored index is a position in this table. A string is its length
// and then its bytes, with no terminator or padding: abc takes 7 bytes.
void ZrbWriter::layOutStringTable()
{
    int32_t count = static_cast<int32_t>(strings_.size());
    int32_t table = allocate(4 + 4 * count);
    writeInt(table, count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string& text = strings_[i];
        int32_t at = allocate(4 + static_cast<int32_t>(text.size()));
        writeInt(at, static_cast<int32_t>(text.size()));
        std::copy(text.begin(), text.end(), buffer_.begin() + at + 4);
        writeInt(table + 4 + 4 * i, at);
    }
    writeInt(12, table);
}

void ZrbWriter::saveFile(const std::string& path, bool withTypeTable)
{
    std::vector<uint8_t> bytes = finish(withTypeTable);
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!rt::writeFileAtomically(path, view)) {
        throw rt::TextError("Can't write " + path);
    }
}

// Stores the high byte first: 258 becomes 0, 0, 1, 2. Nothing grows here, so the four bytes must
// already be allocated.
void ZrbWriter::writeInt(int32_t address, int32_t value)
{
    checkRange(address, 4, "Write");
    auto bits = static_cast<uint32_t>(value);
    buffer_[address] = static_cast<uint8_t>(bits >> 24);
    buffer_[address + 1] = static_cast<uint8_t>(bits >> 16);
    buffer_[address + 2] = static_cast<uint8_t>(bits >> 8);
    buffer_[address + 3] = static_cast<uint8_t>(bits);
}

void ZrbWriter::writeBool(int32_t address, bool value)
{
    checkRange(address, 1, "Write");
    buffer_[address] = value ? 1 : 0;
}

void ZrbWriter::writeFloat(int32_t address, double value)
{
    auto single = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    writeInt(address, static_cast<int32_t>(bits));
}

void ZrbWriter::writeString(int32_t address, std::string_view value)
{
    writeInt(address, intern(value));
}

void ZrbWriter::writeTypecode(int32_t address, const ZrbType& type)
{
    int32_t typecode = typedefSet_.getTypecode(type);
    // Looking the code up again and comparing addresses catches a type object that belongs to
    // another set.
    if (typedefSet_.getType(typecode) != &type) {
        throw rt::TextError("The type " + type.getName() + " is not in the schema");
    }
    writeInt(address, typecode);
}

// Hands out zeroed bytes at the end of the buffer. The limit keeps addresses within int32_t, and a
// negative size is refused before the cast could make it huge. syncBytes must follow the resize,
// which may move the buffer.
int32_t ZrbWriter::allocate(int32_t size)
{
    if (size < 0 || buffer_.size() + static_cast<std::size_t>(size) > static_cast<std::size_t>(INT32_MAX)) {
        throw rt::TextError("Can't allocate " + std::to_string(size) + " bytes: a zrb file holds at most 2 GiB");
    }
    auto address = static_cast<int32_t>(buffer_.size());
    buffer_.resize(buffer_.size() + size, 0);
    syncBytes();
    return address;
}

} // namespace kestrum
