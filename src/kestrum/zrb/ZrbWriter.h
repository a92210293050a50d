// The writing game-data store: lays out records, lists and strings byte for byte as ZrbReader reads them.
// The program never writes game data; the content compiler and the tests do.
// Lifetime: owns its growing buffer; views and cursors made on it must not outlive it.
//
// Two ways to write:
//  - Through the views, as the format's own writing side: make a view on the writer, `allocateNew()`,
//    call its setters and `createXxx(count)` list creators, and walk the new lists with their cursors.
//  - From JSON-like values (rt::Dynamic, e.g. from rt::parseJson), by field name:
//        ZrbWriter writer(Typedefs::get());
//        writer.setRoot(rt::parseJson(R"({"$type": "ZrbScene", "width": 640, "gravityY": 9.8,
//                                          "actorInstances": [{"aid": 1, "x": 32, "scaleX": 1, "scaleY": 1}],
//                                          "layers": [{"$type": "ZrbColorBackground", "color": 255}]})"));
//        writer.saveFile("assets/data/scene-0.zrb");
//    Record fields are given by name, inherited fields included; a missing field is written as 0, false,
//    the empty text, an empty list or null; an unknown name or a value of the wrong kind throws a TextError
//    naming the place ("ZrbScene.actorInstances[0].x: expected an integer, got \"a\"").
//    Field values by kind: booleans take true/false; integers take whole numbers; floats any number;
//    strings a text; a list field a JSON list of its element kind (records as objects of their fields,
//    stored inline), and a list of ZrbMapElement also an object (see maps below); an inline record an
//    object of its fields.
//    A dynamic value (a dynamic field, a dynamic list element, the root):
//        null, true/false, an integer, a float, a text  -> stored as itself (null as "no list");
//        [a, b, ...]                                   -> a list of dynamic values;
//        {"$type": "ZrbCircle", ...fields}             -> a record of that type, stored apart;
//        {"$list": "ZrbPoint", "items": [...]}         -> a list of that element type ("integer", a record);
//        any other object {"k": v, ...}                -> a list of ZrbMapElement records (key, value), the
//                                                         way maps are stored (game and map attributes).
//    Keys starting with "$" are reserved for these forms.
#pragma once

#include "kestrum/zrb/ZrbIO.h"
#include "platform/runtime/Dynamic.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrum {

class ComposedType;
class ZrbField;
class ZrbTypedefSet;

class ZrbWriter : public ZrbIO {
public:
    /// A new file of `typedefSet`'s schema: a header (version 1, the set's fingerprint) and a null root.
    explicit ZrbWriter(const ZrbTypedefSet& typedefSet);

    /// Writes a record of the type named `typeName` from an object of its fields; returns its address.
    int32_t writeRecord(std::string_view typeName, const rt::Dynamic& fields);
    int32_t writeRecord(const ComposedType& type, const rt::Dynamic& fields);
    /// Writes a list of `elementTypeName` elements ("integer", "dynamic", a record type); returns its address.
    int32_t writeList(std::string_view elementTypeName, const rt::Dynamic& items);
    /// Encodes a dynamic value at `address` (the forms in the header comment).
    void writeDynamicValue(int32_t address, const rt::Dynamic& value);
    /// Sets the file's root value (a dynamic value).
    void setRoot(const rt::Dynamic& value) { writeDynamicValue(16, value); }

    /// The file's bytes: everything written so far, then the stored type table (when asked for) and the
    /// string table, with the header pointing at them. The writer can go on and finish again.
    [[nodiscard]] std::vector<uint8_t> finish(bool withTypeTable = false);
    /// finish() saved to `path` whole or not at all (a temporary file renamed over it); throws a TextError.
    void saveFile(const std::string& path, bool withTypeTable = false);

    void writeInt(int32_t address, int32_t value) override;
    void writeBool(int32_t address, bool value) override;
    void writeFloat(int32_t address, double value) override;
    void writeString(int32_t address, std::string_view value) override;
    void writeTypecode(int32_t address, const ZrbType& type) override;
    int32_t allocate(int32_t size) override;
    bool isReader() const override { return false; }
    bool isWriter() const override { return true; }

private:
    /// Where a value goes, for messages: a chain of names and indices built on the stack.
    struct Place {
        const Place* parent;
        std::string_view name;
        int index = -1;
    };
    [[noreturn]] void reject(const Place& place, const std::string& message) const;

    int32_t writeRecordAt(const ComposedType& type, const rt::Dynamic& fields, const Place& place);
    void fillRecord(int32_t address, const ComposedType& type, const rt::Dynamic& fields, const Place& place);
    void writeField(int32_t address, const ZrbField& field, const rt::Dynamic* value, const Place& place);
    void writeValue(int32_t address, const ZrbType& type, const rt::Dynamic& value, const Place& place);
    int32_t writeListAt(std::string_view elementTypeName, const rt::Dynamic& items, const Place& place);
    void writeDynamicAt(int32_t address, const rt::Dynamic& value, const Place& place);
    int32_t intern(std::string_view text);
    void layOutTypeTable();
    void layOutStringTable();
    void syncBytes() { setBytes(buffer_.data(), static_cast<uint32_t>(buffer_.size())); }

    const ZrbTypedefSet& typedefSet_;
    std::vector<uint8_t> buffer_;
    std::deque<std::string> strings_;
    std::vector<std::string_view> stringViews_;
    std::unordered_map<std::string_view, int32_t> stringIndex_;
};

} // namespace kestrum
