// A display object whose content is drawn by a callback with direct GL calls, at its place in the display
// list (used by post-processing passes). The batched drawing before it is flushed first, and the renderer sets
// its own state again afterwards; whatever framebuffer the callback leaves bound receives what follows.
// Lifetime: as DisplayObject; the callback is owned by the view.
#pragma once

#include "platform/display/DisplayObject.h"

#include <functional>

namespace kestrum::display {

class OpenGLView : public DisplayObject {
public:
    using RenderCallback = std::function<void(const Rectangle& viewport)>;

    OpenGLView();
    ~OpenGLView() override;

    /// Installs the callback called with the stage rectangle each time the view is rendered.
    void setRender(RenderCallback callback) { render_ = std::move(callback); }

    void renderContent(RenderSession& session, const RenderState& state) override;

private:
    RenderCallback render_;
};

} // namespace kestrum::display
