// One behaviour: name, script class, type and attributes, and, once attached to an owner and started, its
// running script. Without parent and engine it is a definition, as Data keeps it per behaviour ID.
// Lifetime: definitions are owned by Data's behaviour cache; an owner's behaviours by its BehaviorManager. A
// behaviour owns its attributes and its script; it refers to its owner and engine without owning them.
#pragma once

#include "kestrum/behavior/Attribute.h"
#include "platform/runtime/ClassRegistry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

class Engine;
class Script;

class Behavior : public rt::Object, public std::enable_shared_from_this<Behavior> {
public:
    /// An empty behaviour (reflective creation without arguments).
    Behavior();
    /// `attributes` maps attribute IDs (decimal text) to owned Attribute objects. With an engine the script class
    /// is resolved from `classname` (null when it names no script class); definitions (no engine) skip it.
    Behavior(rt::Object* parent, Engine* engine, int32_t ID, std::string name, std::string classname, bool enabled,
             bool drawable, rt::MapPtr attributes, std::string type, bool isEvent);
    ~Behavior() override;

    /// The script class of that name, when it is one a behaviour may be made of: a registered class deriving
    /// from `Script` that is one of the game's (package "scripts.") or the engine's scene script. Any other name,
    /// an engine class among them, gives null: class names come from data files.
    static const rt::ClassInfo* resolveScriptClass(const std::string& classname);

    /// Creates a new script (replacing the previous one), writes the attributes into it and, unless
    /// `skipInit`, runs its `init`. An unusable class or an owner of the wrong kind gives an empty scene script
    /// with a trace. A text thrown by `init` is traced and leaves `scriptInit` false; other errors propagate.
    void initScript(bool skipInit = false);
    /// Writes every attribute that is not hidden into the script, each guarded: a text thrown while one is
    /// written is traced and the next one follows.
    void initAttributes();

    /// The owner (an Actor or the Engine), or null.
    rt::Object* owner() const { return parent.get(); }

    rt::ObjectHandle parent;
    rt::Ref<Engine> engine;
    bool enabled = false;
    bool drawable = false;
    bool isEvent = false;
    int32_t ID = 0;
    std::string name;
    std::string type; ///< "actor" for an actor behaviour; anything else marks a scene behaviour.
    std::string classname;
    const rt::ClassInfo* cls = nullptr; ///< The script class, or null.
    std::shared_ptr<Script> script;
    rt::MapPtr attributes; ///< Attribute ID (decimal text) to an owned Attribute.

private:
    void useEmptyScript();
    rt::Dynamic attributeValue(Attribute& attribute) const;
};

using BehaviorPtr = std::shared_ptr<Behavior>;

} // namespace kestrum
