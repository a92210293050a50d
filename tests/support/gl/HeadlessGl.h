// A headless GL context (SDL offscreen driver, Mesa) shared by the tests of one executable, and a helper that
// renders a stage and reads its pixels back for golden-image checks. Link `tovrin_golden` to use it.
// Lifetime: the context lives until the process ends.
#pragma once

#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"

#include <vector>

namespace tovrin::test {

/// The process-wide headless context (opened on first use; asserts it opened).
kestrum::gl::GlContext& headlessGl();

/// Renders `stage` and returns its straight pixels, top row first.
std::vector<uint32_t> renderStage(kestrum::display::Stage& stage);

} // namespace tovrin::test
