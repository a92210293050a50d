#include "kestrum/zrb/ZrbValue.h"

#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbListBase.h"
#include "kestrum/zrb/ZrbObject.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

void ZrbValue::checkComposite() const
{
    if (type_ == &ZrbTypes::LIST) {
        // The header is checked as a cursor pointed at it would check it; the cursor waits for a caller.
        if (payload_ != 0) {
            (void)ZrbListBase::readHeader(*io_, payload_);
        }
        return;
    }
    io_->checkRange(payload_, type_->getSize(), [&] { return type_->getName() + " record"; });
}

ZrbObject* ZrbValue::object() const
{
    if (!made_ && isObject()) {
        made_ = ZrbDynamicHelper::readObject(*io_, address_, *type_);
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
