/*
 * Turns the parsed game record and the scene list into tables looked up by ID: groups and their
 * collisions, shapes, atlases, autotile formats, attributes and scenes. The first `get` takes the
 * game reader from Data, lets the constructor call the static read methods, then frees the reader,
 * so a rebuild needs a new Data instance. `loadScenes` is a separate step with a reader of its
 * own, which it uses up in the same way. The read methods walk their lists in order, fetching one
 * entry per step up to the list's length.
 */
#include "kestrum/models/GameModel.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/io/AttributeValues.h"
#include "kestrum/io/ShapeReader.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/io/zrb/scene/ZrbSceneHeader.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/zrb/ZrbReader.h"
#include "physics/common/RbMath.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum {

std::unique_ptr<GameModel> GameModel::instance;
std::vector<std::vector<bool>> GameModel::collisionMap;

GameModel& GameModel::get()
{
    if (!instance) {
        Data& data = Data::get();
        if (!data.gameZrb) {
            throw rt::TextError("GameModel - The game file was already read and released.");
        }
        rt::Dynamic root = data.gameZrb->getRoot();
        auto* game = root.as<ZrbGame>();
        if (!game) {
            throw rt::TextError("GameModel - The root of \"assets/data/game.zrb\" is no game record.");
        }
        // The constructor runs before `reset` takes the pointer, so a throw in it leaves
        // `instance` null and the reader unreleased.
        instance.reset(new GameModel(*game));
        // The model holds copies of everything it needs, so the game file's bytes can go.
        data.gameZrb.reset();
    }
    return *instance;
}

// Data has to be reset as well before the next `get`, which throws when Data's game reader is
// already released. The collision map is cleared separately because it is static and outlives the
// instance.
void GameModel::resetStatics()
{
    instance.reset();
    collisionMap.clear();
}

GameModel::GameModel(ZrbGame& root)
{
    shapes = readShapes(root);
    atlases = readAtlases(root);
    autotileFormats = readAutotileFormats(root);
    groups = readGroups(root);
    // The fixed groups must be in the list before the largest ID is taken below: with them it is
    // at least 3, so the table has at least 4 rows even for a file without groups.
    groups.push_back({REGION_ID, "Regions"});
    groups.push_back({PLAYER_ID, "Players"});
    groups.push_back({TERRAIN_ID, "Terrain"});
    groups.push_back({DOODAD_ID, "Doodads"});
    groups.push_back({ACTOR_ID, "Actors"});

    collisionGroups = readCollisionGroups(root);
    int32_t maxID = 0;
    for (const GroupDef& group : groups) {
        if (group.ID > MAX_GROUP_ID) {
            // The collision table is square in the largest ID: a stray huge ID would take all memory.
            throw rt::TextError("GameModel - Group " + group.name + " of \"assets/data/game.zrb\" has the ID " +
                                std::to_string(group.ID) + "; group IDs go up to " + std::to_string(MAX_GROUP_ID) +
                                ".");
        }
        // Negative IDs pass the check and never raise the maximum, which starts at 0. With file
        // groups 4 and 7 the maximum is 7 and the table is 8 by 8.
        maxID = std::max(maxID, group.ID);
    }
    std::vector<std::vector<bool>> table(static_cast<size_t>(maxID) + 1,
                                         std::vector<bool>(static_cast<size_t>(maxID) + 1, false));
    if (Engine::NO_PHYSICS) {
        // Without the physics world every group meets the regions through the mask test.
        for (const GroupDef& group : groups) {
            // These pairs end up in `groupsCollidesWith` only: REGION_ID is -2, so the range test
            // in the next loop keeps them out of the table.
            collisionGroups.push_back({group.ID, REGION_ID});
        }
    }
    for (const CollisionGroupDef& pair : collisionGroups) {
        int32_t g1 = pair.group1;
        int32_t g2 = pair.group2;
        // Both references stay valid, since inserting into a std::map moves no existing element,
        // even when the second lookup adds a group.
        auto& list1 = groupsCollidesWith[g1];
        auto& list2 = groupsCollidesWith[g2];
        if (g1 >= 0 && g1 <= maxID && g2 >= 0 && g2 <= maxID) {
            // Set both ways, so a lookup may name the two groups in either order: the pair 4 and 7
            // sets [4][7] and [7][4].
            table[g1][g2] = true;
            table[g2][g1] = true;
        }
        // The lists keep repeats: a pair of a group with itself adds its ID twice to the same
        // list.
        list1.push_back(g2);
        list2.push_back(g1);
    }
    collisionMap = std::move(table);
    gameAttributes = readGameAttributes(root);
}

rt::MapPtr GameModel::readGameAttributes(ZrbGame& root)
{
    return AttributeValues::readMap(&root.getGameAttributes());
}

