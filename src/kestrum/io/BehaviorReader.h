// Reads a behaviour definition record into a behaviour template with its attribute definitions.
// Static operations; every call returns new objects.
#pragma once

#include <memory>

namespace kestrum {

class Attribute;
class Behavior;
class ZrbAttributeDef;
class ZrbSnippetDef;

class BehaviorReader {
public:
    /// A template (no parent, no engine) with attribute ID (decimal text) to Attribute.
    static std::shared_ptr<Behavior> readBehavior(ZrbSnippetDef& definition);
    /// One attribute definition with its default value; every attribute of an event behaviour is hidden.
    static std::shared_ptr<Attribute> readAttribute(const ZrbAttributeDef& definition, bool isEvent);
};

} // namespace kestrum
