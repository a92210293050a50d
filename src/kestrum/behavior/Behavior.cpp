#include "kestrum/behavior/Behavior.h"

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <optional>
#include <typeinfo>

namespace kestrum {

namespace {

constexpr const char* kSceneScriptClass = "com.kestrum.behavior.SceneScript";
constexpr const char* kGamePackage = "scripts.";

} // namespace

Behavior::Behavior() = default;

Behavior::Behavior(rt::Object* parent, Engine* engine, int32_t ID, std::string name, std::string classname,
                   bool enabled, bool drawable, rt::MapPtr attributes, std::string type, bool isEvent)
    : parent(parent ? parent->handle() : rt::ObjectHandle()), engine(engine), enabled(enabled), drawable(drawable),
      isEvent(isEvent), ID(ID), name(std::move(name)), type(std::move(type)), classname(std::move(classname)),
      attributes(attributes ? std::move(attributes) : std::make_shared<rt::DynamicStringMap>())
{
    if (engine) {
        try {
            cls = resolveScriptClass(this->classname);
        } catch (const rt::TextError& e) {
            rt::trace("Could not load: " + this->classname);
            rt::trace(e.text());
            cls = nullptr;
        }
    }
}

Behavior::~Behavior() = default;

const rt::ClassInfo* Behavior::resolveScriptClass(const std::string& classname)
{
    const rt::ClassRegistry& registry = rt::ClassRegistry::instance();
    const rt::ClassInfo* info = registry.find(classname);
    const rt::ClassInfo* base = registry.findByType(typeid(Script));
    if (!info || !base || !info->isA(base)) {
        return nullptr;
    }
    if (classname.rfind(kGamePackage, 0) == 0 || classname == kSceneScriptClass) {
        return info;
    }
    return nullptr;
}

void Behavior::useEmptyScript()
{
    script = std::make_shared<SceneScript>();
}

void Behavior::initScript(bool skipInit)
{
    if (!cls) {
        rt::trace("Could not init Behavior: " + name + " with " + classname);
        useEmptyScript();
        return;
    }
    rt::Object* owner = parent.get();
    std::vector<rt::Dynamic> args;
    if (type == "actor") {
        if (owner && dynamic_cast<Engine*>(owner)) {
            rt::trace("Actor behavior " + name +
                      " failed to init because parent is scene.  Open and save the scene to resolve this error.");
            useEmptyScript();
            return;
        }
        args = {rt::Dynamic(0), rt::Dynamic(owner), rt::Dynamic(static_cast<rt::Object*>(engine.get()))};
    } else {
        // Exactly an actor: regions and terrain may carry scene behaviours.
        if (owner && typeid(*owner) == typeid(Actor)) {
            rt::trace("Scene behavior " + name +
                      " failed to init because parent is actor.  Open and save the actor to resolve this error.");
            useEmptyScript();
            return;
        }
        args = {rt::Dynamic(0), rt::Dynamic(static_cast<rt::Object*>(engine.get()))};
    }

    std::shared_ptr<rt::Object> made;
    try {
        made = rt::ClassRegistry::instance().createShared(cls->name(), args);
    } catch (const rt::TextError& e) {
        rt::trace("Could not init Behavior: " + name + " with " + classname);
        rt::trace(e.text());
        useEmptyScript();
        return;
    }
    std::shared_ptr<Script> created = std::dynamic_pointer_cast<Script>(made);
    if (!created) {
        rt::trace("Could not init Behavior: " + name + " with " + classname);
        useEmptyScript();
        return;
    }
    // The previous script, if any, lives on only while a call still holds it.
    script = std::move(created);
    script->wrapper = this;
    initAttributes();
    if (!skipInit) {
        runScriptInit(*this, false);
    }
}

namespace {

// The identifier an attribute's real value stands for: its text read as a decimal; none for null or a text that
// is no number (such a value names no object, not the object with ID 0).
std::optional<int32_t> referencedIdentifier(const rt::Dynamic& value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value.isNumber()) {
        return value.toInt();
    }
    return rt::Dynamic::parseInt(value.toString());
}

// Whether the field `name` of `script` is declared by its behaviour class (or a class between it and the script
// bases), not by Script, ActorScript or SceneScript themselves.
bool declaredByBehaviorClass(const Script& script, const std::string& name)
{
    const rt::ClassRegistry& registry = rt::ClassRegistry::instance();
    const rt::ClassInfo* cls = script.classInfo();
    const rt::FieldInfo* field = cls ? cls->findField(name) : nullptr;
    if (!field) {
        return true; // unknown: the write reports it as every unknown field
    }
    const rt::ClassInfo* bases[] = {registry.findByType(typeid(Script)), registry.findByType(typeid(ActorScript)),
                                    registry.findByType(typeid(SceneScript))};
    for (const rt::ClassInfo* base : bases) {
        if (base && base->findField(name) == field) {
            return false;
        }
    }
    return true;
}

} // namespace

