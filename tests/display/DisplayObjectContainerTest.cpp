/*
 * Builds small display trees in memory and checks child order, ownership, stage events, coordinate
 * conversion and hit testing, without rendering anything. A tree grows by handing an Owned object
 * to addChild, which returns a raw pointer that the test keeps for later calls while the container
 * owns the object. removeChild hands that ownership back, so a test can move a subtree elsewhere
 * or drop it. The last two tests try to put an object into itself and change the tree from inside
 * listeners, where ownership and child lists could fall out of step.
 */
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace kestrum::display;

namespace {
std::vector<std::string> names(const DisplayObjectContainer& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.numChildren(); ++i) {
        out.push_back(c.getChildAt(i)->name());
    }
    return out;
}

Owned<Sprite> named(const std::string& name)
{
    auto s = makeOwned<Sprite>();
    s->setName(name);
    return s;
}
} // namespace

TEST(DisplayObjectContainerTest, IndexOperations)
{
    Sprite root;
    auto* a = root.addChild(named("a"));
    auto* b = root.addChild(named("b"));
    root.addChildAt(named("c"), 0);
    root.addChildAt(named("d"), 99); // clamped to the end
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", "a", "b", "d"}));
    root.swapChildren(a, b);
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", "b", "a", "d"}));
    // This moves a and shifts the others along; a swap with index 0 would have given a, b, c, d.
    root.setChildIndex(a, 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "c", "b", "d"}));
    root.swapChildrenAt(0, 3);
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(root.getChildIndex(b), 2);
    EXPECT_EQ(root.getChildByName("c"), root.getChildAt(1));
    // Reading past the end gives null, unlike addChildAt, which clamps the index.
    EXPECT_EQ(root.getChildAt(7), nullptr);
    EXPECT_TRUE(root.contains(b));
    EXPECT_TRUE(root.contains(&root));
}

TEST(DisplayObjectContainerTest, RemovalHandsOwnershipBack)
{
    Sprite root;
    Sprite other;
    auto* a = root.addChild(named("a"));
    a->addChild(named("inner"));
    Owned<DisplayObject> taken = root.removeChild(a);
    // The raw pointer a stays valid after the removal because taken now owns the sprite.
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(root.numChildren(), 0);
    EXPECT_EQ(root.removeChild(a), nullptr); // no longer a child
    other.addChild(std::move(taken));
    EXPECT_EQ(a->parent(), &other);
    EXPECT_EQ(root.removeChildAt(3), nullptr);
}

TEST(DisplayObjectContainerTest, StageEventsOnAddAndRemove)
{
    Stage stage(32, 32);
    std::vector<std::string> calls;
    auto holder = makeOwned<Sprite>();
    // inner goes in before holder is on a stage, so the single stage.addChild below has to notify
    // the whole subtree, parent first.
    auto* inner = holder->addChild(makeOwned<Sprite>());
    holder->addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
        calls.push_back("holder added, stage " + std::string(e.target() == e.currentTarget() ? "set" : "?"));
    });
    inner->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { calls.push_back("inner added"); });
    inner->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { calls.push_back("inner removed"); });
    auto* h = stage.addChild(std::move(holder));
    EXPECT_EQ(h->stage(), &stage);
    // holder has no removal listener, so only inner adds an entry here.
    stage.removeChildren();
    EXPECT_EQ(calls, (std::vector<std::string>{"holder added, stage set", "inner added", "inner removed"}));
}

TEST(DisplayObjectContainerTest, TransformsAndBounds)
{
    Sprite root;
    auto* s = root.addChild(makeOwned<Sprite>());
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 10, 20);
    s->graphics().endFill();
    s->setX(5);
    s->setY(7);
    s->setScaleX(2);
    EXPECT_EQ(s->getBounds(&root), Rectangle(5, 7, 20, 20));
    EXPECT_DOUBLE_EQ(s->width(), 20);
    // Setting the width changes the scale, not the drawing: 40 over the unscaled 10 gives scaleX
    // 4.
    s->setWidth(40);
    EXPECT_DOUBLE_EQ(s->scaleX(), 4);
    s->setRotation(90);
    // Scale comes first, then rotation, then position: (1, 0) -> (4, 0) -> (0, 4) -> (5, 11).
    const Point p = s->localToGlobal({1, 0});
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 11, 1e-9);
    s->setRotation(270);
    // 270 is read back as the same angle less a full turn: 270 - 360 = -90.
    EXPECT_DOUBLE_EQ(s->rotation(), -90);

    Matrix m;
    m.translate(3, 4);
    // The matrix replaces position, scale and rotation together, so the scale and angle set above
    // no longer count in the bounds below.
    s->setTransformMatrix(m);
    EXPECT_EQ(s->x(), 3);
    EXPECT_EQ(s->transformMatrix(), m);
    s->setScrollRect(Rectangle(2, 2, 4, 4));
    // The scroll rectangle's size replaces that of the drawing, and its corner (2, 2) lands on the
    // sprite's position (3, 4).
    EXPECT_EQ(s->getBounds(&root), Rectangle(3, 4, 4, 4));
}

