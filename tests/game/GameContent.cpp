#include "game/GameContent.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/TileLayer.h"

#include <cstdlib>

namespace tovrin::test {

std::filesystem::path compiledContentDir()
{
    const char* build = std::getenv("TOVRIN_BUILD_DIR");
    return build ? std::filesystem::path(build) / "bin" : std::filesystem::path();
}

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
