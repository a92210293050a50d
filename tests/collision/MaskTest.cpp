// The mask shapes of simple collision: dispatch, box tests, mask lists, the grid and the pixel mask.
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/collision/CollisionInfo.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/collision/Hitbox.h"
#include "kestrum/models/collision/Masklist.h"
#include "kestrum/models/collision/Pixelmask.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>

namespace kestrum {
namespace {

using tovrin::test::LogCapture;

/// An actor that is only a collision box: (x, y) its top-left corner, w x h its size.
std::unique_ptr<Actor> boxActor(double x, double y, double w, double h, int32_t group = 3)
{
    auto a = std::make_unique<Actor>();
    a->colX = x;
    a->colY = y;
    a->cacheWidth = w;
    a->cacheHeight = h;
    a->groupID = group;
    return a;
}

/// Every group collides with every group below `size`.
void collideAll(size_t size = 8)
{
    GameModel::collisionMap.assign(size, std::vector<bool>(size, true));
}

class MaskTest : public ::testing::Test {
protected:
    void SetUp() override { collideAll(); }
    void TearDown() override { GameModel::collisionMap.clear(); }
};

TEST_F(MaskTest, EdgesThatOnlyTouchNeverCollide)
{
    // Actor b sits right of a at a gap of `gap` pixels (negative: overlapping).
    struct Case {
        double gap;
        bool hit;
    };
    for (const Case c : {Case{0, false}, Case{-1, true}, Case{1, false}, Case{-0.5, true}}) {
        auto a = boxActor(0, 0, 10, 10);
        auto b = boxActor(10 + c.gap, 0, 10, 10);
        Mask ma, mb;
        ma.assignTo(a.get());
        mb.assignTo(b.get());
        Hitbox ha(10, 10), hb(10, 10);
        ha.assignTo(a.get());
        hb.assignTo(b.get());
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        EXPECT_EQ(ma.collide(mb), c.hit);
        EXPECT_EQ(ha.collide(hb), c.hit);
        EXPECT_EQ(ha.collide(mb), c.hit);
        EXPECT_EQ(ma.collide(hb), c.hit);
    }
}

TEST_F(MaskTest, AMaskTestedAgainstAHitboxRunsTheHitboxTest)
{
    auto a = boxActor(0, 0, 20, 20);
    auto b = boxActor(15, 5, 20, 20);
    Mask plain;
    plain.assignTo(a.get());
    Hitbox box(4, 4, 2, 3); // scene box (17, 8, 4, 4)
    box.assignTo(b.get());

    ASSERT_TRUE(plain.collide(box));
    // The hitbox was the tester: the bounds are the box that was hit, on the hitbox.
    EXPECT_EQ(box.lastBounds, display::Rectangle(17, 8, 4, 4));
    EXPECT_EQ(box.lastCheckedMask, &box);
    EXPECT_EQ(plain.lastCheckedMask, nullptr);

    // A plain mask that hits records its own parent's box.
    Mask other;
    other.assignTo(b.get());
    ASSERT_TRUE(plain.collide(other));
    EXPECT_EQ(plain.lastBounds, display::Rectangle(0, 0, 20, 20));
}

TEST_F(MaskTest, AHitboxHittingAPlainMaskRecordsItsOwnBoxNotTheFarCorner)
{
    auto a = boxActor(100, 50, 30, 30);
    auto b = boxActor(120, 60, 40, 40);
    Hitbox box(10, 10, 25, 5); // scene box (125, 55, 10, 10)
    box.assignTo(a.get());
    Mask plain;
    plain.assignTo(b.get());

    ASSERT_TRUE(box.collide(plain));
    EXPECT_EQ(box.lastBounds, display::Rectangle(125, 55, 10, 10));
}

TEST_F(MaskTest, AMaskWithoutParentCannotBeTested)
{
    auto a = boxActor(0, 0, 10, 10);
    Mask attached, loose;
    attached.assignTo(a.get());
    for (auto [tester, other] : {std::pair{&loose, &attached}, std::pair{&attached, &loose}}) {
        try {
            tester->collide(*other);
            ADD_FAILURE() << "no error";
        } catch (const rt::TextError& e) {
            EXPECT_STREQ(e.text(), "Mask must be attached to a parent Entity");
        }
    }
}

TEST_F(MaskTest, AMaskKeptPastItsActorsLifeHasNoParent)
{
    auto a = boxActor(0, 0, 10, 10);
    auto gone = boxActor(0, 0, 10, 10);
    Mask other;
    other.assignTo(a.get());
    Hitbox box(4, 4);
    Masklist list({std::make_shared<Hitbox>(4, 4)}, gone.get());
    box.assignTo(gone.get());
    gone.reset();

    auto& registry = rt::ClassRegistry::instance();
    for (Mask* kept : {static_cast<Mask*>(&box), static_cast<Mask*>(&list), list.getMask(0)}) {
        EXPECT_TRUE(registry.getField(*kept, "parent").isNull()) << kept->toString();
        EXPECT_THROW(kept->collide(other), rt::TextError) << kept->toString();
        EXPECT_THROW(other.collide(*kept), rt::TextError) << kept->toString();
    }
    // Attached again, it tests as before.
    list.assignTo(a.get());
    EXPECT_TRUE(list.collide(other));
}

TEST_F(MaskTest, GridsNeverMeetGridsAndPixelMasksNeverCollide)
{
    auto a = boxActor(0, 0, 64, 64);
    auto b = boxActor(0, 0, 64, 64);
    Grid g1(64, 64, 16, 16), g2(64, 64, 16, 16);
    g1.setRect(0, 0, 4, 4);
    g2.setRect(0, 0, 4, 4);
    g1.assignTo(a.get());
    g2.assignTo(b.get());
    EXPECT_FALSE(g1.collide(g2));
    EXPECT_FALSE(g2.collide(g1));

    auto image = std::make_shared<display::BitmapData>(8, 8, true, 0xFFFFFFFF);
    Pixelmask pixels(image);
    pixels.assignTo(b.get());
    EXPECT_EQ(pixels.get_width(), 8);
    Hitbox box(64, 64);
    box.assignTo(a.get());
    Mask plain;
    plain.assignTo(a.get());
    EXPECT_FALSE(pixels.collide(box));
    EXPECT_FALSE(box.collide(pixels));
    EXPECT_FALSE(plain.collide(pixels));
    EXPECT_FALSE(pixels.collide(pixels));
    try {
        Pixelmask none(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid Pixelmask source image.");
    }
}

TEST_F(MaskTest, AMaskListSkipsMembersWhoseGroupDoesNotMeetTheOthers)
{
    GameModel::collisionMap.assign(8, std::vector<bool>(8, false));
    GameModel::collisionMap[5][3] = GameModel::collisionMap[3][5] = true;
    auto a = boxActor(0, 0, 20, 20, 4);
    auto b = boxActor(5, 5, 20, 20, 3);
    Masklist list({std::make_shared<Hitbox>(20, 20, 0, 0, true, 4), std::make_shared<Hitbox>(20, 20, 0, 0, true, 5)},
                  a.get());
    Hitbox target(20, 20, 0, 0, true, 3);
    target.assignTo(b.get());

    ASSERT_TRUE(list.collide(target));
    EXPECT_EQ(list.lastCheckedMask, list.getMask(1)); // the group-5 member; the group-4 one was skipped
    EXPECT_EQ(list.lastColID, 3);

    target.groupID = 6;
    EXPECT_FALSE(list.collide(target));
    // A region (group -2) or another list is tested whatever the table says; so is a group outside the table.
    target.groupID = GameModel::REGION_ID;
    EXPECT_TRUE(list.collide(target));
    target.groupID = 4000;
    EXPECT_FALSE(list.collide(target));
    // Two lists meet through their members' groups: the group-5 member meets the other list's group-3 member.
    Masklist others({std::make_shared<Hitbox>(20, 20, 0, 0, true, 3)}, b.get());
    EXPECT_TRUE(list.collide(others));
    EXPECT_EQ(others.lastColID, 5);
}

TEST_F(MaskTest, AMaskListHitCopiesTheHitIntoTheList)
{
    auto a = boxActor(0, 0, 20, 20);
    auto b = boxActor(30, 0, 20, 20);
    Masklist mover({std::make_shared<Hitbox>(8, 8, 12, 0)}, a.get());
    Masklist obstacle({std::make_shared<Hitbox>(4, 20, 0, 0), std::make_shared<Hitbox>(10, 10, -20, 0)}, b.get());

    ASSERT_TRUE(mover.collide(obstacle));
    // The obstacle's member that was hit (scene box (10, 0, 10, 10)) is what a mover snaps to.
    EXPECT_EQ(obstacle.lastBounds, display::Rectangle(10, 0, 10, 10));
    EXPECT_EQ(obstacle.lastCheckedMask, obstacle.getMask(1));
    EXPECT_EQ(mover.lastCheckedMask, mover.getMask(0));
}

TEST_F(MaskTest, AMaskListsBoxFollowsItsMembers)
{
    auto a = boxActor(0, 0, 20, 20);
    Masklist empty({}, a.get());
    EXPECT_EQ(empty.get_width(), 1); // the default box until the first update
    EXPECT_FALSE(empty.collide(empty));
    empty.update();
    EXPECT_EQ(empty.get_x(), 100000);
    EXPECT_EQ(empty.get_width(), -100000);
    EXPECT_EQ(empty.getMask(3), nullptr);
    empty.removeAt(2); // nothing to take out

    auto left = std::make_shared<Hitbox>(5, 5, 0, 0, false);
    auto right = std::make_shared<Hitbox>(5, 5, 20, 10, true);
    auto middle = std::make_shared<Hitbox>(5, 5, 10, 0, false);
    Masklist list({left, right, middle}, a.get());
    EXPECT_TRUE(list.solid);
    EXPECT_EQ(display::Rectangle(list.get_x(), list.get_y(), list.get_width(), list.get_height()),
              display::Rectangle(0, 0, 25, 15));

    // Taking a member out shrinks the box at once, and a list never stops being solid.
    list.remove(right.get());
    EXPECT_EQ(right->list, nullptr);
    EXPECT_EQ(right->parent, nullptr);
    EXPECT_EQ(list.get_count(), 2);
    EXPECT_EQ(display::Rectangle(list.get_x(), list.get_y(), list.get_width(), list.get_height()),
              display::Rectangle(0, 0, 15, 5));
    EXPECT_TRUE(list.solid);

    // A member's box change reaches the list.
    middle->set_width(30);
    EXPECT_EQ(list.get_width(), 40);

    list.removeAll();

    // removeAt walks the members from the last down, so the others are left in reverse order; the index is
    // taken modulo the count with its sign, and a negative one takes nothing out.
    struct Case {
        int32_t index;
        std::vector<int> left; // the members left, by their place in [m0, m1, m2]
    };
    for (const Case& c : {Case{1, {2, 0}}, Case{0, {2, 1}}, Case{2, {1, 0}}, Case{4, {2, 0}}, Case{-1, {2, 1, 0}}}) {
        const std::vector<MaskPtr> m = {std::make_shared<Hitbox>(5, 5, 0, 0), std::make_shared<Hitbox>(5, 5, 10, 0),
                                        std::make_shared<Hitbox>(5, 5, 40, 0)};
        Masklist three(m, a.get());
        three.removeAt(c.index);
        ASSERT_EQ(three.get_count(), static_cast<int32_t>(c.left.size())) << "removeAt(" << c.index << ")";
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(three.getMask(static_cast<int32_t>(i)), m[static_cast<size_t>(c.left[i])].get())
                << "removeAt(" << c.index << "), place " << i;
        }
        const double right = c.index % 3 == 2 ? 15 : 45;
        EXPECT_EQ(three.get_x() + three.get_width(), right)
            << "the box without the member, removeAt(" << c.index << ")";
        for (const MaskPtr& member : m) {
            const bool kept = std::find(c.left.begin(), c.left.end(), &member - m.data()) != c.left.end();
            EXPECT_EQ(member->list, kept ? &three : nullptr) << "removeAt(" << c.index << ")";
            EXPECT_EQ(member->parent.get(), a.get()) << "a removed member keeps its parent";
        }
        three.removeAll();
    }
}

TEST_F(MaskTest, AMaskListRefusesMembersItCannotHoldAndStaysUsable)
{
    auto a = boxActor(0, 0, 20, 20);
    auto b = boxActor(5, 5, 20, 20);
    Hitbox target(4, 4);
    target.assignTo(b.get());
    auto outer = std::make_shared<Masklist>(std::vector<MaskPtr>{std::make_shared<Hitbox>(8, 8)}, a.get());
    auto inner = std::make_shared<Masklist>(std::vector<MaskPtr>{std::make_shared<Hitbox>(6, 6, 4, 4)}, a.get());
    outer->add(inner);

    // A plain mask, the list itself, or a list that holds it (directly or further down) would make every
    // later update throw, or update and test without end.
    struct Case {
        Masklist& list;
        MaskPtr member;
        const char* error;
    };
    for (const Case& c : {Case{*outer, std::make_shared<Mask>(), "Invalid Cast"},
                          Case{*outer, outer, "A mask list cannot hold itself"},
                          Case{*inner, outer, "A mask list cannot hold itself"},
                          Case{*inner, inner, "A mask list cannot hold itself"}}) {
        const int32_t count = c.list.get_count();
        try {
            c.list.add(c.member);
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const rt::TextError& e) {
            EXPECT_STREQ(e.text(), c.error);
        }
        EXPECT_EQ(c.list.get_count(), count) << c.error;
    }
    EXPECT_EQ(inner->list, outer.get());
    EXPECT_EQ(outer->list, nullptr);

    // Both lists still update, grow and test.
    outer->add(std::make_shared<Hitbox>(2, 2, 30, 0));
    EXPECT_EQ(outer->get_width(), 32);
    EXPECT_TRUE(outer->collide(target));
    outer->removeAll();
    inner->removeAll();
}

TEST_F(MaskTest, AMaskListForgetsAHitByAMemberThatLeavesIt)
{
    auto a = boxActor(0, 0, 20, 20);
    auto b = boxActor(0, 0, 20, 20);
    Hitbox target(20, 20);
    target.assignTo(b.get());
    auto& registry = rt::ClassRegistry::instance();
    using Removal = void (*)(Masklist&);
    for (Removal removal : {Removal([](Masklist& l) { l.remove(l.getMask(1)); }),
                            Removal([](Masklist& l) { l.removeAt(1); }), Removal([](Masklist& l) { l.removeAll(); })}) {
        Masklist list({std::make_shared<Hitbox>(2, 2, 30, 30), std::make_shared<Hitbox>(4, 4)}, a.get());
        ASSERT_TRUE(list.collide(target));
        ASSERT_EQ(list.lastCheckedMask, list.getMask(1));
        removal(list); // the member that hit is freed with it
        EXPECT_EQ(list.lastCheckedMask, nullptr);
        EXPECT_TRUE(registry.getField(list, "lastCheckedMask").isNull());
    }
    // A hit by a member that stays is kept.
    Masklist list({std::make_shared<Hitbox>(2, 2, 30, 30), std::make_shared<Hitbox>(4, 4)}, a.get());
    ASSERT_TRUE(list.collide(target));
    list.removeAt(0);
    EXPECT_EQ(list.lastCheckedMask, list.getMask(0));
}

// Masks named by another mask or by a collision record are set by name too, and may go first: the old shape an
// actor let go, a mask a behaviour made and dropped. Such a name then reads as none, never as freed memory.
TEST_F(MaskTest, AMaskNamedByAnotherOrByARecordReadsAsNoneOnceItIsGone)
{
    auto& registry = rt::ClassRegistry::instance();
    auto a = boxActor(0, 0, 20, 20);
    auto shape = std::make_shared<Hitbox>(4, 4);
    a->set_shape(shape);
    auto info = std::make_shared<CollisionInfo>();
    {
        auto gone = std::make_shared<Hitbox>(2, 2, 6, 6);
        const rt::Dynamic named(static_cast<rt::Object*>(gone.get()));
        registry.setField(*shape, "lastCheckedMask", named);
        registry.setField(*info, "maskA", named);
        registry.setField(*info, "maskB", rt::Dynamic(static_cast<rt::Object*>(shape.get())));
        ASSERT_EQ(registry.getField(*shape, "lastCheckedMask").asObject(), gone.get());
        ASSERT_DOUBLE_EQ(a->adjustByWidth(false), 10 - 6) << "the named hit box places the actor";
    }
    EXPECT_TRUE(registry.getField(*shape, "lastCheckedMask").isNull());
    EXPECT_DOUBLE_EQ(a->adjustByWidth(false), 10) << "no hit box: the middle of the actor";
    EXPECT_DOUBLE_EQ(a->adjustByHeight(true), 10);
    EXPECT_TRUE(registry.getField(*info, "maskA").isNull());
    EXPECT_EQ(registry.getField(*info, "maskB").asObject(), shape.get());
    a->set_shape(nullptr);
}

TEST_F(MaskTest, AMaskListsBoxStandsAtTheIntegerLimitsForHugeMembers)
{
    auto a = boxActor(0, 0, 20, 20);
    auto wide = std::make_shared<Hitbox>(4, 4, -5, -5);
    Masklist list({wide}, a.get());
    wide->set_width(INT32_MAX);
    wide->set_height(INT32_MAX);
    EXPECT_EQ(list.get_x(), -5);
    EXPECT_EQ(list.get_width(), INT32_MAX) << "the box would be wider than the integer range";
    wide->set_x(10);
    EXPECT_EQ(list.get_width(), INT32_MAX) << "its far edge lies beyond the range";
    // The box always reaches 0 (where the bounds start), so one far to the left is as wide as the range allows.
    wide->set_x(INT32_MIN);
    wide->set_width(1);
    EXPECT_EQ(list.get_x(), INT32_MIN);
    EXPECT_EQ(list.get_width(), INT32_MAX);
}

TEST_F(MaskTest, AMaskListGivesInheritingMembersTheParentsGroupAndGathersWhatTheyMeet)
{
    GameModel::collisionMap.clear();
    auto a = boxActor(0, 0, 20, 20, 3);
    auto inherit = std::make_shared<Hitbox>(5, 5, 0, 0, true, GameModel::INHERIT_ID);
    Masklist list({inherit}, a.get());
    EXPECT_EQ(inherit->groupID, 3);
    EXPECT_EQ(inherit->parent, a.get());
    EXPECT_EQ(inherit->list, &list);

    // Attaching the list to another actor moves every member with it.
    auto b = boxActor(0, 0, 20, 20, 4);
    list.assignTo(b.get());
    EXPECT_EQ(inherit->parent, b.get());
    EXPECT_EQ(list.parent, b.get());
}

TEST_F(MaskTest, AProjectionCoversTheBoxAlongTheAxis)
{
    auto a = boxActor(0, 0, 10, 20);
    Mask m;
    m.assignTo(a.get());
    CollisionInfo info;
    m.projectMask(1, 0, info);
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 10);
    m.projectMask(0, -1, info);
    EXPECT_EQ(info.min, -20);
    EXPECT_EQ(info.max, 0);

