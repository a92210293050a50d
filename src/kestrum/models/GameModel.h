// The game-wide definitions of the game file: groups, which groups collide, game attributes, collision shapes,
// atlases, autotile formats and the scene list (com.kestrum.models.GameModel).
// Lifetime: a process-wide singleton built on the first `get` from the game reader that Data opened (which it
// then releases); `resetStatics` drops it together with Data on a full game reload.
#pragma once

#include "kestrum/models/Atlas.h"
#include "kestrum/models/CollisionGroupDef.h"
#include "kestrum/models/GroupDef.h"
#include "platform/runtime/Dynamic.h"

#include <map>
#include <memory>
#include <vector>

namespace kestrum {

namespace physics {
class RbPolygonShape;
}
class AutotileFormat;
class Scene;
class ZrbGame;

class GameModel {
public:
    static constexpr int32_t INHERIT_ID = -1000;
    static constexpr int32_t REGION_ID = -2;
    static constexpr int32_t PLAYER_ID = 0;
    static constexpr int32_t TERRAIN_ID = 1;
    static constexpr int32_t DOODAD_ID = 2;
    static constexpr int32_t ACTOR_ID = 3;
    /// The largest group ID a game file may use.
    static constexpr int32_t MAX_GROUP_ID = 4095;

    /// The model, built on the first call (after Data::get). Throws a TextError when the game file's root is
    /// no game record or the game reader is gone; nothing is kept then.
    static GameModel& get();
    /// Drops the model and the collision map; the next `get` rebuilds both.
    static void resetStatics();
    /// Whether the model exists (without building it).
    static bool exists() { return instance != nullptr; }
    /// `collisionMap`[a][b]: group a collides with group b. Square, (largest group ID + 1) on a side.
    static std::vector<std::vector<bool>> collisionMap;

    /// The game attributes of a game record as a string map.
    static rt::MapPtr readGameAttributes(ZrbGame& root);

    /// Builds `scenes` from the scenes file and releases its reader. Throws a TextError when it is gone or its
    /// root is no list of scene headers.
    void loadScenes();

    /// The atlas with that ID, or null.
    Atlas* findAtlas(int32_t ID);

    std::vector<GroupDef> groups; ///< The file's groups, then the five fixed ones.
    std::map<int32_t, std::vector<int32_t>> groupsCollidesWith;
    std::vector<CollisionGroupDef> collisionGroups;
    rt::MapPtr gameAttributes; ///< Name to initial value.
    std::map<int32_t, std::shared_ptr<physics::RbPolygonShape>> shapes;
    std::map<int32_t, Atlas> atlases;
    bool scenesLoaded = false; ///< False until loadScenes ran.
    std::map<int32_t, std::shared_ptr<Scene>> scenes;
    std::map<int32_t, std::shared_ptr<AutotileFormat>> autotileFormats;

    static std::map<int32_t, std::shared_ptr<physics::RbPolygonShape>> readShapes(ZrbGame& root);
    static std::map<int32_t, Atlas> readAtlases(ZrbGame& root);
    static std::map<int32_t, std::shared_ptr<AutotileFormat>> readAutotileFormats(ZrbGame& root);
    static std::vector<GroupDef> readGroups(ZrbGame& root);
    static std::vector<CollisionGroupDef> readCollisionGroups(ZrbGame& root);

private:
    explicit GameModel(ZrbGame& root);
    static std::unique_ptr<GameModel> instance;
};

} // namespace kestrum
