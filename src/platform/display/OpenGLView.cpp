#include "platform/display/OpenGLView.h"

#include "platform/display/RenderSession.h"
#include "platform/display/Stage.h"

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
    render_(viewport);
    device.invalidateState();
}

} // namespace kestrum::display