    auto spare = CollisionInfo::getCollisionInfo();
    CollisionInfo::recycle(spare);
    EXPECT_EQ(CollisionInfo::getCollisionInfo(), spare);
    CollisionInfo::resetStatics();
    EXPECT_NE(CollisionInfo::getCollisionInfo(), spare);
}

// --- Grid -------------------------------------------------------------------------------------------------------

TEST(GridTest, CellsAppearAsTheyAreSetAndReadEmptyOutside)
{
    Grid grid(640, 480, 32, 32);
    EXPECT_EQ(grid.columns, 20);
    EXPECT_EQ(grid.rows, 15);
    EXPECT_EQ(grid.groupID, GameModel::TERRAIN_ID);
    EXPECT_EQ(grid.get_tileWidth(), 32);
    EXPECT_FALSE(grid.getTile(3, 4));
    grid.setTile(3, 4);
    EXPECT_TRUE(grid.getTile(3, 4));
    EXPECT_FALSE(grid.getTile(2, 4)); // never set, in an existing row
    grid.clearTile(3, 4);
    EXPECT_FALSE(grid.getTile(3, 4));

    for (auto [c, r] : {std::pair{-1, 0}, std::pair{20, 0}, std::pair{0, -1}, std::pair{0, 15}}) {
        grid.setTile(c, r);
        EXPECT_FALSE(grid.getTile(c, r));
        EXPECT_FALSE(grid.checkTile(c, r));
    }
    EXPECT_TRUE(grid.checkTile(19, 14));

    grid.setRect(2, 3, 3, 2);
    int solid = 0;
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 20; ++c) {
            solid += grid.getTile(c, r);
        }
    }
    EXPECT_EQ(solid, 6);
    grid.clearRect(2, 3, 3, 2);
    EXPECT_FALSE(grid.getTile(4, 4));
}

