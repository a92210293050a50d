// The game on its own content for the shop and shader tests, with a headless GL context for the shaders and the
// shop's paintings, and a step that moves the game clock the tweens run on.
// Lifetime: one engine per test, built by `start` and dropped in TearDown.
#pragma once

#include "game/ContentFixture.h"

#include <string>

namespace tovrin::test {

class ShopFixture : public ContentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Engine steps of 10 ms, each followed by the input update, the frame's refresh and the freeing of removed actors.
    void step(int count = 1);

    /// A game attribute as a number (missing: 0).
    double number(const std::string& name) const;
    void set(const std::string& name, const kestrum::rt::Dynamic& value);
    kestrum::rt::Dynamic attribute(const std::string& name) const;

    /// Presses and releases a control over two steps.
    void tap(const std::string& control);
};

} // namespace tovrin::test
