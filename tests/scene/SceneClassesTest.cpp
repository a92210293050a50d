// The scene classes are reachable by name: creation from constructor arguments and fields by name.
#include "kestrum/app/EngineClasses.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/TestSetup.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {
// Creates a scene and a layer through the ClassRegistry, then reads them back by field and method
// name. The registry must know the engine classes first, so initialising this variable adds a
// setup hook that registers them; its value is not read.
const bool registered = tovrin::test::addSetupHook([] { registerAllEngineClasses(); });
} // namespace

TEST(SceneClasses, CreatedAndReadByName)
{
    auto& registry = rt::ClassRegistry::instance();
    const std::vector<rt::Dynamic> sceneArgs{rt::Dynamic(3), rt::Dynamic("Main")};
    auto scene = registry.create("com.kestrum.models.Scene", sceneArgs);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->toString(), "Scene");
    EXPECT_EQ(registry.getField(*scene, "ID").toInt(), 3);
    EXPECT_EQ(registry.getField(*scene, "name").toString(), "Main");
    EXPECT_EQ(registry.call(*scene, "getID").toInt(), 3);

    // Arguments go by position: ID, name, order, the two scroll factors and the opacity. The blend
    // mode and tile layer that the constructor also takes are left out.
    const std::vector<rt::Dynamic> layerArgs{rt::Dynamic(4),   rt::Dynamic("play"), rt::Dynamic(2),
                                             rt::Dynamic(0.5), rt::Dynamic(1.0),    rt::Dynamic(0.25)};
    auto layer = registry.create("com.kestrum.models.scene.Layer", layerArgs);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->toString(), "Layer");
    EXPECT_EQ(registry.getField(*layer, "layerName").toString(), "play");
    EXPECT_DOUBLE_EQ(registry.getField(*layer, "scrollFactorX").toFloat(), 0.5);
    EXPECT_TRUE(registry.getField(*layer, "cameraMoved").toBool());
    EXPECT_EQ(registry.getField(*layer, "cameraOldX").toInt(), -1);
    // The opacity argument ends up as the display object's alpha, which is read from the layer
    // itself rather than through the registry.
    EXPECT_DOUBLE_EQ(static_cast<Layer&>(*layer).alpha(), 0.25);
    EXPECT_EQ(static_cast<Layer&>(*layer).numChildren(), 2) << "no tile layer: actors below the overlay";
    // An unknown field name throws instead of giving an empty value.
    EXPECT_THROW(registry.getField(*layer, "nope"), rt::TextError);
}
