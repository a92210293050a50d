#include "kestrum/io/AttributeValues.h"

#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/io/zrb/snippet/ZrbAttribute.h"
#include "kestrum/io/zrb/snippet/ZrbAttributeDef.h"
#include "kestrum/io/zrb/snippet/ZrbMapElement.h"
#include "kestrum/io/zrb/snippet/ZrbSnippet.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbList.h"
#include "platform/runtime/TextError.h"

#include <string>

namespace kestrum {

rt::MapPtr AttributeValues::readBehaviors(ZrbRecordList<ZrbSnippet>& list)
{
    auto result = std::make_shared<rt::DynamicStringMap>();
    for (int32_t i = 0; i < list.length(); ++i) {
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
    if (type == "list") {
        auto* list = stored.as<ZrbDynamicList>();
        return list ? rt::Dynamic(readList(list)) : rt::Dynamic();
    }
    if (type == "map") {
        auto* list = stored.as<ZrbList>();
        return list ? rt::Dynamic(readMap(list)) : rt::Dynamic();
    }
    return stored;
}

rt::ListPtr AttributeValues::readList(ZrbDynamicList* list)
{
    if (!list) {
        return nullptr;
    }
    auto result = std::make_shared<rt::DynamicList>();
    for (int32_t i = 0; i < list->length(); ++i) {
        result->push_back(list->readObject());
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
    if (depth >= maxMapDepth) {
        // A map whose element points back at it would otherwise recurse until the stack runs out.
        throw rt::TextError("AttributeValues - Maps nest deeper than " + std::to_string(maxMapDepth) +
                            " levels; the game data is damaged.");
    }
    auto result = std::make_shared<rt::DynamicStringMap>();
    for (int32_t i = 0; i < list->length(); ++i) {
        auto* element = dynamic_cast<ZrbMapElement*>(&list->getNextObject());
        if (!element) {
            // A list of other records is no map: what it holds has no keys to keep.
            return result;
        }
        std::string key(element->getKey());
        rt::Dynamic value = element->getValue();
        if (auto* values = value.as<ZrbDynamicList>()) {
            value = rt::Dynamic(readList(values));
        } else if (auto* nested = value.as<ZrbList>()) {
            value = rt::Dynamic(readMap(nested, depth + 1));
        }
        result->set(key, std::move(value));
    }
    return result;
}

} // namespace kestrum
