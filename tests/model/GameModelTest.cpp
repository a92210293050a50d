/*
 * Builds a GameModel from small game-data files and checks what becomes of groups, collision
 * pairs, attributes, shapes, atlases and scenes. A test either takes the fixture's files or hands
 * useGame its own texts, and GameModel::get() then reads them. Switches, replaced files and
 * patched bytes must therefore be in place before that call. Scenes come in a second step,
 * loadScenes. Damaged input must either be skipped with a log message or end in a TextError.
 */
#include "kestrum/models/GameModel.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Scene.h"
#include "model/ModelFixture.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbReader.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace kestrum;
using tovrin::test::GameFileTexts;
using tovrin::test::ModelTest;

namespace {

// Keeps order and duplicates, so the comparisons also fix where the file's groups end and the
// built-in ones begin.
std::vector<int32_t> idsOf(const std::vector<GroupDef>& groups)
{
    std::vector<int32_t> ids;
    for (const auto& g : groups) {
        ids.push_back(g.ID);
    }
    return ids;
}

} // namespace

TEST_F(ModelTest, GroupsPairsAndTheCollisionMap)
{
    GameModel& model = GameModel::get();
    // The file's groups 4, 7 and 2 come first and the five fixed ones follow. ID 2 stands twice,
    // because a fixed group is added even where the file already uses its ID.
    EXPECT_EQ(idsOf(model.groups), (std::vector<int32_t>{4, 7, 2, -2, 0, 1, 2, 3}));
    EXPECT_EQ(model.groups[3].name, "Regions");
    EXPECT_EQ(model.groups[7].name, "Actors");

    // The table is indexed by group ID, so it needs 7 + 1 rows.
    ASSERT_EQ(GameModel::collisionMap.size(), 8u); // largest group ID 7
    EXPECT_TRUE(GameModel::collisionMap[4][7]);
    EXPECT_TRUE(GameModel::collisionMap[7][4]);
    EXPECT_TRUE(GameModel::collisionMap[5][5]);
    EXPECT_FALSE(GameModel::collisionMap[4][4]);
    // A pair naming a group beyond the table is kept in the lists only.
    EXPECT_EQ(model.groupsCollidesWith[4], (std::vector<int32_t>{7, 12}));
    EXPECT_EQ(model.groupsCollidesWith[12], (std::vector<int32_t>{4}));
    // A pair is entered once for each side, so group 5 paired with itself appears twice in its own
    // list.
    EXPECT_EQ(model.groupsCollidesWith[5], (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(model.collisionGroups.size(), 3u);
}

TEST_F(ModelTest, SimplePhysicsLetsEveryGroupMeetTheRegions)
{
    // Has to be set before get(), which adds the region pairs while it builds the model.
    Engine::NO_PHYSICS = true;
    GameModel& model = GameModel::get();
    // Each group entry adds one pair to the file's three: with 8 groups that makes 11.
    EXPECT_EQ(model.collisionGroups.size(), 3u + model.groups.size());
    for (const GroupDef& group : model.groups) {
        const auto& list = model.groupsCollidesWith[group.ID];
        EXPECT_NE(std::find(list.begin(), list.end(), GameModel::REGION_ID), list.end()) << group.ID;
    }
    // The regions' own list holds every group, itself included; the table stays as the file's pairs make it.
    EXPECT_EQ(model.groupsCollidesWith[GameModel::REGION_ID].size(), model.groups.size() + 1);
    EXPECT_FALSE(GameModel::collisionMap[0][0]);
}

TEST_F(ModelTest, GameAttributesKeepIntAndFloatApart)
{
    const rt::MapPtr& attributes = GameModel::get().gameAttributes;
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->find("coins")->isInt());
    EXPECT_EQ(attributes->find("coins")->toInt(), 5);
    EXPECT_TRUE(attributes->find("speed")->isFloat());
    EXPECT_TRUE(attributes->find("whole")->isFloat());
    EXPECT_EQ(attributes->find("title")->toString(), "tovrin");
    EXPECT_EQ(attributes->find("flags")->toString(), "[1,a,true]");
    ASSERT_TRUE(attributes->find("nested")->isMap());
    EXPECT_EQ(attributes->find("nested")->asMap()->find("inner")->toInt(), 3);
}

TEST_F(ModelTest, AGameAttributeMapThatHoldsItselfIsReportedAsDamage)
{
    // Point the nested attribute's map back at the attribute list that holds it: a damaged file must not
    // recurse until the stack runs out.
    const auto path = root->dir / "assets/data/game.zrb";
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The -1 in inner means "nested" was not found; from and to will bound the bytes of its list
    // element.
    int32_t outer = -1, inner = -1, from = 0, to = 0;
    {
        // The reader serves only to learn addresses; the damage itself is done to the raw bytes
        // after it is gone.
        ZrbReader reader(Typedefs::get(), false, true);
        reader.readData(bytes, "game.zrb");
        rt::Dynamic game = reader.getRoot();
        auto& attributes = game.as<ZrbGame>()->getGameAttributes();
        outer = attributes.getAddress();
        for (int32_t i = 0; i < attributes.length(); ++i) {
            // getNextObject moves on by itself, so it is called once per pass and i merely counts.
            auto& element = attributes.getNextObject();
            if (element.getKey() == "nested") {
                rt::Dynamic value = element.getValue().toDynamic();
                ASSERT_TRUE(value.as<ZrbList>());
                inner = value.as<ZrbList>()->getAddress();
                from = element.getAddress();
                to = from + attributes.getElementSize();
            }
        }
    }
    ASSERT_GE(inner, 0);
    // The format stores its integers big-endian.
    auto word = [&](int32_t at) {
        uint32_t w = 0;
        for (int b = 0; b < 4; ++b) {
            w = (w << 8) | bytes[static_cast<size_t>(at + b)];
        }
        return static_cast<int32_t>(w);
    };
    bool patched = false;
    // Walks the element in steps of four bytes and replaces the word holding the inner map's
    // address; the bound keeps the last read inside the element.
    for (int32_t at = from; at + 4 <= to; at += 4) {
        if (word(at) == inner) {
            for (int b = 0; b < 4; ++b) {
                // The shifts 24, 16, 8 and 0 write the address back highest byte first, matching
                // word().
                bytes[static_cast<size_t>(at + b)] = static_cast<uint8_t>(static_cast<uint32_t>(outer) >> (24 - 8 * b));
            }
            patched = true;
        }
    }
    // Without a replaced word the file would still be intact and the test would prove nothing.
    ASSERT_TRUE(patched);
    {
        // The block closes the stream, so the bytes are on file before the model reads them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_THROW(GameModel::get(), rt::TextError);
}

TEST_F(ModelTest, NamedShapesNoPolygonCanTakeAreSkippedAndTheGameLoads)
{
    GameFileTexts t;
    // Shape 1 has no point, shape 2 a single one, and shape 3 repeats (10, 0); only shape 4 is a
    // usable triangle.
    t.game = R"({"$type": "ZrbGame", "shapes": [
        {"id": 1, "points": []},
        {"id": 2, "points": [{"x": 4, "y": 4}]},
        {"id": 3, "points": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 0}, {"x": 0, "y": 10}]},
        {"id": 4, "points": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 0, "y": 10}]}]})";
    useGame(&t);
    // Capturing starts before get(), since the skipped shapes are logged while the model is built.
    tovrin::test::LogCapture log;
    GameModel& model = GameModel::get();
    ASSERT_EQ(model.shapes.size(), 1u);
    EXPECT_EQ(model.shapes.at(4)->getVertexCount(), 3);
    for (const char* id : {"1", "2", "3"}) {
        EXPECT_TRUE(log.contains(std::string("GameModel - Shape ") + id +
                                 " has fewer than 2 points or a repeated point; skipped."))
            << id;
    }
}

