/*
 * Turns a behaviour definition into a Behavior template. readBehavior copies the definition's
 * texts and flags, then has readAttribute build an Attribute for each attribute record, with its
 * default value decoded by AttributeValues.
 */
#include "kestrum/io/BehaviorReader.h"

#include "kestrum/behavior/Behavior.h"
#include "kestrum/io/AttributeValues.h"
#include "kestrum/io/zrb/snippet/ZrbAttributeDef.h"
#include "kestrum/io/zrb/snippet/ZrbSnippetDef.h"

namespace kestrum {

std::shared_ptr<Behavior> BehaviorReader::readBehavior(ZrbSnippetDef& definition)
{
    int32_t id = definition.getId();
    std::string name(definition.getName());
    std::string classname(definition.getClassname());
    // Read before the loop because readAttribute needs it to settle whether an attribute is
    // hidden.
    bool isEvent = definition.getAttachedEvent();
    auto attributes = std::make_shared<rt::DynamicStringMap>();
    std::string type(definition.getType());
    auto& list = definition.getAttributes();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        attributes->set(std::to_string(record.getId()), rt::Dynamic::owned(readAttribute(record, isEvent)));
    }
    return std::make_shared<Behavior>(nullptr, nullptr, id, std::move(name), std::move(classname), true, true,
                                      std::move(attributes), std::move(type), isEvent);
}

std::shared_ptr<Attribute> BehaviorReader::readAttribute(const ZrbAttributeDef& definition, bool isEvent)
{
    bool hidden = isEvent || definition.getHidden();
    std::string type(definition.getType());
    // The value is decoded while `type` still holds its text; the next statement moves that string
    // into the Attribute.
    rt::Dynamic value = AttributeValues::readAttributeDef(type, definition);
    return std::make_shared<Attribute>(definition.getId(), std::string(definition.getName()),
                                       std::string(definition.getFullname()), std::move(value), std::move(type),
                                       nullptr, hidden);
}

} // namespace kestrum
