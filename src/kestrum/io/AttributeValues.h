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
    /// The decoded values of a dynamic list, in order; null for no list.
    static rt::ListPtr readList(ZrbDynamicList* list);
    /// A string map of map-element records, nested lists and maps decoded too; null for no list. Throws a
    /// TextError for maps nested deeper than `maxMapDepth`.
    static rt::MapPtr readMap(ZrbList* list);

    /// How deep maps may nest: a file whose maps go deeper, or hold themselves, is damaged.
    static constexpr int maxMapDepth = 64;

private:
    static rt::Dynamic readTyped(std::string_view type, const rt::Dynamic& stored);
    static rt::MapPtr readMap(ZrbList* list, int depth);
};

} // namespace kestrum