TEST(DisplayObjectContainerTest, MatrixOperationsApplyInCallOrder)
{
    Matrix m;
    m.translate(-1, -1);
    m.rotate(std::numbers::pi / 2);
    m.scale(2, 3);
    m.translate(10, 0);
    const Point p = m.transformPoint({2, 1});
    // (2,1) -> (1,0) -> rotate 90 -> (0,1) -> scale -> (0,3) -> (10,3)
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 3, 1e-9);
    Matrix inv = m;
    inv.invert();
    const Point back = inv.transformPoint(p);
    EXPECT_NEAR(back.x, 2, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);
    Point v(3, 4);
    // (3, 4) has length 5, so a length of 10 doubles both parts.
    v.normalize(10);
    EXPECT_NEAR(v.x, 6, 1e-9);
    EXPECT_NEAR(v.y, 8, 1e-9);
}

TEST(DisplayObjectContainerTest, HitTestPointAndBoundsAcrossSpaces)
{
    Stage stage(100, 100);
    auto* group = stage.addChild(makeOwned<Sprite>());
    group->setX(10);
    group->setScaleX(2);
    auto* dot = group->addChild(makeOwned<Shape>());
    dot->setY(5);
    dot->graphics().beginFill(0);
    dot->graphics().drawRect(0, 0, 10, 10);
    dot->graphics().endFill();
    // A null target space means global coordinates: x runs from 10 to 10 + 10 * 2 = 30, y from 5
    // to 15.
    EXPECT_EQ(dot->getBounds(nullptr), Rectangle(10, 5, 20, 10));
    EXPECT_EQ(dot->getBounds(group), Rectangle(0, 5, 10, 10));
    // dot is the group's sole content, so in dot's own space the scale and both offsets cancel
    // out.
    EXPECT_EQ(group->getBounds(dot), Rectangle(0, 0, 10, 10));
    EXPECT_TRUE(dot->hitTestPoint(25, 10));
    EXPECT_FALSE(dot->hitTestPoint(35, 10));
    EXPECT_TRUE(group->hitTestPoint(25, 10, true));
    EXPECT_FALSE(group->hitTestPoint(5, 10, true));
    // Undoes group first, then dot: (30 - 10) / 2 = 10 and 15 - 5 = 10.
    const Point local = dot->globalToLocal({30, 15});
    EXPECT_NEAR(local.x, 10, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);
}

TEST(DisplayObjectContainerTest, ALoopIsRefusedAndTheCallerKeepsTheObject)
{
    Sprite root;
    auto* outer = root.addChild(named("outer"));
    auto* inner = outer->addChild(named("inner"));
    Owned<DisplayObject> taken = root.removeChild(outer);
    // std::move only offers the object: a refusing addChild must leave taken filled, or outer
    // would be freed and the pointers below would dangle.
    EXPECT_EQ(inner->addChild(std::move(taken)), nullptr); // into its own descendant
    ASSERT_EQ(taken.get(), outer);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(inner->numChildren(), 0);

    auto alone = makeOwned<Sprite>();
    Sprite* self = alone.get();
    EXPECT_EQ(self->addChildAt(std::move(alone), 0), nullptr); // into itself
    EXPECT_EQ(alone.get(), self);
    EXPECT_EQ(self->numChildren(), 0);
}

TEST(DisplayObjectContainerTest, ListenersThatTakeChildrenAwaySeeTheListWhole)
{
    // An "added" listener that drops the new child: the caller gets null, not the freed object.
    {
        Sprite root;
        root.addEventListener(Event::ADDED, [&](Event& e) {
            // The Owned returned here is dropped at once, so the child loses its owner while
            // addChild is still running.
            root.removeChild(dynamic_cast<DisplayObject*>(e.target()));
        });
        EXPECT_EQ(root.addChild(named("dropped")), nullptr);
        EXPECT_EQ(root.numChildren(), 0);
    }
    // Listeners of a removal that ask for the same removal again, or clear every list around it.
    Stage stage(16, 16);
    auto* a = stage.addChild(named("a"));
    auto* b = a->addChild(named("b"));
    auto* c = b->addChild(named("c"));
    stage.addChild(named("d"));
    int heard = 0;
    c->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) {
        ++heard;
        stage.removeChildren();
        a->removeChildren();
    });
    b->addEventListener(Event::REMOVED, [&](Event&) {
        ++heard;
        // b may already be detached when this runs, so its parent is checked first.
        if (b->parent()) {
            b->parent()->removeChild(b);
        }
    });
    Owned<DisplayObject> taken = stage.removeChild(a);
    EXPECT_EQ(taken.get(), a);
    // d went with the nested removeChildren; the outer call asked for a alone.
    EXPECT_EQ(stage.numChildren(), 0);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_GE(heard, 2); // both listeners ran (the nested removal of b tells c again)
}
