// The script interface's tiles on a scene of 16-pixel tiles, with the rigid-body world and in simple physics:
// the cell queries and their not-found values, tiles placed and removed with their collision (a crate stands on
// a placed tile and falls once it is gone), no ghost collision left by a replaced tile, and the layer fades.
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/ActorScript.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/CollisionPoint.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "physics/dynamics/RbBody.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace kestrum;
using tovrin::test::LogCapture;

namespace {

constexpr int kSolid = 0;    // collision shape 0, metadata "rock"
constexpr int kPlain = 1;    // no collision, metadata "grass"
constexpr int kAnimated = 2; // two frames

void putInt(std::string& out, uint32_t v, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A tile file for the front layer (ID 1) of the 20 x 15 scene: tile `tile` of the tileset from cell `first`
// (row-major) for `count` cells, empty elsewhere.
std::string frontTiles(int first, int count, int tile)
{
    std::vector<std::array<int, 3>> runs; // tileset, tile, length
    if (first > 0) {
        runs.push_back({-1, 0, first});
    }
    runs.push_back({9, tile, count});
    std::string out;
    putInt(out, static_cast<uint32_t>(8 + 8 * runs.size()), 4);
    putInt(out, 1, 4);
    putInt(out, 0, 4);
    for (const auto& [tileset, id, length] : runs) {
        putInt(out, 0, 2);
        putInt(out, static_cast<uint32_t>(static_cast<int16_t>(tileset)), 2);
        putInt(out, static_cast<uint32_t>(id), 2);
        putInt(out, static_cast<uint32_t>(length), 2);
    }
    return out;
}

struct ScriptTiles : tovrin::test::ScriptWorld {
    Actor* dynamicTile(const std::string& key) const
    {
        auto it = engine->dynamicTiles.find(key);
        return it == engine->dynamicTiles.end() ? nullptr : it->second.as<Actor>();
    }

    /// Drops a crate with its bottom-left corner at column 2 above row `row`, lets it fall for `ms`, and returns
    /// its bottom edge in pixels.
    double dropOnto(Actor*& crateActor, int row, int ms)
    {
        if (!crateActor) {
            crateActor = Script::createActor(crate(), 32, row * 16 - 60, kFrontLayer);
        }
        step(ms / 10);
        return crateActor->getY() + 16;
    }
};

} // namespace

TEST_F(ScriptTiles, QueriesAnswerTheirNotFoundValues)
{
    start(false, 0, frontTiles(20 * 3 + 4, 1, kPlain));
    EXPECT_EQ(Script::getTileWidth(), 16);
    EXPECT_EQ(Script::getTileHeight(), 16);

    // The one tile: row 3, column 4.
    EXPECT_TRUE(Script::tileExistsAt(3, 4, front()));
    EXPECT_EQ(Script::getTileIDAt(3, 4, front()), kPlain);
    EXPECT_EQ(Script::getTileColIDAt(3, 4, front()), -1);
    EXPECT_EQ(Script::getTileDataAt(3, 4, front()), "grass");
    EXPECT_EQ(Script::getTilesetIDAt(3, 4, front()), kTileset);
    EXPECT_NE(Script::getTileAt(3, 4, front()), nullptr);
    EXPECT_FALSE(Script::tileCollisionAt(3, 4, front()));
    EXPECT_EQ(Script::getTileLayerAt(front()), front()->tiles);

    struct Where {
        int row, col;
        RegularLayer* layer;
    };
    for (const Where& w : {Where{3, 5, front()}, Where{3, 4, back()}, Where{3, 4, sky()}, Where{3, 4, nullptr},
                           Where{-1, 0, front()}, Where{15, 0, front()}, Where{0, 20, front()}}) {
        SCOPED_TRACE(std::to_string(w.row) + "," + std::to_string(w.col));
        EXPECT_FALSE(Script::tileExistsAt(w.row, w.col, w.layer));
        EXPECT_EQ(Script::getTileIDAt(w.row, w.col, w.layer), -1);
        EXPECT_EQ(Script::getTileColIDAt(w.row, w.col, w.layer), -1);
        EXPECT_EQ(Script::getTileDataAt(w.row, w.col, w.layer), "");
        EXPECT_EQ(Script::getTilesetIDAt(w.row, w.col, w.layer), -1);
        EXPECT_EQ(Script::getTileAt(w.row, w.col, w.layer), nullptr);
    }
    EXPECT_EQ(Script::getTileLayerAt(sky()), nullptr);

    EXPECT_EQ(Script::getTilePosition(0, 31.9), 1);
    EXPECT_EQ(Script::getTilePosition(0, -0.1), -1);
    EXPECT_EQ(Script::getTilePosition(1, 16), 1);

    LogCapture log;
    EXPECT_EQ(Script::getTilesetIDByName("ground"), kTileset);
    EXPECT_EQ(Script::getTilesetIDByName("hills"), -1) << "a background is no tileset";
    EXPECT_EQ(Script::getTilesetIDByName("nothing"), -1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptTiles, WithTheWorldAPlacedTileIsAStaticBodyUnderItsKey)
{
    start();
    Script::setTileAt(2, 3, front(), kTileset, kSolid);
    EXPECT_EQ(Script::getTileIDAt(2, 3, front()), kSolid);
    EXPECT_TRUE(Script::tileCollisionAt(2, 3, front()));
    EXPECT_TRUE(Script::tileCollisionAt(2, 3, nullptr)) << "null: any actor layer";
    EXPECT_TRUE(engine->tileUpdated);
    ASSERT_EQ(engine->dynamicTiles.size(), 1u);
    Actor* tile = dynamicTile("ID-48-32-1");
    ASSERT_NE(tile, nullptr) << "the key is made of the cell's pixel position and the layer's ID";
    EXPECT_EQ(tile->name(), "Terrain");
    EXPECT_FALSE(tile->visible());
    EXPECT_EQ(tile->ID, 100000000);
    EXPECT_EQ(tile->getGroupID(), 1);
    ASSERT_NE(tile->body, nullptr);
    EXPECT_EQ(tile->body->getType(), physics::RbBody::rb_staticBody);

    // Replaced by another colliding tile: the first body goes, one stays.
    const rt::ObjectHandle first = tile->handle();
    Script::setTileAt(2, 3, front(), kTileset, kSolid);
    step();
    EXPECT_FALSE(first) << "no ghost body is left in the world";
    ASSERT_EQ(engine->dynamicTiles.size(), 1u);
    const rt::ObjectHandle second = dynamicTile("ID-48-32-1")->handle();

    // A tile ID the tileset lacks empties the cell, and its collision goes with it.
    Script::setTileAt(2, 3, front(), kTileset, 99);
    step();
    EXPECT_FALSE(Script::tileExistsAt(2, 3, front()));
    EXPECT_FALSE(second);
    EXPECT_TRUE(engine->dynamicTiles.empty());

    // An unknown tileset is traced and leaves the cell as it was.
    Script::setTileAt(5, 5, front(), kTileset, kPlain);
    LogCapture log;
    Script::setTileAt(5, 5, front(), 42, kSolid);
    EXPECT_TRUE(log.contains("no tileset with ID 42"));
    EXPECT_EQ(Script::getTileIDAt(5, 5, front()), kPlain);

    Script::setTileAt(6, 6, front(), kTileset, kSolid);
    Script::removeTileAt(6, 6, front());
    step();
    EXPECT_FALSE(Script::tileExistsAt(6, 6, front()));
    EXPECT_TRUE(engine->dynamicTiles.empty());
    Script::removeTileAt(6, 6, front()); // an empty cell: nothing happens
}

TEST_F(ScriptTiles, WithTheWorldACrateStandsOnPlacedTilesAndFallsWhenTheyGo)
{
    start(false, 20);
    const int row = 10;
    for (int col = 1; col <= 4; ++col) {
        Script::setTileAt(row, col, front(), kTileset, kSolid);
    }
    Actor* crateActor = nullptr;
    const double resting = dropOnto(crateActor, row, 2000);
    EXPECT_NEAR(resting, row * 16, 2) << "the crate rests on the tiles' top edge";
    for (int col = 1; col <= 4; ++col) {
        Script::removeTileAt(row, col, front());
    }
    EXPECT_GT(dropOnto(crateActor, row, 1000), row * 16 + 16) << "with the tiles gone it falls through";
}

TEST_F(ScriptTiles, WithoutTheWorldAPlacedTileMarksItsGridCellSolid)
{
    start(true, 20);
    const int row = 10;
    for (int col = 1; col <= 4; ++col) {
        Script::setTileAt(row, col, front(), kTileset, kSolid);
    }
    ASSERT_NE(front()->tiles->grid, nullptr) << "a layer without tiles gets its grid when one is placed";
    EXPECT_TRUE(front()->tiles->grid->getTile(2, row));
    EXPECT_TRUE(Script::tileCollisionAt(row, 2, front()));
    EXPECT_TRUE(engine->dynamicTiles.empty()) << "no bodies without the world";

    Actor* crateActor = nullptr;
    EXPECT_NEAR(dropOnto(crateActor, row, 2000), row * 16, 1);

    // A plain tile over a solid one takes the solid cell away too.
    Script::setTileAt(row, 1, front(), kTileset, kPlain);
    EXPECT_FALSE(front()->tiles->grid->getTile(1, row));
    for (int col = 2; col <= 4; ++col) {
        Script::removeTileAt(row, col, front());
        EXPECT_FALSE(front()->tiles->grid->getTile(col, row));
    }
    EXPECT_GT(dropOnto(crateActor, row, 1000), row * 16 + 16);
}

TEST_F(ScriptTiles, AnimatedTilesAreSteppedOnce)
{
    start();
    const size_t before = engine->animatedTiles->size();
    Script::setTileAt(0, 0, back(), kTileset, kAnimated);
    Script::setTileAt(0, 1, back(), kTileset, kAnimated);
    EXPECT_EQ(engine->animatedTiles->size(), before + 1);
    EXPECT_EQ(engine->animatedTiles->back(), Script::getTileAt(0, 0, back()));
}

TEST_F(ScriptTiles, TheTileACollisionTouchedIsFoundByItsPoint)
{
    start();
    Script::setTileAt(1, 2, back(), kTileset, kSolid);
    auto record = Collision::get();
    record->otherCollidedWithTile = true;
    // On the left border of column 3 (x 48 pixels) with the normal pointing left: the cell on the left.
    CollisionPoint onBorder(4.8, 2.0, -0.1, 0);
    Tile* found = Script::getTileForCollision(record.get(), &onBorder);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, Script::getTileAt(1, 2, back()));
    EXPECT_EQ(Script::getTileDataForCollision(record.get(), &onBorder), "rock");

    // Seen from the tile's side the normal is turned round first.
    record->otherCollidedWithTile = false;
    record->thisCollidedWithTile = true;
    CollisionPoint mirrored(4.8, 2.0, 0.1, 0);
    EXPECT_EQ(Script::getTileForCollision(record.get(), &mirrored), found);
    EXPECT_EQ(Script::getTileForCollision(record.get(), &onBorder), nullptr) << "pointing right: column 3, empty";

    record->thisCollidedWithTile = false;
    EXPECT_EQ(Script::getTileForCollision(record.get(), &mirrored), nullptr) << "no tile in this collision";
    EXPECT_EQ(Script::getTileDataForCollision(record.get(), &mirrored), "");
    Collision::recycle(record);
}

TEST_F(ScriptTiles, ACollisionPointOutsideEveryCellFindsNoTile)
{
    start();
    Script::setTileAt(0, 0, back(), kTileset, kSolid);
    auto record = Collision::get();
    record->thisCollidedWithTile = true;
    const double inf = std::numeric_limits<double>::infinity();
    const CollisionPoint points[] = {
        {std::nan(""), 0, 0, 0}, {0, inf, 0, 0}, {-inf, 0, 0, 0}, {1e300, -1e300, 0, 0}, {3e8, 0.4, 0, 0},
    };
    for (const CollisionPoint& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << " " << point.y);
        CollisionPoint copy = point;
        EXPECT_EQ(Script::getTileForCollision(record.get(), &copy), nullptr);
        EXPECT_EQ(Script::getTileDataForCollision(record.get(), &copy), "");
    }
    // Inside the cell, a normal that is no usable number moves the point into no neighbour.
    for (double normal : {std::nan(""), inf, -inf, -1e300}) {
        CollisionPoint inside(0.8, 0.8, normal, normal);
        EXPECT_EQ(Script::getTileForCollision(record.get(), &inside), Script::getTileAt(0, 0, back())) << normal;
    }
    Collision::recycle(record);
}