rt::Dynamic Behavior::attributeValue(Attribute& attribute) const
{
    rt::Dynamic real = attribute.getRealValue();
    Engine* game = engine.get();
    const std::string& kind = attribute.type;
    if (kind == "actor") {
        // "thisactor" already is the owner.
        if (real.isObject()) {
            return real;
        }
        std::optional<int32_t> id = referencedIdentifier(real);
        return id && game ? rt::Dynamic(static_cast<rt::Object*>(game->getActor(*id))) : rt::Dynamic();
    }
    if (kind == "region") {
        std::optional<int32_t> id = referencedIdentifier(real);
        if (!id || !game) {
            return {};
        }
        // Regions are looked up by name: the engine's region table comes with simple collision and physics.
        rt::Dynamic lookup = rt::ClassRegistry::instance().readMember(*game, "getRegion");
        if (!lookup.isFunction()) {
            return {};
        }
        std::vector<rt::Dynamic> idArg{rt::Dynamic(*id)};
        return lookup(idArg);
    }
    if (kind == "actorgroup") {
        std::optional<int32_t> id = referencedIdentifier(real);
        return id && game ? rt::Dynamic(static_cast<rt::Object*>(game->getGroup(*id, nullptr))) : rt::Dynamic();
    }
    if (kind == "list") {
        if (real.isNull()) {
            return rt::Dynamic::list();
        }
        // A copy: no two scripts share an attribute's list.
        return rt::Dynamic::list(*real.asList());
    }
    if (kind == "map") {
        if (real.isNull()) {
            return rt::Dynamic::map();
        }
        auto copy = std::make_shared<rt::DynamicStringMap>();
        for (const auto& [key, value] : *real.asMap()) {
            copy->set(key, value);
        }
        return rt::Dynamic(copy);
    }
    return real;
}

void Behavior::initAttributes()
{
    if (!script || !attributes) {
        return;
    }
    std::shared_ptr<Script> target = script;
    const bool actorScript = dynamic_cast<ActorScript*>(target.get()) != nullptr;
    // A snapshot: a field's setter may reach back into the behaviour.
    std::vector<rt::Dynamic> entries;
    for (const auto& [key, entry] : *attributes) {
        entries.push_back(entry);
    }
    for (const rt::Dynamic& entry : entries) {
        auto* attribute = entry.as<Attribute>();
        if (!attribute || attribute->hidden) {
            continue;
        }
        // An actor script's `actor` already is its owner.
        if (attribute->type == "actor" && attribute->fieldName == "actor" && actorScript) {
            continue;
        }
        if (attribute->type == "joint") {
            continue;
        }
        try {
            std::string field = target->toInternalName(attribute->fieldName);
            // The data sets the behaviour's own attributes only: the script bases' bookkeeping (its behaviour,
            // name map, listener tables) is no attribute, whatever a data file names.
            if (!declaredByBehaviorClass(*target, field)) {
                throw rt::TextError("Invalid field:" + field);
            }
            rt::ClassRegistry::instance().setField(*target, field, attributeValue(*attribute));
        } catch (const rt::TextError& e) {
            rt::trace("Could not init attribute: " + attribute->fieldName + " - " + e.text());
        }
    }
}

} // namespace kestrum
