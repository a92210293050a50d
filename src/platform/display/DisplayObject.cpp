/*
 * Keeps each node's transform and answers geometry questions about the tree. Scale and rotation
 * setters only mark the matrix dirty, and transformMatrix() rebuilds it on the next read, while
 * the position lives in the matrix itself. Bounds are gathered by walking down the children with
 * an accumulated matrix; stage coordinates come from climbing the parents. Hit tests combine the
 * two, taking a stage point into each object's space through an inverted matrix.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <numbers>

namespace kestrum::display {

namespace {

// Folds an angle into -180..180: 270 becomes -90, -270 becomes 90, and both 180 and -180 stay as
// they are. NaN and infinities become 0.
double normalizeDegrees(double degrees)
{
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r < -180.0) {
        r += 360.0;
    }
    return r;
}

// Bounds of `object` and its children under `toSpace` (object space -> target space).
Rectangle boundsUnder(const DisplayObject& object, const Matrix& toSpace)
{
    // The clip alone decides the bounds, placed at the origin where it is shown; content and
    // children are not measured.
    if (object.scrollRect()) {
        const Rectangle& s = *object.scrollRect();
        return toSpace.transformRect({0, 0, s.width, s.height});
    }
    Rectangle result;
    const Rectangle own = object.contentBounds();
    if (!own.isEmpty()) {
        result = toSpace.transformRect(own);
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        for (int i = 0; i < container->numChildren(); ++i) {
            const DisplayObject* child = container->getChildAt(i);
            // The child's own matrix comes first, then the path from this object to the target
            // space.
            const Rectangle r = boundsUnder(*child, child->transformMatrix().then(toSpace));
            result = result.unionWith(r);
        }
    }
    return result;
}

// `fromStage` must be the inverse of the object's concatenated matrix. `sx` and `sy` stay in stage
// space through the whole recursion.
bool hitsObject(const DisplayObject& object, const Matrix& fromStage, double sx, double sy, bool shapeFlag)
{
    const Point local = fromStage.transformPoint({sx, sy});
    if (object.scrollRect()) {
        const Rectangle& s = *object.scrollRect();
        if (!Rectangle(0, 0, s.width, s.height).contains(local.x, local.y)) {
            return false;
        }
    }
    if (!shapeFlag) {
        return false;
    }
    // Undoes the clip's shift to the origin: with a clip at x 50, local x 10 shows content x 60.
    const Point content =
        object.scrollRect() ? Point(local.x + object.scrollRect()->x, local.y + object.scrollRect()->y) : local;
    if (object.hitTestContent(content.x, content.y)) {
        return true;
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        for (int i = 0; i < container->numChildren(); ++i) {
            const DisplayObject* child = container->getChildAt(i);
            Matrix toChild = child->concatenatedMatrix();
            toChild.invert();
            // Hidden children are skipped with their subtrees; the object the test started from is
            // not checked for visibility.
            if (child->visible() && hitsObject(*child, toChild, sx, sy, true)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::markTransformChanged()
{
    matrixDirty_ = true;
}

void DisplayObject::setScaleX(double value)
{
    // An equal value returns before the matrix is marked, so a skewed matrix from
    // setTransformMatrix() survives; a real change rebuilds it without the skew.
    if (scaleX_ == value) {
        return;
    }
    scaleX_ = value;
    customMatrix_ = false;
    markTransformChanged();
}

void DisplayObject::setScaleY(double value)
{
    if (scaleY_ == value) {
        return;
    }
    scaleY_ = value;
    customMatrix_ = false;
    markTransformChanged();
}

void DisplayObject::setRotation(double degrees)
{
    const double r = normalizeDegrees(degrees);
    if (rotation_ == r) {
        return;
    }
    rotation_ = r;
    customMatrix_ = false;
    markTransformChanged();
}

void DisplayObject::setAlpha(double value)
{
    if (alpha_ == value) {
        return;
    }
    alpha_ = value;
    updateOwnDrawState();
}

void DisplayObject::updateOwnDrawState()
{
    // Cached for the render walk, so a setter that changes one of these five properties has to
    // call this again.
    drawsWithParentState_ = alpha_ == 1.0 && blendMode_ == BlendMode::Normal && filters_.empty() && !scrollRect_ &&
                            colorTransform_.isIdentity();
}

void DisplayObject::setVisible(bool value)
{
    if (visible_ == value) {
        return;
    }
    visible_ = value;
}

void DisplayObject::updateMatrix() const
{
    matrixDirty_ = false;
    if (rotation_ == 0.0) {
        // Translation is carried over because the matrix is its only store. Without rotation the
        // sine and cosine are spared.
        matrix_ = Matrix(scaleX_, 0, 0, scaleY_, matrix_.tx, matrix_.ty);
        return;
    }
    const double radians = rotation_ * std::numbers::pi / 180.0;
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    matrix_ = Matrix(cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, matrix_.tx, matrix_.ty);
}

void DisplayObject::setTransformMatrix(const Matrix& m)
{
    matrix_ = m;
    // A dirty flag left from an earlier setter would make the next read rebuild the matrix and
    // lose `m`.
    matrixDirty_ = false;
    customMatrix_ = true;
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    // Column lengths are never negative, so a mirroring shows only in the determinant and is put
    // on scaleY_. A matrix with a = -1 and d = 1 reads as scaleX 1, scaleY -1 and rotation 180,
    // which rebuilds the same matrix.
    if (m.a * m.d - m.b * m.c < 0.0) {
        scaleY_ = -scaleY_;
    }
    rotation_ = normalizeDegrees(std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
}

Matrix DisplayObject::concatenatedMatrix() const
{
    Matrix m = transformMatrix();
    // Parents are appended from the nearest outwards, the root's own matrix included.
    for (const DisplayObject* p = parent(); p; p = p->parent()) {
        m.concat(p->transformMatrix());
    }
    return m;
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const
{
    Matrix toSpace;
    // For its own space the matrix stays identity, which avoids the rounding of multiplying by an
    // inverse.
    if (space != this) {
        toSpace = concatenatedMatrix();
        if (space) {
            Matrix inverse = space->concatenatedMatrix();
            inverse.invert();
            toSpace.concat(inverse);
        }
    }
    return boundsUnder(*this, toSpace);
}

double DisplayObject::width() const
{
    return boundsUnder(*this, transformMatrix()).width;
}

double DisplayObject::height() const
{
    return boundsUnder(*this, transformMatrix()).height;
}

void DisplayObject::setWidth(double value)
{
    // Measured under identity, so the current scale does not enter: content 50 wide set to 100
    // gives scaleX 2 whatever it was before. Without any width the scale is kept, as there is
    // nothing to divide by.
    const double own = boundsUnder(*this, Matrix()).width;
    if (own > 0.0) {
        setScaleX(value / own);
    }
}

void DisplayObject::setHeight(double value)
{
    const double own = boundsUnder(*this, Matrix()).height;
    if (own > 0.0) {
        setScaleY(value / own);
    }
}

Point DisplayObject::globalToLocal(const Point& p) const
{
    Matrix m = concatenatedMatrix();
    m.invert();
    return m.transformPoint(p);
}

bool DisplayObject::hitTestContent(double localX, double localY) const
{
    return contentBounds().contains(localX, localY);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const
{
    // The box test takes in the children's bounds, so gaps between them count as hits.
    if (!shapeFlag) {
        return getBounds(nullptr).contains(stageX, stageY);
    }
    Matrix fromStage = concatenatedMatrix();
    fromStage.invert();
    return hitsObject(*this, fromStage, stageX, stageY, true);
}

Stage* DisplayObject::stage() const
{
    const DisplayObject* top = this;
    while (top->parent()) {
        top = top->parent();
    }
    // The topmost ancestor need not be a stage; in a detached tree the cast gives null.
    return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

double DisplayObject::mouseX() const
{
    const Stage* s = stage();
    return s ? globalToLocal({s->stageMouseX(), s->stageMouseY()}).x : 0.0;
}

double DisplayObject::mouseY() const
{
    const Stage* s = stage();
    return s ? globalToLocal({s->stageMouseX(), s->stageMouseY()}).y : 0.0;
}

EventDispatcher* DisplayObject::eventParent() const
{
    return static_cast<DisplayObject*>(parent_);
}

} // namespace kestrum::display