TEST_F(ScriptTiles, LayersHideShowAndFadeKeepingTheirCollision)
{
    start();
    Script::setTileAt(4, 4, front(), kTileset, kSolid);
    Script::hideTileLayer(front());
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(front()), 0);
    EXPECT_TRUE(Script::tileCollisionAt(4, 4, front()));
    EXPECT_EQ(engine->dynamicTiles.size(), 1u);
    Script::showTileLayer(front());
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(front()), 100);

    // No easing: linear.
    Script::fadeTileLayerTo(front(), 0, 1.0);
    for (int i = 0; i < 5; ++i) {
        frame(100);
    }
    EXPECT_NEAR(front()->alpha(), 0.5, 0.02);
    for (int i = 0; i < 6; ++i) {
        frame(100);
    }
    EXPECT_DOUBLE_EQ(front()->alpha(), 0);

    // By name the easing is a function of the progress.
    rt::Dynamic square(rt::Function::make([](rt::Args a) { return rt::Dynamic(a[0].toFloat() * a[0].toFloat()); }));
    const std::vector<rt::Dynamic> args = {rt::Dynamic(static_cast<rt::Object*>(back())), rt::Dynamic(0),
                                           rt::Dynamic(1.0), square};
    rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", "fadeTileLayerTo", args);
    for (int i = 0; i < 5; ++i) {
        frame(100);
    }
    EXPECT_NEAR(back()->alpha(), 0.75, 0.02);
}

