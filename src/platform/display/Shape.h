// A leaf display object that shows only its vector drawing layer.
// Lifetime: as DisplayObject; it owns its Graphics.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace kestrum::display {

class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override;
    bool hitTestContent(double localX, double localY) const override;
    void renderContent(RenderSession& session, const RenderState& state) override;

private:
    Graphics graphics_;
};

} // namespace kestrum::display
