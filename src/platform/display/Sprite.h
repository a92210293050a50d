// A container with its own vector drawing layer (`graphics`, drawn below the children).
// Lifetime: as DisplayObjectContainer; it owns its Graphics.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace kestrum::display {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    /// The sprite's drawing layer.
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    /// Whether a click on the sprite shows a hand cursor (kept for callers).
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool value) { buttonMode_ = value; }

    Rectangle contentBounds() const override;
    bool hitTestContent(double localX, double localY) const override;
    void renderContent(RenderSession& session, const RenderState& state) override;

private:
    Graphics graphics_;
    bool buttonMode_ = false;
};

} // namespace kestrum::display
