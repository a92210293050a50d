// A fixture game for the model tests: one file set with every resource kind, loaded through Data and
// GameModel in a temporary asset root; statics are reset before and after each test.
#pragma once

#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovrin::test {

/// The game file, resources and behaviours of the fixture game.
GameFileTexts fixtureGame();

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Replaces the asset root by one with `texts` (none when null).
    void useGame(const GameFileTexts* texts);
    std::unique_ptr<TempGameRoot> root;
};

} // namespace tovrin::test
