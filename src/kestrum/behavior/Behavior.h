// One behaviour: name, script class, type and attributes. Without parent and engine it is a template, as
// Data keeps it per behaviour ID. Lifetime: templates are owned by Data's behaviour cache.
#pragma once

#include "kestrum/behavior/Attribute.h"
#include "platform/runtime/ClassRegistry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

class Engine;

class Behavior : public rt::Object {
public:
    /// `attributes` maps attribute IDs (decimal text) to owned Attribute objects. The script class is looked up
    /// by `classname` (null when no class of that name is registered).
    Behavior(rt::Object* parent, Engine* engine, int32_t ID, std::string name, std::string classname, bool enabled,
             bool drawable, rt::MapPtr attributes, std::string type, bool isEvent)
        : parent(parent), engine(engine), ID(ID), name(std::move(name)), classname(std::move(classname)),
          enabled(enabled), drawable(drawable), attributes(std::move(attributes)), type(std::move(type)),
          isEvent(isEvent), classInfo(rt::ClassRegistry::instance().find(this->classname))
    {
    }

    rt::Object* parent;
    Engine* engine;
    int32_t ID;
    std::string name;
    std::string classname;
    bool enabled;
    bool drawable;
    rt::MapPtr attributes;
    std::string type;
    bool isEvent;
    const rt::ClassInfo* classInfo; ///< The script class, or null.
};

using BehaviorPtr = std::shared_ptr<Behavior>;

} // namespace kestrum
