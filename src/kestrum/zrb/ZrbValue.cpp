/*
 * Does the slower work of a dynamic value: raising its errors, walking a record type's parents,
 * and making one list cursor or record view on demand, which objectDynamic then shares out.
 */
#include "kestrum/zrb/ZrbValue.h"

#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbObject.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

void ZrbValue::badRecord(const ZrbIO& io, const ZrbType& type, int32_t payload)
{
    // checkRange gets the first chance to raise its own range error; fail then ends the call, as
    // noreturn demands.
    io.checkRange(payload, type.getSize(), [&] { return type.getName() + " record"; });
    io.fail(type.getName() + " record at address " + std::to_string(payload) + " lies outside the data");
}

bool ZrbValue::derivesFrom(const ZrbType& stored, const ZrbType& type)
{
    auto* record = dynamic_cast<const ComposedType*>(&stored);
    for (const ComposedType* t = record ? record->getParent() : nullptr; t; t = t->getParent()) {
        if (t == &type) {
            return true;
        }
    }
    return false;
}

ZrbObject* ZrbValue::object() const
{
    if (!made_ && isObject()) {
        made_ = ZrbDynamicHelper::readObject(*io_, address_, zrbType());
    }
    return made_.get();
}

rt::Dynamic ZrbValue::objectDynamic() const
{
    if (!object()) {
        return {};
    }
    return rt::Dynamic::owned(made_);
}

void ZrbValue::invalidCast()
{
    throw rt::TextError("Invalid Cast");
}

} // namespace kestrum
