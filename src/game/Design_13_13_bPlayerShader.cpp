/*
 * Maps the name "Actor" to "actor" in the name map and adds no listeners.
 */
#include "game/Design_13_13_bPlayerShader.h"

namespace scripts {

Design_13_13_bPlayerShader::Design_13_13_bPlayerShader(int, kestrum::Actor* actor, kestrum::Engine*)
    : ActorScript(actor)
{
    nameMap->set("Actor", kestrum::rt::Dynamic("actor"));
}

} // namespace scripts
