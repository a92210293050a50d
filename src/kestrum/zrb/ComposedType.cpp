/*
 * Turns static record layouts into runtime types whose fields sit at consecutive positions. ofSpec
 * builds each type on first request, parent first, then keeps it for the rest of the process.
 * Building runs through inherit and createField, which share size_ as a running end position. The
 * finished type then serves field lookups and makes instances and lists.
 */
#include "kestrum/zrb/ComposedType.h"

#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbTypes.h"

#include <cassert>
#include <unordered_map>

namespace kestrum {

ComposedType& ComposedType::ofSpec(const RecordSpec& layout)
{
    // Keyed by the layout's address: layouts are inline constexpr objects, one per process.
    static std::unordered_map<const RecordSpec*, std::unique_ptr<ComposedType>> built;
    if (auto found = built.find(&layout); found != built.end()) {
        return *found->second;
    }
    // The parent is built before this type enters the map, as are nested records below, so a
    // layout must not reach itself through either path.
    const ComposedType* parent = layout.parent ? &ofSpec(*layout.parent) : nullptr;
    auto type = std::make_unique<ComposedType>(std::string(layout.name));
    // Must come before the first createField, since inherit overwrites size_.
    if (parent) {
        type->inherit(*parent);
    }
    for (const FieldSpec& field : layout.fields) {
        switch (field.kind) {
        case FieldKind::Boolean:
            type->createField(std::string(field.name), ZrbTypes::BOOLEAN);
            break;
        case FieldKind::Integer:
            type->createField(std::string(field.name), ZrbTypes::INTEGER);
            break;
        case FieldKind::Float:
            type->createField(std::string(field.name), ZrbTypes::FLOAT);
            break;
        case FieldKind::String:
            type->createField(std::string(field.name), ZrbTypes::STRING);
            break;
        case FieldKind::List:
            type->createField(std::string(field.name), ZrbTypes::LIST, std::string(field.element));
            break;
        case FieldKind::Dynamic:
            type->createField(std::string(field.name), ZrbTypes::DYNAMIC);
            break;
        case FieldKind::Record:
            type->createField(std::string(field.name), ofSpec(*field.record));
            break;
        }
    }
    assert(type->getSize() == recordSize(layout));
    // The map holds pointers, so returned references survive later rehashing.
    return *built.emplace(&layout, std::move(type)).first->second;
}

void ComposedType::inherit(const ComposedType& parent)
{
    parent_ = &parent;
    size_ = parent.getSize();
}

ZrbField& ComposedType::createField(std::string name, const ZrbType& type, std::string elementName)
{
    // The field gets size_ before it grows: after a parent of size 12, a field of size 4 gets 12
    // and the next gets 16.
    fields_.push_back(std::make_unique<ZrbField>(std::move(name), &type, size_, std::move(elementName)));
    size_ += type.getSize();
    return *fields_.back();
}

const ZrbField* ComposedType::findField(std::string_view name) const
{
    // Own fields come first, so a redeclared name hides the parent's.
    for (const ComposedType* type = this; type; type = type->parent_) {
        for (const auto& field : type->fields_) {
            if (field->name == name) {
                return field.get();
            }
        }
    }
    return nullptr;
}

std::shared_ptr<ZrbObject> ComposedType::createInstance(ZrbIO* io) const
{
    // Without an instantiator, the base class makes the object.
    if (!instantiator_) {
        return ZrbType::createInstance(io);
    }
    return instantiator_(io);
}

std::unique_ptr<ZrbList> ComposedType::createList(ZrbIO* io) const
{
    return std::make_unique<ZrbList>(io, this, createInstance(io));
}

} // namespace kestrum