TEST(GridTest, PositionModeReachesEveryCellOfTheGrid)
{
    Grid grid(640, 480, 32, 32);
    grid.usePositions = true;
    // A pixel position far beyond the number of columns still names its cell.
    grid.setTile(600, 400);
    EXPECT_TRUE(grid.getTile(607, 415));
    EXPECT_TRUE(grid.checkTile(600, 400));
    EXPECT_FALSE(grid.checkTile(640, 0));
    EXPECT_FALSE(grid.getTile(-5, 0)); // left of the grid, not in column 0
    grid.usePositions = false;
    EXPECT_TRUE(grid.getTile(18, 12));

    // A rectangle of pixels covers its cells once converted, not the corner cell.
    grid.usePositions = true;
    grid.setRect(64, 32, 96, 64);
    grid.usePositions = false;
    EXPECT_TRUE(grid.getTile(2, 1));
    EXPECT_TRUE(grid.getTile(4, 2));
    EXPECT_FALSE(grid.getTile(5, 2));
    EXPECT_FALSE(grid.getTile(0, 0));
}

TEST(GridTest, ZeroSizesAreRefused)
{
    for (auto [w, h, tw, th] : {std::array{640, 480, 32, 0}, std::array{0, 480, 32, 32}, std::array{640, 480, 0, 32}}) {
        try {
            Grid grid(w, h, tw, th);
            ADD_FAILURE() << "no error";
        } catch (const rt::TextError& e) {
            EXPECT_STREQ(e.text(), "Illegal Grid, sizes cannot be 0.");
        }
    }
    EXPECT_THROW(Grid(640, -480, 32, 32), rt::TextError);
}

