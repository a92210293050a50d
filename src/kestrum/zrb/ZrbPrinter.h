// Prints a game-data file as readable text through its reader: the header, then the root value with every
// record, list, string and dynamic value reached from it, each field by name as the type table gives it.
// A record or list reached a second time is printed once and then referred to by address; nesting
// and the number of values printed are limited, so a malformed file cannot make the walk run away.
// Faults throw the reader's ZrbError.
// Lifetime: a short-lived helper over a reader and a stream that outlive it.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace kestrum {

class ComposedType;
class ZrbReader;
class ZrbType;

class ZrbPrinter {
public:
    /// Deepest nesting of records and lists that is printed before the file is rejected.
    static constexpr int maxDepth = 64;

    ZrbPrinter(ZrbReader& reader, std::ostream& out);

    /// Prints the header fields and the root value.
    void printFile();

private:
    void printDynamic(int32_t address, int depth);
    void printValue(int32_t address, const ZrbType& type, int depth);
    void printRecord(int32_t address, const ComposedType& type, int depth);
    void printFields(int32_t address, const ComposedType& type, int depth);
    void printList(int32_t address, int depth);
    void indent(int depth);
    void enter(int depth);
    void count();

    ZrbReader& reader_;
    std::ostream& out_;
    std::set<std::pair<int32_t, const ZrbType*>> seenRecords_;
    std::set<int32_t> seenLists_;
    int64_t budget_;
};

} // namespace kestrum
