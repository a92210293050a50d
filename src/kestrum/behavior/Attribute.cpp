/*
 * Turns an attribute's stored value into the one its type name calls for. getRealValue is the
 * entry: it returns the kept result or runs convert, which passes plain types through, looks up
 * resources and scenes by identifier, and prepares lists, maps and actor references.
 * Behavior::attributeValue finishes the kinds that need a running engine.
 */
#include "kestrum/behavior/Attribute.h"

#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/scene/Scene.h"

#include <optional>

namespace kestrum {

Attribute::Attribute(int32_t ID, std::string fieldName, std::string fullName, rt::Dynamic value, std::string type,
                     rt::Object* parent, bool hidden)
    : ID(ID), fieldName(std::move(fieldName)), fullName(std::move(fullName)), type(std::move(type)),
      value(std::move(value)), parent(parent ? parent->handle() : rt::ObjectHandle()), hidden(hidden)
{
}

namespace {

// A stored identifier: numbers as they are (truncated), texts parsed as decimals; nothing else is one.
std::optional<int32_t> identifierOf(const rt::Dynamic& value)
{
    if (value.isNumber()) {
        return value.toInt();
    }
    if (value.isString()) {
        return rt::Dynamic::parseInt(value.asString());
    }
    return std::nullopt;
}

// An ID of -1 stands for no resource. The cast also gives null when the ID belongs to another
// kind, such as a font's ID in a "sound" attribute.
template <class T> rt::Dynamic resourceOfKind(const rt::Dynamic& value, const std::string& attribute)
{
    std::optional<int32_t> id = identifierOf(value);
    if (value.isNull() || !id || *id == -1) {
        return {};
    }
    ResourcePtr resource =
        Data::get().resourceFor(*id, [&attribute] { return "behaviour attribute \"" + attribute + "\""; });
    return rt::Dynamic(dynamic_cast<T*>(resource.get()));
}

bool isEmptyText(const rt::Dynamic& value)
{
    return value.isString() && value.asString().empty();
}

} // namespace

rt::Dynamic Attribute::convert() const
{
    static const char* const kAsStored[] = {"int",       "float",          "number",     "bool",    "boolean",
                                            "color",     "text",           "actorgroup", "control", "effect",
                                            "animation", "game-attribute", "joint",      "region"};
    // Names match exactly, including case, and the value is not checked against them: an "int"
    // stored as text stays text.
    for (const char* name : kAsStored) {
        if (type == name) {
            return value;
        }
    }
    if (type == "sound") {
        return resourceOfKind<Sound>(value, fieldName);
    }
    if (type == "actortype") {
        return resourceOfKind<ActorType>(value, fieldName);
    }
    if (type == "font") {
        return resourceOfKind<Font>(value, fieldName);
    }
    if (type == "scene") {
        // A missing scene ID reads as 0, as the scene lookup by number does.
        GameModel& model = GameModel::get();
        auto it = model.scenes.find(identifierOf(value).value_or(0));
        return it == model.scenes.end() ? rt::Dynamic() : rt::Dynamic(it->second.get());
    }
    if (type == "list") {
        // An empty text counts as no value and becomes a new empty list. getRealValue keeps that
        // list and hands it out again, so Behavior::attributeValue copies it for each script.
        return value.isNull() || isEmptyText(value) ? rt::Dynamic::list() : value;
    }
    if (type == "map") {
        return value.isNull() || isEmptyText(value) ? rt::Dynamic::map() : value;
    }
    if (type == "actor") {
        if (value.isNull()) {
            return {};
        }
        // The two outcomes differ in kind: the owner comes back as an object, any other actor as a
        // number that Behavior::attributeValue looks up in the engine.
        if (value.isString() && value.asString() == "thisactor") {
            return rt::Dynamic(parent.get());
        }
        std::optional<int32_t> id = rt::Dynamic::parseInt(value.toString());
        return id ? rt::Dynamic(*id) : rt::Dynamic();
    }
    return {};
}

rt::Dynamic Attribute::getRealValue()
{
    // Once a result is kept, later changes to `value`, `type` or `parent` have no effect until
    // realValue is null again.
    if (!realValue.isNull()) {
        return realValue;
    }
    // A null result is not kept: the next call works it out again (a resource may have been loaded since).
    realValue = convert();
    return realValue;
}

} // namespace kestrum
