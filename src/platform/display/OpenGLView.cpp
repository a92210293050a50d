#include "platform/display/OpenGLView.h"

#include "platform/display/RenderSession.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderTarget.h"

#include <algorithm>

namespace kestrum::display {

OpenGLView::OpenGLView() = default;
OpenGLView::~OpenGLView() = default;

void OpenGLView::renderContent(RenderSession& session, const RenderState& state)
{
    if (!render_) {
        return;
    }
    gl::RenderDevice& device = session.device();
    device.end();
    const Stage* s = stage();
    const Rectangle viewport =
        s ? Rectangle(0, 0, s->stageWidth(), s->stageHeight()) : Rectangle(0, 0, device.width(), device.height());
    const bool gridded = device.grid().has_value();
    // The callback may draw into the window.
    if (gl::GlContext* context = gl::GlContext::current()) {
        context->noteWindowDrawn();
    }
    render_(viewport);
    if (gridded) {
        // What the view drew into goes on at full size (a screen pass leaves the cells for the window).
        const int originY = gl::RenderTarget::boundFramebuffer() == 0 && gl::GlContext::current()
                                ? std::max(0, gl::GlContext::current()->drawableHeight() - device.height())
                                : 0;
        device.begin(device.width(), device.height(), device.targetIsTexture(), originY);
    }
    device.invalidateState();
}

} // namespace kestrum::display
