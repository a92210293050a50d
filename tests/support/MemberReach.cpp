#include "support/MemberReach.h"

namespace tovrin::test {

std::string memberReach(const kestrum::rt::ClassInfo& info, const std::string& name)
{
    if (const auto* field = info.findField(name)) {
        return field->set ? "field" : "read-only field";
    }
    if (info.findMethod(name)) {
        return "method";
    }
    if (const auto* member = info.findStatic(name)) {
        return member->isFunction() ? "static function" : (member->set ? "static" : "read-only static");
    }
    return "nothing";
}

} // namespace tovrin::test
