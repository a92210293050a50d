// An interactive layer follows the camera by its scroll factors and notes when the camera enters another cell.
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/Scene.h"

#include <gtest/gtest.h>

using namespace kestrum;

// Moves one layer through a series of camera offsets, with a local engine and scene supplying the
// 32-pixel tile size that cells are measured in. Engine::engine points at that local, so it is
// cleared before the test returns.
TEST(LayerTest, FollowsTheCameraAndNotesCellChanges)
{
    Engine::resetStatics();
    Scene scene;
    scene.tileWidth = scene.tileHeight = 32;
    Engine engine;
    Engine::engine = &engine;
    engine.scene = &scene;

    Layer layer(1, "play", 0, 0.5, 1, 1, display::BlendMode::Normal, nullptr);
    EXPECT_TRUE(layer.cameraMoved);
    EXPECT_EQ(layer.cameraOldX, -1);
    ASSERT_EQ(layer.numChildren(), 2);
    EXPECT_EQ(layer.getChildAt(0), layer.actorContainer);

    Config::pixelsnap = true;
    // The overlay takes the whole camera offset, not the layer's 0.5 share: 10.5 becomes 11 with
    // pixelsnap and 10 without.
    layer.updatePosition(10.5, 0, 10);
    EXPECT_DOUBLE_EQ(layer.overlay->x(), 11);
    Config::pixelsnap = false;
    layer.updatePosition(10.5, 0, 10);
    EXPECT_DOUBLE_EQ(layer.overlay->x(), 10);

    layer.updatePosition(101, 0, 10);
    EXPECT_DOUBLE_EQ(layer.x(), -50) << "101 x 0.5 truncated";
    // The scrolled 50 pixels lie in cell 1 (50 / 32). The flag is cleared by hand so that the next
    // updates show which of them sets it.
    layer.cameraMoved = false;
    layer.updatePosition(120, 0, 10); // 60: still cell 1
    EXPECT_FALSE(layer.cameraMoved);
    layer.updatePosition(130, 0, 10); // 65: cell 2
    EXPECT_TRUE(layer.cameraMoved);
    EXPECT_EQ(layer.cameraOldX, 2);

    Engine::engine = nullptr;
    Engine::resetStatics();
}
