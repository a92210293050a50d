/*
 * Walks the stored values depth first from the root and writes each as text. printValue chooses
 * the form by type and recurses through printDynamic, printRecord and printList, while printFields
 * walks the fields of both stored and inline records. The sets of seen records and lists, the
 * value budget and the depth limit are shared by the whole walk and never reset, so a second
 * printFile on the same printer would refer back to the first one's output.
 */
#include "kestrum/zrb/ZrbPrinter.h"

#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "platform/runtime/Dynamic.h"

#include <cstdio>

namespace kestrum {

namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Compares identity, not just the name: a different type object that shares a basic type's name is
// not basic.
bool isBasic(const ZrbType& type)
{
    return ZrbTypes::byName(type.getName()) == &type;
}

} // namespace

ZrbPrinter::ZrbPrinter(ZrbReader& reader, std::ostream& out)
    : reader_(reader), out_(out),
      // Each value of a well-formed file takes at least one byte of its own; the margin covers the shared
      // records and lists, which are printed once. Overlapping stored layouts could multiply past it.
      budget_(64 * static_cast<int64_t>(reader.byteSize()) + 4096)
{
}

void ZrbPrinter::count()
{
    // Containers count as well as their contents, so a list field of three integers costs four.
    // For 100 bytes of data the budget is 64 * 100 + 4096 = 10496 values, and the next one throws.
    if (--budget_ < 0) {
        reader_.fail("The file expands to more values than its size allows");
    }
}

void ZrbPrinter::printFile()
{
    const ZrbHeader& header = reader_.header();
    out_ << "version: " << header.getVersion() << "\n";
    out_ << "typeTableHash: " << header.getTypeTableHash() << "\n";
    out_ << "typeTablePointer: " << header.getTypeTablePointer() << " (" << reader_.getTypeTable().size()
         << " types)\n";
    out_ << "stringTablePointer: " << header.getStringTablePointer() << " (" << reader_.stringCount() << " strings)\n";
    out_ << "root: ";
    // The root is a dynamic value inside the header: typecode at 16, its value or address at 20.
    printDynamic(16, 0);
}

void ZrbPrinter::indent(int depth)
{
    for (int i = 0; i < depth; ++i) {
        out_ << "  ";
    }
}

void ZrbPrinter::enter(int depth)
{
    // Called before the contents are printed, so the recursion stops here: depth 64 passes, 65
    // throws.
    if (depth > maxDepth) {
        reader_.fail("Records and lists nest deeper than " + std::to_string(maxDepth) + " levels");
    }
}

void ZrbPrinter::printDynamic(int32_t address, int depth)
{
    const ZrbType& type = reader_.readTypecode(address);
    if (&type == &ZrbTypes::DYNAMIC) {
        // The same failure as decoding it for a view would give.
        (void)type.createInstance(&reader_);
    }
    // The slot after the typecode holds a basic value itself or a list's address, both of which
    // printValue reads. For other types it holds the record's address, followed below.
    if (&type == &ZrbTypes::LIST || isBasic(type)) {
        printValue(address + 4, type, depth);
        return;
    }
    auto* record = dynamic_cast<const ComposedType*>(&type);
    int32_t at = reader_.readInt(address + 4);
    reader_.checkRange(at, type.getSize(), [&] { return type.getName() + " record"; });
    out_ << type.getName() << " @" << at;
    // The type is part of the key because a record and the inline record at its start share an
    // address. The entry is made before the fields are printed, which ends a cycle of records at
    // its second visit.
    if (!record || !seenRecords_.emplace(at, &type).second) {
        out_ << (record ? " (printed above)\n" : "\n");
        return;
    }
    out_ << "\n";
    printFields(at, *record, depth + 1);
}

void ZrbPrinter::printValue(int32_t address, const ZrbType& type, int depth)
{
    count();
    if (&type == &ZrbTypes::BOOLEAN) {
        out_ << (reader_.readBool(address) ? "true" : "false") << "\n";
    } else if (&type == &ZrbTypes::INTEGER) {
        out_ << reader_.readInt(address) << "\n";
    } else if (&type == &ZrbTypes::FLOAT) {
        out_ << rt::Dynamic::formatFloat(reader_.readFloat(address)) << "\n";
    } else if (&type == &ZrbTypes::STRING) {
        out_ << quoted(reader_.readString(address)) << "\n";
    } else if (&type == &ZrbTypes::LIST) {
        printList(reader_.readInt(address), depth);
    } else if (&type == &ZrbTypes::DYNAMIC) {
        printDynamic(address, depth);
    } else if (auto* record = dynamic_cast<const ComposedType*>(&type)) {
        printRecord(address, *record, depth);
    } else {
        out_ << "(" << type.getName() << ")\n";
    }
}

void ZrbPrinter::printRecord(int32_t address, const ComposedType& type, int depth)
{
    out_ << type.getName() << "\n";
    printFields(address, type, depth + 1);
}

void ZrbPrinter::printFields(int32_t address, const ComposedType& type, int depth)
{
    enter(depth);
    // Ancestors go to the front, so inherited fields print first. Field offsets count from the
    // start of the whole record whichever type declares them: offset 12 in a record at 200 is read
    // at 212.
    std::vector<const ComposedType*> chain;
    for (const ComposedType* t = &type; t; t = t->getParent()) {
        chain.insert(chain.begin(), t);
    }
    for (const ComposedType* t : chain) {
        for (const auto& field : t->getFields()) {
            indent(depth);
            out_ << field->name << ": ";
            if (!field->type) {
                out_ << "(unknown type)\n";
                continue;
            }
            printValue(address + field->address, *field->type, depth);
        }
    }
}

void ZrbPrinter::printList(int32_t address, int depth)
{
    // Must come before the cursor: pointed at 0 it has no element type, and the dereference below
    // needs one.
    if (address == 0) {
        out_ << "none\n";
        return;
    }
    // The cursor makes the same checks as every list getter: header inside the data, count that fits.
    ZrbListBase cursor(&reader_, nullptr);
    cursor.setAddress(address);
    const ZrbType& element = *cursor.getType();
    out_ << "list of " << cursor.length() << " " << element.getName() << " @" << address;
    // Entered before the elements are printed, so a list that reaches itself stops here.
    if (!seenLists_.insert(address).second) {
        out_ << " (printed above)\n";
        return;
    }
    out_ << "\n";
    if (&element == &ZrbTypes::LIST && cursor.length() > 0) {
        (void)element.createInstance(&reader_);
    }
    enter(depth + 1);
    for (int32_t i = 0; i < cursor.length(); ++i) {
        indent(depth + 1);
        out_ << "[" << i << "] ";
        // The cursor stays on the first element and each address is computed from it: for a list
        // at 100 with 12-byte elements, element 2 is at 108 + 24 = 132.
        printValue(cursor.getElementAddress() + i * cursor.getElementSize(), element, depth + 1);
    }
}

} // namespace kestrum
