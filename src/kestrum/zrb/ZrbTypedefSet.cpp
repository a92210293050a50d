/*
 * Numbers types by their place in one vector and derives two lookup maps from it, by type address
 * and by name. init fills the vector before the maps, because the codes come from its final order.
 */
#include "kestrum/zrb/ZrbTypedefSet.h"

#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/header/ZrbFieldInfo.h"
#include "kestrum/zrb/header/ZrbHeader.h"
#include "kestrum/zrb/header/ZrbTypeInfo.h"

namespace kestrum {

namespace {

template <class View> const ZrbType* headerType()
{
    ComposedType& type = ComposedType::ofSpec(View::layout);
    type.setInstantiator([](ZrbIO* io) { return std::make_shared<View>(io); });
    return &type;
}

} // namespace

const std::vector<const ZrbType*>& ZrbTypedefSet::basicTypes()
{
    static const std::vector<const ZrbType*> types = {
        &ZrbTypes::BOOLEAN,      &ZrbTypes::INTEGER,        &ZrbTypes::FLOAT,
        &ZrbTypes::STRING,       &ZrbTypes::LIST,           &ZrbTypes::DYNAMIC,
        headerType<ZrbHeader>(), headerType<ZrbTypeInfo>(), headerType<ZrbFieldInfo>(),
    };
    return types;
}

void ZrbTypedefSet::init()
{
    types_ = basicTypes();
    typecodes_.clear();
    byName_.clear();
    addTypes();
    for (std::size_t i = 0; i < types_.size(); ++i) {
        typecodes_.emplace(types_[i], static_cast<int32_t>(i));
        // emplace keeps the first entry, so of two types sharing a name findType returns the
        // earlier. The keys view the types' own strings, so the types must outlive any lookup.
        byName_.emplace(types_[i]->getName(), types_[i]);
    }
}

int32_t ZrbTypedefSet::getTypecode(const ZrbType& type) const
{
    auto found = typecodes_.find(&type);
    // 0 is also boolean's typecode, so it does not prove the type missing.
    return found == typecodes_.end() ? 0 : found->second;
}

const ZrbType* ZrbTypedefSet::getType(int32_t typecode) const
{
    // The cast turns -1 into 4294967295, so one compare rejects negative codes too.
    return static_cast<uint32_t>(typecode) < types_.size() ? types_[typecode] : nullptr;
}

const ZrbType* ZrbTypedefSet::findType(std::string_view name) const
{
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

} // namespace kestrum
