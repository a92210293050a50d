// Registration of the script interface's image, sound, maths, input and web families by name: each family's
// statics (and members) join the reflection of com.kestrum.behavior.Script in the order of the operation table.
// Each is defined beside its family's operations and called once by the behaviour classes' registration.
#pragma once

#include "kestrum/behavior/ByNameArgs.h"
#include "platform/runtime/ClassRegistry.h"

#include <string>

namespace kestrum {

class Script;

void registerScriptImageStatics(rt::ClassBuilder<Script>& b);
void registerScriptImagesOnScreenStatics(rt::ClassBuilder<Script>& b);
void registerScriptSoundStatics(rt::ClassBuilder<Script>& b);
/// Also the member tweenNumber.
void registerScriptMathStatics(rt::ClassBuilder<Script>& b);
void registerScriptInputStatics(rt::ClassBuilder<Script>& b);
void registerScriptWebStatics(rt::ClassBuilder<Script>& b);

} // namespace kestrum
