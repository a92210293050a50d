/*
 * Decodes stored attribute values into run-time values that no longer depend on the record views.
 * Behaviours lead to their properties, and each property goes through readTyped, which picks the
 * list or map decoder by the declared type or lets copyOut judge by the stored one. From there
 * readList and readMap call copyOut for each element, and copyOut calls them back for nested
 * containers, so the three recurse together. The depth they pass along is what ends a structure
 * that contains itself.
 */
#include "kestrum/io/AttributeValues.h"

#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/io/zrb/snippet/ZrbAttribute.h"
#include "kestrum/io/zrb/snippet/ZrbAttributeDef.h"
#include "kestrum/io/zrb/snippet/ZrbMapElement.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/zrb/ZrbBoolList.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbFloatList.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbStringList.h"
#include "kestrum/zrb/ZrbType.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <string>

namespace kestrum {

rt::MapPtr AttributeValues::readBehaviors(ZrbRecordList<ZrbSnippet>& list)
{
    auto result = std::make_shared<rt::DynamicStringMap>();
    for (int32_t i = 0; i < list.length(); ++i) {
        // Fetching moves the list on to its next record, so it comes before the enabled check; a
        // disabled snippet is used up and skipped.
        auto& snippet = list.getNextObject();
        if (!snippet.getEnabled()) {
            continue;
        }
        int32_t id = snippet.getId();
        rt::MapPtr values = readBehaviorProperties(snippet.getProperties());
        result->set(std::to_string(id), rt::Dynamic::owned(std::make_shared<BehaviorInstance>(id, values)));
    }
    return result;
}

rt::MapPtr AttributeValues::readBehaviorProperties(ZrbRecordList<ZrbAttribute>& list)
{
    auto result = std::make_shared<rt::DynamicStringMap>();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& attribute = list.getNextObject();
        result->set(std::to_string(attribute.getId()), readAttribute(attribute.getType(), attribute));
    }
    return result;
}

rt::Dynamic AttributeValues::readAttribute(std::string_view type, const ZrbAttribute& attribute)
{
    return readTyped(type, attribute.getValue());
}

rt::Dynamic AttributeValues::readAttributeDef(std::string_view type, const ZrbAttributeDef& definition)
{
    return readTyped(type, definition.getDefaultValue());
}

rt::Dynamic AttributeValues::readTyped(std::string_view type, const rt::Dynamic& stored)
{
    // The declared type wins: if it says list but something else is stored, the result is null and
    // not the stored value. The same holds for map.
    if (type == "list") {
        auto* list = stored.as<ZrbDynamicList>();
        return list ? rt::Dynamic(readList(list)) : rt::Dynamic();
    }
    if (type == "map") {
        auto* list = stored.as<ZrbList>();
        return list ? rt::Dynamic(readMap(list)) : rt::Dynamic();
    }
    return copyOut(stored, 0);
}

namespace {

void checkDepth(int depth)
{
    // A list read directly starts at depth 0, so 64 nested levels have depths 0 to 63 and pass,
    // while the 65th arrives with 64 and throws.
    if (depth >= AttributeValues::maxMapDepth) {
        // A list or map whose element points back at it would otherwise recurse until the stack runs out.
        throw rt::TextError("AttributeValues - Lists and maps nest deeper than " +
                            std::to_string(AttributeValues::maxMapDepth) + " levels; the game data is damaged.");
    }
}

// Drains a list of plain values: `read` takes the next value from the cursor, and the loop calls
// it once per stored element. The callback hides the differently named read method of each list
// type.
template <class Cursor, class Read> rt::Dynamic valuesOf(Cursor& cursor, Read read)
{
    auto result = std::make_shared<rt::DynamicList>();
    for (int32_t i = 0; i < cursor.length(); ++i) {
        result->push_back(rt::Dynamic(read(cursor)));
    }
    return rt::Dynamic(result);
}

} // namespace

rt::Dynamic AttributeValues::copyOut(const rt::Dynamic& stored, int depth)
{
    // Only copyOut raises the depth, by one for each container entered; readList and readMap hand
    // theirs on unchanged.
    if (auto* values = stored.as<ZrbDynamicList>()) {
        return rt::Dynamic(readList(values, depth + 1));
    }
    if (auto* records = stored.as<ZrbList>()) {
        return rt::Dynamic(readMap(records, depth + 1));
    }
    if (auto* ints = stored.as<ZrbIntList>()) {
        return valuesOf(*ints, [](ZrbIntList& c) { return static_cast<int>(c.readInt()); });
    }
    if (auto* floats = stored.as<ZrbFloatList>()) {
        return valuesOf(*floats, [](ZrbFloatList& c) { return c.readFloat(); });
    }
    if (auto* bools = stored.as<ZrbBoolList>()) {
        return valuesOf(*bools, [](ZrbBoolList& c) { return c.readBool(); });
    }
    if (auto* strings = stored.as<ZrbStringList>()) {
        // The text is copied into a string of its own so that the value does not lean on the
        // record data.
        return valuesOf(*strings, [](ZrbStringList& c) { return std::string(c.readString()); });
    }
    if (auto* record = stored.as<ZrbObject>()) {
        rt::trace("AttributeValues - A " + record->getZrbType().getName() +
                  " record stands where a value is stored; left out.");
        return {};
    }
    return stored;
}

rt::ListPtr AttributeValues::readList(ZrbDynamicList* list)
{
    return readList(list, 0);
}

rt::ListPtr AttributeValues::readList(ZrbDynamicList* list, int depth)
{
    if (!list) {
        return nullptr;
    }
    checkDepth(depth);
    auto result = std::make_shared<rt::DynamicList>();
    for (int32_t i = 0; i < list->length(); ++i) {
        result->push_back(copyOut(list->readObject(), depth));
    }
    return result;
}

rt::MapPtr AttributeValues::readMap(ZrbList* list)
{
    return readMap(list, 0);
}

rt::MapPtr AttributeValues::readMap(ZrbList* list, int depth)
{
    if (!list) {
        return nullptr;
    }
    checkDepth(depth);
    auto result = std::make_shared<rt::DynamicStringMap>();
    for (int32_t i = 0; i < list->length(); ++i) {
        // Reading stops at the first record that is no map element, and the entries before it are
        // kept.
        auto* element = dynamic_cast<ZrbMapElement*>(&list->getNextObject());
        if (!element) {
            // A list of other records is no map: what it holds has no keys to keep.
            return result;
        }
        std::string key(element->getKey());
        result->set(key, copyOut(element->getValue(), depth));
    }
    return result;
}

} // namespace kestrum
