/*
 * Looks a name up as a field, then a method, then a static, and reports the first hit as an enum
 * value that can be printed as a word in failures.
 */
#include "support/MemberReach.h"

namespace tovrin::test {

Reach memberReach(const kestrum::rt::ClassInfo& info, const std::string& name)
{
    if (const auto* field = info.findField(name)) {
        // Without a setter the field counts as read-only; statics follow the same rule, once
        // functions are told apart.
        return field->set ? Reach::Field : Reach::ReadOnlyField;
    }
    if (info.findMethod(name)) {
        return Reach::Method;
    }
    if (const auto* member = info.findStatic(name)) {
        return member->isFunction() ? Reach::StaticFunction : (member->set ? Reach::Static : Reach::ReadOnlyStatic);
    }
    return Reach::None;
}

const char* reachWord(Reach reach)
{
    switch (reach) {
    case Reach::Field:
        return "field";
    case Reach::ReadOnlyField:
        return "read-only field";
    case Reach::Method:
        return "method";
    case Reach::StaticFunction:
        return "static function";
    case Reach::Static:
        return "static";
    case Reach::ReadOnlyStatic:
        return "read-only static";
    case Reach::None:
        break;
    }
    return "nothing";
}

} // namespace tovrin::test
