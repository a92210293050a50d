// The drawing classes by name: transitions and effects created from constructor arguments, fields through the
// registry.
#include "GraphicsFixture.h"
#include "support/TestSetup.h"

#include "kestrum/graphics/GraphicsClasses.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

using namespace kestrum;

namespace {

// Creates drawing classes from their string names and reads, writes and calls their members
// through the runtime registry, as code that knows them only by name would. The hook is added
// while this constant is initialised, before main, and the registration itself waits until the
// setup hooks are run. The tests then check the created objects by casting them to their concrete
// types.
const bool registered = tovrin::test::addSetupHook([] { registerGraphicsClasses(); });

class GraphicsClassesTest : public tovrin::test::EngineShell {};

} // namespace

TEST_F(GraphicsClassesTest, TransitionsAreMadeByName)
{
    auto& registry = rt::ClassRegistry::instance();
    // Arguments are matched by position. Only the duration is given, so the colour takes its
    // default, opaque black, which is negative as an int.
    rt::Dynamic args[] = {rt::Dynamic(0.5)};
    auto fade = registry.create("com.kestrum.graphics.transitions.FadeOutTransition", args);
    ASSERT_NE(fade, nullptr);
    auto* f = dynamic_cast<FadeOutTransition*>(fade.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->duration, 0.5);
    EXPECT_EQ(f->color, static_cast<int>(0xFF000000));
    EXPECT_EQ(registry.getField(*fade, "complete"), rt::Dynamic(false));
    EXPECT_EQ(registry.call(*fade, "isActive"), rt::Dynamic(false));
    EXPECT_EQ(fade->toString(), "FadeOutTransition");
    // An unknown field name throws instead of returning a null value.
    EXPECT_THROW(registry.getField(*fade, "nothing"), rt::TextError);

    // Direction comes first, then duration; the number of blinds is left out and defaults to 10.
    rt::Dynamic blindArgs[] = {rt::Dynamic("out"), rt::Dynamic(1.0)};
    auto blinds = registry.create("com.kestrum.graphics.transitions.BlindsTransition", blindArgs);
    auto* b = dynamic_cast<BlindsTransition*>(blinds.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->numBlinds, 10);
    EXPECT_EQ(registry.getField(*blinds, "direction"), rt::Dynamic("out"));

    auto g = registry.create("com.kestrum.graphics.G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->toString(), "G");
    registry.setField(*g, "fillColor", rt::Dynamic(255));
    EXPECT_EQ(registry.getField(*g, "fillColor"), rt::Dynamic(255));
    // Creating a shader compiles a GL program, so this needs the context that the fixture's SetUp
    // opens.
    EXPECT_NE(registry.create("com.kestrum.graphics.shaders.InvertShader"), nullptr);
}