void GameModel::loadScenes()
{
    Data& data = Data::get();
    if (!data.sceneListZrb) {
        throw rt::TextError("GameModel - The scene list was already read and released.");
    }
    rt::Dynamic root = data.sceneListZrb->getRoot();
    // An empty list of any kind (or none) is a game without scenes; anything else must hold scene headers.
    auto* any = root.as<ZrbListBase>();
    auto* list = root.as<ZrbList>();
    // `list` can be null when `empty` is true, so the type test and the loop below must check
    // `empty` before they touch it.
    const bool empty = root.isNull() || (any && any->length() == 0);
    if (!empty && (!list || list->getType() != &ZrbSceneHeader::recordType())) {
        throw rt::TextError("GameModel - The root of \"assets/data/scenes.zrb\" is no list of scene headers.");
    }
    std::map<int32_t, std::shared_ptr<Scene>> loaded;
    for (int32_t i = 0; !empty && i < list->length(); ++i) {
        auto& header = static_cast<ZrbSceneHeader&>(list->getNextObject());
        // Of two headers with the same ID the later one stays. The name is copied because the
        // reader is released below.
        loaded[header.getId()] = std::make_shared<Scene>(header.getId(), std::string(header.getName()));
    }
    scenes = std::move(loaded);
    scenesLoaded = true;
    data.sceneListZrb.reset();
}

// The pointer leads into the `atlases` map itself and holds as long as that entry stays there.
Atlas* GameModel::findAtlas(int32_t ID)
{
    auto it = atlases.find(ID);
    return it == atlases.end() ? nullptr : &it->second;
}

std::map<int32_t, std::shared_ptr<physics::RbPolygonShape>> GameModel::readShapes(ZrbGame& root)
{
    std::map<int32_t, std::shared_ptr<physics::RbPolygonShape>> result;
    auto& list = root.getShapes();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        std::vector<physics::RbVec2> vertices;
        for (const display::Point& p : ShapeReader::readPoints(record.getPoints())) {
            // Named shapes are drawn at a fixed 3.1 scale, whatever the physics scale.
            vertices.emplace_back(p.x * 3.1, p.y * 3.1);
        }
        // A polygon needs two points at least and no edge without length; a shape that has neither is damaged
        // data and is left out, as a sprite's is, rather than stopping the game.
        const size_t n = vertices.size();
        bool usable = n >= 2;
        for (size_t k = 0; usable && k < n; ++k) {
            // The modulo brings in the closing edge: with 4 points the last check runs from point
            // 3 to point 0, so a shape that repeats its first point at the end is skipped too.
            usable = (vertices[(k + 1) % n] - vertices[k]).lengthSquared() > physics::RbMath::MIN_VALUE;
        }
        if (!usable) {
            rt::trace("GameModel - Shape " + std::to_string(record.getId()) +
                      " has fewer than 2 points or a repeated point; skipped.");
            continue;
        }
        ShapeReader::EnsureCorrectVertexDirection(vertices);
        auto shape = std::make_shared<physics::RbPolygonShape>();
        shape->setAsArray(vertices, static_cast<int>(vertices.size()));
        result[record.getId()] = std::move(shape);
    }
    return result;
}

std::map<int32_t, Atlas> GameModel::readAtlases(ZrbGame& root)
{
    std::map<int32_t, Atlas> result;
    auto& list = root.getAtlases();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        std::vector<int32_t> members;
        auto& ints = record.getMembers();
        for (int32_t m = 0; m < ints.length(); ++m) {
            members.push_back(ints.readInt());
        }
        // A later record replaces an earlier one with the same ID. Unlike operator[], this needs
        // no default constructor of Atlas.
        result.insert_or_assign(record.getId(), Atlas(record.getId(), std::string(record.getName()),
                                                      record.getAllScenes(), std::move(members)));
    }
    return result;
}

std::map<int32_t, std::shared_ptr<AutotileFormat>> GameModel::readAutotileFormats(ZrbGame& root)
{
    std::map<int32_t, std::shared_ptr<AutotileFormat>> result;
    auto& list = root.getAutotileFormats();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        // Flags that name the same position in the corners list share one object, and so one variant.
        std::vector<CornersPtr> corners;
        auto& cornerList = record.getCorners();
        for (int32_t c = 0; c < cornerList.length(); ++c) {
            auto& rec = cornerList.getNextObject();
            auto point = [](ZrbPoint& p) { return display::Point(p.getX(), p.getY()); };
            corners.push_back(std::make_shared<Corners>(point(rec.getTopLeft()), point(rec.getTopRight()),
                                                        point(rec.getBottomLeft()), point(rec.getBottomRight())));
        }
        std::vector<CornersPtr> mapped;
        auto& flags = record.getFlags();
        for (int32_t f = 0; f < flags.length(); ++f) {
            int32_t index = flags.readInt();
            // One entry is kept per flag, so positions in `mapped` match those of the flags: with
            // 3 corners, the flags 0, 2, 0, 5 give the first, the third, the first again and null.
            mapped.push_back(index >= 0 && static_cast<size_t>(index) < corners.size()
                                 ? corners[static_cast<size_t>(index)]
                                 : nullptr);
        }
        result[record.getId()] = std::make_shared<AutotileFormat>(
            std::string(record.getName()), record.getId(), record.getAcross(), record.getDown(), mapped);
    }
    return result;
}

std::vector<GroupDef> GameModel::readGroups(ZrbGame& root)
{
    std::vector<GroupDef> result;
    auto& list = root.getGroups();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        result.push_back({record.getId(), std::string(record.getName())});
    }
    return result;
}

std::vector<CollisionGroupDef> GameModel::readCollisionGroups(ZrbGame& root)
{
    std::vector<CollisionGroupDef> result;
    auto& list = root.getCgroups();
    for (int32_t i = 0; i < list.length(); ++i) {
        auto& record = list.getNextObject();
        // The IDs are taken as they are; the constructor tests their range before it indexes the
        // table with them.
        result.push_back({record.getGroup1(), record.getGroup2()});
    }
    return result;
}

} // namespace kestrum