TEST(GridTest, AHitboxTestsOnlyTheCellsUnderItsBox)
{
    auto owner = boxActor(0, 0, 160, 160, GameModel::TERRAIN_ID);
    Grid grid(160, 160, 16, 16);
    grid.assignTo(owner.get());
    auto mover = boxActor(16, 0, 32, 16);
    Hitbox box(32, 16);
    box.assignTo(mover.get());

    // The box covers columns 1 and 2 only.
    struct Case {
        int column;
        bool hit;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        Grid cells(160, 160, 16, 16);
        cells.assignTo(owner.get());
        cells.setTile(c.column, 0);
        box.lastColID = -1;
        EXPECT_EQ(cells.collide(box), c.hit) << "column " << c.column;
        EXPECT_EQ(box.collide(cells), c.hit) << "column " << c.column;
        if (c.hit) {
            EXPECT_EQ(cells.lastBounds, display::Rectangle(c.column * 16, 0, 16, 16));
            EXPECT_EQ(box.lastColID, GameModel::TERRAIN_ID);
        }
    }

    // A box ending exactly on a cell boundary does not reach the next cell; one left of the grid reaches none.
    grid.setTile(1, 0);
    mover->colX = 0;
    box.set_width(16);
    EXPECT_FALSE(grid.collide(box));
    grid.setTile(0, 0);
    mover->colX = -10;
    box.set_width(8);
    EXPECT_FALSE(grid.collide(box));
}

