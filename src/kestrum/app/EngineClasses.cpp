#include "kestrum/app/EngineClasses.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/GraphicsClasses.h"
#include "kestrum/input/InputClasses.h"
#include "kestrum/models/actor/ActorClasses.h"
#include "kestrum/models/ModelClasses.h"
#include "kestrum/models/scene/SceneClasses.h"
#include "kestrum/utils/UtilsClasses.h"

namespace kestrum {

void registerAllEngineClasses()
{
    registerUtilsClasses();
    registerModelClasses();
    registerGraphicsClasses();
    registerSceneClasses();
    registerInputClasses();
    registerEngineClasses();
    registerActorClasses();
}

} // namespace kestrum
