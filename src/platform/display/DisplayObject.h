// A node of the display list: transform, alpha, visibility, blend mode, filters, clip and hit testing.
// Lifetime: owned by its parent container (or by whoever holds its Owned pointer while detached); the
// parent pointer is non-owning. Deletion during a walk waits for the walk to end (WalkGuard).
#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/WalkGuard.h"
#include "platform/gl/BlendMode.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrum::display {

class DisplayObjectContainer;
class RenderSession;
struct RenderState;
class Stage;

using gl::BlendMode;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Position in the parent's space (pixels), scale factors and rotation in degrees.
    double x() const { return matrix_.tx; }
    double y() const { return matrix_.ty; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    /// The position is the matrix's translation; a value equal to it (0 and -0 alike) keeps it as it is.
    void setX(double value)
    {
        if (!(matrix_.tx == value)) {
            matrix_.tx = value;
        }
    }
    void setY(double value)
    {
        if (!(matrix_.ty == value)) {
            matrix_.ty = value;
        }
    }
    void setScaleX(double value);
    void setScaleY(double value);
    /// Degrees, clockwise; kept in -180..180.
    void setRotation(double degrees);

    /// Opacity 0..1 (values outside are kept but drawn clamped).
    double alpha() const { return alpha_; }
    void setAlpha(double value);
    bool visible() const { return visible_; }
    void setVisible(bool value);
    const std::string& name() const { return name_; }
    void setName(const std::string& value) { name_ = value; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode)
    {
        blendMode_ = mode;
        updateOwnDrawState();
    }

    /// A copy of the filter list; setting replaces the list (an empty list clears it).
    std::vector<FilterPtr> filters() const { return filters_; }
    /// The filter list itself, for the renderer.
    const std::vector<FilterPtr>& filterList() const { return filters_; }
    void setFilters(std::vector<FilterPtr> list)
    {
        filters_ = std::move(list);
        updateOwnDrawState();
    }

    /// The clip: the object shows only this rectangle of its own space, moved to its origin.
    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rectangle> rect)
    {
        scrollRect_ = rect;
        updateOwnDrawState();
    }

    /// Whether the object takes part in mouse hit testing.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool value) { mouseEnabled_ = value; }
    /// Kept for callers; drawing looks the same either way.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool value) { cacheAsBitmap_ = value; }

    /// The transform into the parent's space. Setting it keeps it exactly (skew included) and updates x, y,
    /// scale and rotation from it.
    const Matrix& transformMatrix() const
    {
        if (matrixDirty_) {
            updateMatrix();
        }
        return matrix_;
    }
    void setTransformMatrix(const Matrix& m);
    /// The colour transform applied to the object (alpha is applied on top of it).
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct)
    {
        colorTransform_ = ct;
        updateOwnDrawState();
    }
    /// The transform into stage space.
    Matrix concatenatedMatrix() const;
    /// True when the object draws with its parent's state and its own transform alone: an alpha of 1, no
    /// colour transform, filter, clip or blend mode of its own.
    bool drawsWithParentState() const { return drawsWithParentState_; }

    /// Asks the processor for the lines the render walk reads of this object (its class's, the walk's own and
    /// the first of a subclass's fields), for a walk that knows which object comes a few steps later.
    void prefetchForWalk() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&container_);
        __builtin_prefetch(reinterpret_cast<const char*>(&container_) + 64);
    }

    /// Bounds of the object (with its children) in `space`'s coordinates; null means the stage/root space.
    Rectangle getBounds(const DisplayObject* space) const;
    /// Same as getBounds; strokes are included either way.
    Rectangle getRect(const DisplayObject* space) const { return getBounds(space); }
    /// Width and height in the parent's space; setting rescales the object.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double value);
    virtual void setHeight(double value);

    Point localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
    Point globalToLocal(const Point& p) const;
    /// Whether the stage point lies on the object: in its bounds, or on its drawn content with `shapeFlag`.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

    DisplayObjectContainer* parent() const { return parent_; }
    /// The stage the object is on, or null.
    Stage* stage() const;
    /// The mouse position in the object's space (0, 0 when off stage).
    double mouseX() const;
    double mouseY() const;

    /// Bounds of the object's own content, without children, in its own space.
    virtual Rectangle contentBounds() const { return {}; }
    /// Whether a point of the object's own space is on its own content (children are tested separately).
    virtual bool hitTestContent(double localX, double localY) const;
    /// This object as a container, or null (cheaper than a cast on the render path).
    DisplayObjectContainer* asContainer() const { return container_; }
    /// Whether the object can be the target of pointer events (sprites, the stage, text fields).
    virtual bool isInteractive() const { return false; }
    /// Draws the object's own content; children are drawn by the session afterwards.
    virtual void renderContent(RenderSession& session, const RenderState& state) {}

protected:
    EventDispatcher* eventParent() const override;

private:
    friend class DisplayObjectContainer;
    void updateMatrix() const;
    void markTransformChanged();
    void updateOwnDrawState();

    double scaleX_ = 1.0, scaleY_ = 1.0, rotation_ = 0.0;
    double alpha_ = 1.0;
    bool mouseEnabled_ = true;
    bool cacheAsBitmap_ = false;
    bool leaving_ = false; ///< Set while the parent sends the events of this object's removal.
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    std::vector<FilterPtr> filters_;
    std::optional<Rectangle> scrollRect_;
    ColorTransform colorTransform_;
    DisplayObjectContainer* parent_ = nullptr;
    // What the render walk reads of every object, and what moving it writes, fills one cache line of its own at
    // the end, so that a subclass's own fields start on the next: a walk over many small objects touches the
    // line of the object's class, this one and one of the subclass's. The position is the matrix's translation.
    alignas(64) DisplayObjectContainer* container_ = nullptr;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = false;
    bool visible_ = true;
    bool drawsWithParentState_ = true;
    bool customMatrix_ = false;
};

} // namespace kestrum::display