// A collision listener that takes away the very tile its actor stands on and puts it back, fills the cell the
// actor is in and empties cells twice, every contact, while the world (or the simple collision) steps: each
// cell ends with one tile and one collision, and the actor still stands on the row.
TEST_F(ScriptTiles, CollisionListenersChangeTheTileTheyTouchWhileTheWorldSteps)
{
    for (bool simplePhysics : {false, true}) {
        SCOPED_TRACE(simplePhysics ? "simple physics" : "the world");
        start(simplePhysics, 20);
        const int row = 10;
        for (int col = 0; col < 20; ++col) {
            Script::setTileAt(row, col, front(), kTileset, kSolid);
        }
        Actor* crateActor = Script::createActor(crate(), 32, row * 16 - 40, kFrontLayer);
        ASSERT_NE(crateActor, nullptr);
        auto script = std::make_shared<ActorScript>(crateActor);
        int contacts = 0;
        script->addCollisionListener(crateActor, script->listener([&](rt::Args a) {
            auto* record = a.empty() ? nullptr : a[0].as<Collision>();
            if (!record || (!record->thisCollidedWithTile && !record->otherCollidedWithTile)) {
                return rt::Dynamic();
            }
            ++contacts;
            const int col = Script::getTilePosition(0, crateActor->getX() + 8);
            Script::removeTileAt(row, col, front());
            Script::setTileAt(row, col, front(), kTileset, kSolid);
            Script::setTileAt(row, col, front(), kTileset, kSolid);
            Script::removeTileAt(row, col + 5, front());
            Script::removeTileAt(row, col + 5, front());
            Script::setTileAt(row - 3, col + 8, front(), kTileset, kSolid);
            return rt::Dynamic();
        }));
        step(200);
        EXPECT_GT(contacts, 0);
        const int col = Script::getTilePosition(0, crateActor->getX() + 8);
        EXPECT_EQ(Script::getTileIDAt(row, col, front()), kSolid);
        EXPECT_FALSE(Script::tileExistsAt(row, col + 5, front()));
        if (!simplePhysics) {
            EXPECT_NE(dynamicTile(Script::dynamicTileKey(col * 16, row * 16, kFrontLayer)), nullptr);
            EXPECT_EQ(dynamicTile(Script::dynamicTileKey((col + 5) * 16, row * 16, kFrontLayer)), nullptr);
        } else {
            EXPECT_TRUE(front()->tiles->grid->getTile(col, row));
            EXPECT_FALSE(front()->tiles->grid->getTile(col + 5, row));
        }
        EXPECT_NEAR(crateActor->getY() + 16, row * 16, 2) << "it stands on the row";
        script.reset();
        TearDown();
        SetUp();
    }
}
