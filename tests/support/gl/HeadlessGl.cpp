#include "support/gl/HeadlessGl.h"

#include <gtest/gtest.h>

namespace tovrin::test {

kestrum::gl::GlContext& headlessGl()
{
    static kestrum::gl::GlContext context;
    // A test's own application opened a window of its own since and closed it, leaving no context current: what
    // this one holds was made under another generation of GL names, so it starts afresh, as in a new process.
    if (context.isOpen() && !kestrum::gl::GlContext::current()) {
        context.close();
    }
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