TEST_F(ModelTest, ShapesAtlasesFormatsAndScenes)
{
    GameModel& model = GameModel::get();
    // Checked first because operator[] below would insert a null pointer for a missing shape,
    // which is then dereferenced.
    ASSERT_EQ(model.shapes.count(9), 1u);
    const auto& polygon = *model.shapes[9];
    ASSERT_EQ(polygon.getVertexCount(), 3);
    // (1, 2) becomes (3.1, 6.2); the clockwise list is reversed, so it comes last.
    EXPECT_DOUBLE_EQ(polygon.getVertices()[2].x, 3.1);
    EXPECT_DOUBLE_EQ(polygon.getVertices()[2].y, 6.2);

    EXPECT_TRUE(model.atlases.at(0).active);
    EXPECT_FALSE(model.atlases.at(3).active);
    EXPECT_EQ(model.atlases.at(3).members, (std::vector<int32_t>{20, 21, 99}));

    const auto& format = *model.autotileFormats.at(1);
    EXPECT_EQ(format.tilesAcross, 4);
    ASSERT_EQ(format.animCorners.size(), 3u);
    EXPECT_EQ(format.animCorners[0]->tl.x, 3);
    EXPECT_EQ(format.animCorners[1]->tl.x, 1);
    // A corner set that cannot be given keeps its slot as null, so the later indices do not shift.
    EXPECT_EQ(format.animCorners[2], nullptr);

    EXPECT_FALSE(model.scenesLoaded);
    model.loadScenes();
    ASSERT_EQ(model.scenes.size(), 2u);
    EXPECT_EQ(model.scenes.at(4)->name, "Shop");
    // Both readers the model read from are released.
    EXPECT_EQ(Data::get().gameZrb, nullptr);
    EXPECT_EQ(Data::get().sceneListZrb, nullptr);
    // With the readers released, a second load must throw rather than pass quietly.
    EXPECT_THROW(model.loadScenes(), rt::TextError);
}

