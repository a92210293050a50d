// A vector drawing recorder (lines, fills, shapes) rasterised with cairo and cached as a texture until changed.
// Lifetime: owned by its Sprite or Shape; bitmap fills share their BitmapData.
#pragma once

#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrum::display {

class BitmapData;
class RenderSession;
struct RenderState;

enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };

class Graphics {
public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    /// Forgets everything drawn and the line and fill styles.
    void clear();
    /// Switches lines off.
    void lineStyle();
    /// Lines of `thickness` pixels (0 = one pixel) in 0xRRGGBB with `alpha` 0..1, until changed. A NaN
    /// thickness switches lines off.
    void lineStyle(double thickness, uint32_t color = 0, double alpha = 1.0, CapsStyle caps = CapsStyle::Round,
                   JointStyle joints = JointStyle::Round, double miterLimit = 3.0);
    /// Starts a solid fill of 0xRRGGBB (higher bits ignored) with `alpha` 0..1.
    void beginFill(uint32_t color, double alpha = 1.0);
    /// Starts a fill with a bitmap; `matrix` maps bitmap space into shape space. Without repeat the edge
    /// pixels stretch outwards.
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, std::optional<Matrix> matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);
    /// Starts a gradient fill: colours 0xRRGGBB, alphas 0..1 (clamped), ratios 0..255, and a matrix from the
    /// gradient box (see Matrix::createGradientBox).
    void beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                           std::vector<int> ratios, std::optional<Matrix> matrix = std::nullopt,
                           SpreadMethod spread = SpreadMethod::Pad);
    /// Closes and paints the current fill.
    void endFill();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    /// A quadratic curve through the control point to the anchor.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    /// A rectangle with elliptic corners of ellipseWidth x ellipseHeight (NaN height = width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = -1.0);
    void drawCircle(double x, double y, double radius);
    /// An ellipse in the box x, y, width, height.
    void drawEllipse(double x, double y, double width, double height);

    /// Bounds of what is drawn (strokes included), in the owner's space.
    Rectangle bounds() const;
    bool isEmpty() const { return commands_.empty(); }
    /// Whether the point lies in the drawn bounds.
    bool hitTest(double x, double y) const;

    /// Replays the drawing onto a cairo context (whose transform maps the owner's space to its pixels).
    void paint(cairo_t* cr) const;
    /// Draws the cached raster through the render session.
    void render(RenderSession& session, const RenderState& state);
    /// Paints the drawing, moved by (`tx`, `ty`) at scale 1, into `width` x `height` premultiplied pixels (rows of
    /// `width`) that are all 0: the pixels `render` gives there through that translation, drawn over 0. Returns
    /// the rectangle of pixels written (empty when none), or nothing when the drawing is not painted this way
    /// (a kept raster would be drawn, or a huge one coarsened, or bitmap rectangles drawn from their textures).
    std::optional<gl::TexelRect> paintOverClear(uint32_t* pixels, int width, int height, double tx, double ty);

    struct SolidFill {
        uint32_t color;
        double alpha;
    };
    struct BitmapFill {
        std::shared_ptr<BitmapData> bitmap;
        Matrix matrix;
        bool repeat;
        bool smooth;
    };
    struct GradientFill {
        GradientType type;
        std::vector<uint32_t> colors;
        std::vector<double> alphas;
        std::vector<int> ratios;
        Matrix matrix;
        SpreadMethod spread;
    };
    using Fill = std::variant<SolidFill, BitmapFill, GradientFill>;
    struct LineStyle {
        double thickness;
        uint32_t color;
        double alpha;
        CapsStyle caps;
        JointStyle joints;
        double miterLimit;
    };
    enum class Op { LineStyleOff, LineStyleOn, BeginFill, EndFill, MoveTo, LineTo, CurveTo, Rect, RoundRect, Ellipse };
    struct Command {
        Op op;
        double v[6];
        int style; ///< Index into lineStyles_ or fills_.
    };

private:
    /// Draws the shape straight from the bitmaps' textures when it is nothing but bitmap-filled rectangles
    /// (images and screen captures drawn through fills); false when it is anything else.
    bool renderBitmapRects(RenderSession& session, const RenderState& state);
    /// True when the drawing is nothing but bitmap-filled rectangles (see renderBitmapRects).
    bool onlyBitmapRects() const;
    /// True when the drawing is nothing but rectangles, each filled with a `FillKind` that `fillTakes` and
    /// taken by `rectTakes`: the drawings a fast path can show without painting their raster.
    template <class FillKind, class FillTest, class RectTest>
    bool onlyRectsFilledWith(FillTest fillTakes, RectTest rectTakes) const;
    /// Draws the shape as solid quads when its raster would be nothing but opaque rectangles on whole pixels
    /// drawn at scale 1 (a flash of colour over the whole screen is one): the same pixels, without painting and
    /// uploading a raster as large as the screen. False when it is anything else.
    bool renderSolidRects(RenderSession& session, const RenderState& state);
    /// Where the raster of the drawing at a scale lies, in the scaled drawing's pixels, and the scale it is
    /// painted at.
    struct RasterBox {
        int x0, y0, width, height;
        bool reduced; ///< Too large for a texture: painted coarser than asked, or cut.
        double scale;
    };
    std::optional<RasterBox> rasterBox(double scale) const;
    /// Paints the drawing at `scale` (lowered for a huge one) into the texture and notes it as the one shown;
    /// false when no raster could be made, and the texture is then left as it was.
    bool repaintTexture(double scale);
    void add(Op op, std::initializer_list<double> values, int style = -1);
    void grow(double x, double y, double pad);
    void markChanged();
    /// True when the drawing is the one the texture was painted from, at the same scale: a drawing that is
    /// cleared and drawn again the same (every frame, by a listener) is then neither painted nor uploaded.
    bool matchesRaster(double scale) const;
    /// True when the drawing is the one last painted (into the texture or `paintedPixels_`), at `scale`.
    bool matchesPainted(double scale) const;
    /// Notes the drawing as the one painted at `scale`.
    void notePainted(double scale);

    std::vector<Command> commands_;
    std::vector<LineStyle> lineStyles_;
    std::vector<Fill> fills_;
    std::optional<LineStyle> currentLine_;
    bool filling_ = false;
    double penX_ = 0.0, penY_ = 0.0;
    bool hasBounds_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;

    gl::Texture texture_;
    bool rasterValid_ = false;
    double rasterScale_ = 0.0;
    Rectangle rasterRect_; ///< The texture's area in the owner's space.
    // What the texture was painted from; a bitmap fill's surface may change its pixels under the same fill, so
    // the stamp of the pixels it was painted with is kept beside it (0 for other fills).
    std::vector<Command> paintedCommands_;
    std::vector<LineStyle> paintedLines_;
    std::vector<Fill> paintedFills_;
    std::vector<uint64_t> paintedStamps_;
    double paintedScale_ = 0.0; ///< The scale asked for, before a huge drawing's is lowered.
    bool paintedKept_ = false;
    /// The raster last painted by `paintOverClear` (then the texture holds none), kept for a drawing painted
    /// again the same.
    std::vector<uint32_t> paintedPixels_;
};

} // namespace kestrum::display
