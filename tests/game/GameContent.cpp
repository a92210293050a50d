/*
 * Puts the static state shared by the engine, models, tile layers, collisions and input back to
 * its start, so that one test's leftovers do not reach the next.
 */
#include "game/GameContent.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/TileLayer.h"

namespace tovrin::test {

void resetGameStatics()
{
    using namespace kestrum;
    Engine::resetStatics();
    GameModel::resetStatics();
    Data::resetStatics();
    TileLayer::resetStatics();
    Collision::resetStatics();
    Input::resetStatics();
}

} // namespace tovrin::test
