/*
 * Builds a record type from stored names, offsets and size, then links it to other types by name
 * in a separate step.
 */
#include "kestrum/zrb/reflect/SubstituteType.h"

namespace kestrum {

SubstituteType::SubstituteType(std::string name, std::string parentName,
                               std::vector<std::unique_ptr<SubstituteField>> fields, int32_t size)
    : ComposedType(std::move(name)), parentName_(std::move(parentName))
{
    size_ = size;
    for (auto& field : fields) {
        fields_.push_back(std::move(field));
    }
}

void SubstituteType::mapTypes(const TypeMap& map)
{
    // Names missing from the map give null, as does a parent that is no record type; a second call
    // overwrites earlier results.
    auto found = map.find(parentName_);
    parent_ = found == map.end() ? nullptr : dynamic_cast<const ComposedType*>(found->second);
    for (auto& field : fields_) {
        auto& stored = static_cast<SubstituteField&>(*field);
        auto type = map.find(stored.typeName);
        stored.type = type == map.end() ? nullptr : type->second;
    }
}

} // namespace kestrum
