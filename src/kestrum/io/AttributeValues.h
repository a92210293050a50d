// Reads stored attribute values into run-time values: behaviour instances of an owner, attribute values and
// defaults, and the lists and maps attributes and game attributes hold. Static operations; every call returns
// new maps and lists, with values copied out of the record views.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <string_view>

namespace kestrum {

class ZrbAttribute;
class ZrbAttributeDef;
class ZrbDynamicList;
class ZrbList;
class ZrbMapElement;
class ZrbSnippet;
template <class T> class ZrbRecordList;

class AttributeValues {
public:
    /// Behaviour ID (decimal text) to an owned BehaviorInstance, for the enabled snippets only.
    static rt::MapPtr readBehaviors(ZrbRecordList<ZrbSnippet>& list);
    /// Attribute ID (decimal text) to its value.
    static rt::MapPtr readBehaviorProperties(ZrbRecordList<ZrbAttribute>& list);
    /// The value of an attribute: "list" and "map" values become lists and maps, others pass unchanged.
    static rt::Dynamic readAttribute(std::string_view type, const ZrbAttribute& attribute);
    /// The same for the default value of an attribute definition.
    static rt::Dynamic readAttributeDef(std::string_view type, const ZrbAttributeDef& definition);
    /// The decoded values of a dynamic list, in order, nested lists and maps decoded too; null for no list.
    /// Throws a TextError for lists and maps nested deeper than `maxMapDepth`.
    static rt::ListPtr readList(ZrbDynamicList* list);
    /// A string map of map-element records, nested lists and maps decoded too; null for no list. Throws a
    /// TextError for lists and maps nested deeper than `maxMapDepth`.
    static rt::MapPtr readMap(ZrbList* list);

    /// How deep lists and maps may nest: a file whose values go deeper, or hold themselves, is damaged.
    static constexpr int maxMapDepth = 64;

private:
    static rt::Dynamic readTyped(std::string_view type, const rt::Dynamic& stored);
    static rt::ListPtr readList(ZrbDynamicList* list, int depth);
    static rt::MapPtr readMap(ZrbList* list, int depth);
    /// `stored` with nothing left that reads the game data, which may be released once its values are read: a
    /// list of dynamic values becomes a list, one of records a map, one of plain values a list of them; a record
    /// has no such form and is left out (null), traced.
    static rt::Dynamic copyOut(const rt::Dynamic& stored, int depth);
};

} // namespace kestrum