TEST_F(ModelTest, AnEmptyGameHasTheFixedGroupsOnly)
{
    GameFileTexts empty;
    useGame(&empty);
    GameModel& model = GameModel::get();
    EXPECT_EQ(idsOf(model.groups), (std::vector<int32_t>{-2, 0, 1, 2, 3}));
    // The largest fixed ID is 3, hence four rows, and without pairs no cell is set.
    ASSERT_EQ(GameModel::collisionMap.size(), 4u);
    for (const auto& row : GameModel::collisionMap) {
        EXPECT_EQ(std::count(row.begin(), row.end(), true), 0);
    }
    EXPECT_TRUE(model.groupsCollidesWith.empty());
    model.loadScenes();
    EXPECT_TRUE(model.scenes.empty());
}

TEST_F(ModelTest, AGameFileOfTheWrongKindIsReported)
{
    GameFileTexts wrong;
    wrong.game = R"({"$type": "ZrbAtlas", "id": 1})";
    useGame(&wrong);
    EXPECT_THROW(
        {
            try {
                // The message is checked inside and the exception thrown on, so that EXPECT_THROW
                // still sees its type.
                GameModel::get();
            } catch (const rt::TextError& e) {
                EXPECT_NE(std::string(e.what()).find("is no game record"), std::string::npos);
                throw;
            }
        },
        rt::TextError);
    // A failed build must not leave a half-made model behind as the instance.
    EXPECT_FALSE(GameModel::exists());
}

TEST_F(ModelTest, HugeIdsInTheDataAreRefused)
{
    GameFileTexts t;
    // As the collision table has a row for each ID up to the largest, this single group would ask
    // for 1000001 rows.
    t.game = R"({"$type": "ZrbGame", "groups": [{"id": 1000000, "name": "Huge"}]})";
    useGame(&t);
    try {
        GameModel::get();
        ADD_FAILURE() << "a group ID past the limit was taken";
    } catch (const rt::TextError& e) {
        // The player is told which file holds the damage.
        EXPECT_NE(std::string(e.what()).find("Huge of \"assets/data/game.zrb\" has the ID 1000000"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(GameModel::exists());
}
