#include "support/gl/HeadlessGl.h"

#include <gtest/gtest.h>

namespace tovrin::test {

kestrum::gl::GlContext& headlessGl()
{
    static kestrum::gl::GlContext context;
    if (!context.isOpen()) {
        const kestrum::gl::GlContextOptions options{
            .title = "display tests", .width = 256, .height = 256, .headless = true};
        const bool ok = context.open(options);
        EXPECT_TRUE(ok) << context.error();
    }
    return context;
}

std::vector<uint32_t> renderStage(kestrum::display::Stage& stage)
{
    headlessGl();
    stage.render();
    return stage.readPixels();
}

} // namespace tovrin::test