TEST(GridTest, RectanglesReachingPastTheIntegerRangeSetOnlyTheirCellsInTheGrid)
{
    struct Case {
        int32_t column, row, width, height;
        int solid;
    };
    for (const Case c : {Case{INT32_MAX - 1, 0, 10, 1, 0}, Case{0, INT32_MAX - 1, 1, 10, 0},
                         Case{-2000000000, -2000000000, 2000000002, 2000000001, 2}, Case{2, 3, INT32_MAX, INT32_MAX, 2},
                         Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0}}) {
        Grid grid(64, 64, 16, 16);
        grid.setRect(c.column, c.row, c.width, c.height);
        int solid = 0;
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                solid += grid.getTile(col, r);
            }
        }
        EXPECT_EQ(solid, c.solid) << c.column << ", " << c.row << " size " << c.width << " x " << c.height;
    }
}

TEST(GridTest, BoxesAtPositionsBeyondTheIntegerRangeOrNaNMeetOnlyTheCellsTheyCover)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto owner = boxActor(0, 0, 64, 64, GameModel::TERRAIN_ID);
    Grid grid(64, 64, 16, 16);
    grid.setTile(1, 1);
    grid.assignTo(owner.get());
    struct Case {
        double x, y, w, h;
        bool hit;
    };
    for (const Case c : {Case{nan, 16, 16, 16, false}, Case{16, nan, 16, 16, false}, Case{16, 16, nan, 16, false},
                         Case{1e12, 16, 16, 16, false}, Case{-1e12, 16, 16, 16, false},
                         Case{-1e12, -1e12, 3e12, 3e12, true}, Case{-1e300, 20, 1e301, 1, true}}) {
        auto mover = boxActor(c.x, c.y, c.w, c.h);
        Mask box;
        box.assignTo(mover.get());
        EXPECT_EQ(grid.collide(box), c.hit) << c.x << ", " << c.y << " size " << c.w << " x " << c.h;
    }
    auto mover = boxActor(nan, 1e300, 16, 16);
    Hitbox box(16, 16);
    box.assignTo(mover.get());
    EXPECT_FALSE(grid.collide(box));
    mover->colX = mover->colY = -1e15;
    box.set_width(INT32_MAX);
    box.set_height(INT32_MAX);
    EXPECT_FALSE(grid.collide(box)) << "still short of the grid";
}

