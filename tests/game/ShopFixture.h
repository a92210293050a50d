// The game on its own content for the shop and shader tests, with a headless GL context for the shaders and the
// shop's paintings, and a step that moves the game clock the tweens run on.
// Lifetime: one engine per test, built by `start` and dropped in TearDown.
#pragma once

#include "game/ContentFixture.h"

#include <string>

namespace tovrin::test {

class ShopFixture : public ContentFixture {
protected:
    ShopFixture() { drawsWithGl = true; }
    void TearDown() override;

    /// Moves the game clock the tweens run on by a step, as the frame loop would.
    void beforeStep() override;

    /// Presses and releases a control over two steps.
    void tap(const std::string& control);
};

} // namespace tovrin::test