TEST(GridTest, APixelMaskAgainstAGridIsTracedOnce)
{
    LogCapture log;
    auto owner = boxActor(0, 0, 64, 64, GameModel::TERRAIN_ID);
    Grid grid(64, 64, 16, 16);
    grid.setRect(0, 0, 4, 4);
    grid.assignTo(owner.get());
    Pixelmask pixels(std::make_shared<display::BitmapData>(8, 8, true, 0xFFFFFFFF));
    pixels.assignTo(owner.get());
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(grid.collide(pixels));
        EXPECT_FALSE(pixels.collide(grid));
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Pixelmasks will not work in targets other than flash due to hittest not being "
                              "implemented in the display kit.");
}

// A sprite's boxes saturate at the ends of the integer range when the game data puts their points beyond it: the
// list around them and the place a mover snaps to are worked out without overflowing.
TEST_F(MaskTest, BoxesAtTheEndsOfTheIntegerRangeGiveASaturatedListAndSnapPlace)
{
    auto a = boxActor(0, 0, 20, 20);
    auto far = std::make_shared<Hitbox>(INT32_MAX, 8, INT32_MAX, 0);
    auto list = std::make_shared<Masklist>(
        std::vector<MaskPtr>{std::make_shared<Hitbox>(INT32_MAX, 8, INT32_MIN, INT32_MIN), far}, a.get());
    EXPECT_EQ(list->get_x(), INT32_MIN);
    EXPECT_EQ(list->get_y(), INT32_MIN);
    EXPECT_EQ(list->get_width(), INT32_MAX);
    EXPECT_EQ(list->get_height(), INT32_MAX);

    a->_mask = list;
    list->lastCheckedMask = far.get();
    EXPECT_DOUBLE_EQ(a->adjustByWidth(true), 10 - (20 - (2.0 * INT32_MAX)));
    EXPECT_DOUBLE_EQ(a->adjustByHeight(true), 10 - (20 - 8.0));
    a->_mask = nullptr;
}

} // namespace
} // namespace kestrum
