#include "platform/display/Graphics.h"

#include "platform/display/BitmapData.h"
#include "platform/display/RenderSession.h"
#include "platform/gl/GlContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

namespace kestrum::display {

namespace {

void setColor(cairo_t* cr, uint32_t rgb, double alpha)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

cairo_matrix_t toCairo(const Matrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Patterns map user space to pattern space, the inverse of a fill matrix.
void setPatternMatrix(cairo_pattern_t* pattern, const Matrix& fillMatrix)
{
    Matrix inverse = fillMatrix;
    inverse.invert();
    const cairo_matrix_t c = toCairo(inverse);
    cairo_pattern_set_matrix(pattern, &c);
}

void emit(cairo_t* cr, const Graphics::Command& c)
{
    using Op = Graphics::Op;
    switch (c.op) {
    case Op::MoveTo:
        cairo_move_to(cr, c.v[0], c.v[1]);
        break;
    case Op::LineTo:
        if (!cairo_has_current_point(cr)) {
            cairo_move_to(cr, c.v[2], c.v[3]);
        }
        cairo_line_to(cr, c.v[0], c.v[1]);
        break;
    case Op::CurveTo: {
        if (!cairo_has_current_point(cr)) {
            cairo_move_to(cr, c.v[4], c.v[5]);
        }
        double x0 = 0, y0 = 0;
        cairo_get_current_point(cr, &x0, &y0);
        const double cx = c.v[0], cy = c.v[1], x = c.v[2], y = c.v[3];
        // The quadratic curve as the equivalent cubic.
        cairo_curve_to(cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
                       y + 2.0 / 3.0 * (cy - y), x, y);
        break;
    }
    case Op::Rect:
        cairo_rectangle(cr, c.v[0], c.v[1], c.v[2], c.v[3]);
        break;
    case Op::RoundRect: {
        const double x = c.v[0], y = c.v[1], w = c.v[2], h = c.v[3];
        const double rx = std::min(std::abs(c.v[4]) / 2.0, std::abs(w) / 2.0);
        const double ry = std::min(std::abs(c.v[5]) / 2.0, std::abs(h) / 2.0);
        if (rx <= 0.0 || ry <= 0.0) {
            cairo_rectangle(cr, x, y, w, h);
            break;
        }
        cairo_new_sub_path(cr);
        auto corner = [&](double cx, double cy, double from) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, from, from + std::numbers::pi / 2);
            cairo_restore(cr);
        };
        corner(x + w - rx, y + ry, -std::numbers::pi / 2);
        corner(x + w - rx, y + h - ry, 0);
        corner(x + rx, y + h - ry, std::numbers::pi / 2);
        corner(x + rx, y + ry, std::numbers::pi);
        cairo_close_path(cr);
        break;
    }
    case Op::Ellipse: {
        const double w = c.v[2], h = c.v[3];
        if (w == 0.0 || h == 0.0) {
            break;
        }
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, c.v[0] + w / 2, c.v[1] + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_close_path(cr);
        break;
    }
    default:
        break;
    }
}

// Sets the fill's source on `cr`. A bitmap whose pixels live only on the GPU is read back first; `holder`
// keeps that copy alive until the fill is painted.
bool setFillSource(cairo_t* cr, const Graphics::Fill& fill, std::shared_ptr<BitmapData>& holder)
{
    if (const auto* solid = std::get_if<Graphics::SolidFill>(&fill)) {
        setColor(cr, solid->color, solid->alpha);
        return true;
    }
    if (const auto* bitmap = std::get_if<Graphics::BitmapFill>(&fill)) {
        holder = BitmapData::readableCopy(bitmap->bitmap);
        if (!holder || !holder->readable() || holder->width() <= 0 || holder->height() <= 0) {
            return false;
        }
        cairo_surface_t* surface = holder->cairoSurface();
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        setPatternMatrix(pattern, bitmap->matrix);
        cairo_pattern_set_extend(pattern, bitmap->repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, bitmap->smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        return true;
    }
    const auto& g = std::get<Graphics::GradientFill>(fill);
    cairo_pattern_t* pattern = g.type == GradientType::Linear ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                                              : cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    const size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(g.ratios[i], 0, 255) / 255.0,
                                          ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                          (rgb & 0xFF) / 255.0, std::clamp(g.alphas[i], 0.0, 1.0));
    }
    setPatternMatrix(pattern, g.matrix);
    cairo_pattern_set_extend(pattern, g.spread == SpreadMethod::Pad       ? CAIRO_EXTEND_PAD
                                      : g.spread == SpreadMethod::Reflect ? CAIRO_EXTEND_REFLECT
                                                                          : CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    return true;
}

void applyLineStyle(cairo_t* cr, const Graphics::LineStyle& s)
{
    double width = s.thickness;
    if (width <= 0.0) {
        // A hairline: one target pixel whatever the scale.
        double dx = 1.0, dy = 0.0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        width = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, s.caps == CapsStyle::None    ? CAIRO_LINE_CAP_BUTT
                           : s.caps == CapsStyle::Round ? CAIRO_LINE_CAP_ROUND
                                                        : CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, s.joints == JointStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.joints == JointStyle::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, s.miterLimit);
    setColor(cr, s.color, s.alpha);
}

// Fills a solid rectangle straight into the target's pixels when it covers whole pixels exactly: effects that
// draw a rectangle per cell (hundreds of thousands a frame) would otherwise pay for a full path fill each.
bool fastSolidRect(cairo_t* cr, const Graphics::Command& rect, const Graphics::SolidFill& fill)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_target(cr);
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx <= 0.0 || m.yy <= 0.0 ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    double x0 = rect.v[0], y0 = rect.v[1], x1 = rect.v[0] + rect.v[2], y1 = rect.v[1] + rect.v[3];
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) {
        return false;
    }
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    const int l = std::max(0, static_cast<int>(std::round(std::min(x0, x1))));
    const int t = std::max(0, static_cast<int>(std::round(std::min(y0, y1))));
    const int r = std::min(w, static_cast<int>(std::round(std::max(x0, x1))));
    const int b = std::min(h, static_cast<int>(std::round(std::max(y0, y1))));
    cairo_surface_flush(target);
    if (r > l && b > t) {
        const auto a = static_cast<uint32_t>(std::lround(std::clamp(fill.alpha, 0.0, 1.0) * 255.0));
        auto premul = [&](uint32_t c) { return (c * a + 127) / 255; };
        const uint32_t color = (a << 24) | (premul((fill.color >> 16) & 0xFF) << 16) |
                               (premul((fill.color >> 8) & 0xFF) << 8) | premul(fill.color & 0xFF);
        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        for (int y = t; y < b; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            if (a == 255) {
                std::fill(row + l, row + r, color);
                continue;
            }
            const uint32_t inv = 255 - a;
            for (int x = l; x < r; ++x) {
                const uint32_t d = row[x];
                auto ch = [&](int shift) {
                    return std::min<uint32_t>(255,
                                              ((color >> shift) & 0xFF) + ((((d >> shift) & 0xFF) * inv + 127) / 255))
                           << shift;
                };
                row[x] = ch(24) | ch(16) | ch(8) | ch(0);
            }
        }
        cairo_surface_mark_dirty_rectangle(target, l, t, r - l, b - t);
    }
    return true;
}

// True when stroking the one segment `ops` in `style` leaves the target as it is: an opaque white line over
// pixels that are opaque white already (white over white gives white back, to the bit, whatever the coverage)
// everywhere the line can touch. A tapering trail paints many short round-ended lines inside the wider ones
// before them; those are not painted.
bool strokeChangesNothing(cairo_t* cr, const std::vector<Graphics::Command>& ops, const Graphics::LineStyle& style)
{
    using Op = Graphics::Op;
    if (style.color != 0xFFFFFF || !(style.alpha >= 1.0) || !(style.thickness > 0.0) ||
        style.caps == CapsStyle::Square || ops.size() != 2 || ops[0].op != Op::MoveTo || ops[1].op != Op::LineTo) {
        return false;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_target(cr);
    if (m.xy != 0.0 || m.yx != 0.0 || !(m.xx > 0.0) || m.xx != m.yy ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    double ax = ops[0].v[0], ay = ops[0].v[1], bx = ops[1].v[0], by = ops[1].v[1];
    cairo_user_to_device(cr, &ax, &ay);
    cairo_user_to_device(cr, &bx, &by);
    // A pixel the line covers at all has its centre within half the width of the segment, and a pixel's half
    // diagonal (0.71) and the curves' flattening (0.1) more; 1.0 keeps a margin.
    const double reach = style.thickness * m.xx / 2.0 + 1.0;
    const double w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    const double left = std::max(0.0, std::floor(std::min(ax, bx) - reach));
    const double top = std::max(0.0, std::floor(std::min(ay, by) - reach));
    const double right = std::min(w, std::ceil(std::max(ax, bx) + reach));
    const double bottom = std::min(h, std::ceil(std::max(ay, by) + reach));
    if (!(left <= right && top <= bottom && reach < 4096.0)) {
        return false; // not a number, or too large to be worth a look
    }
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // Whether the pixel's centre lies within `reach` of the segment.
    auto within = [&](int x, double py) {
        const double px = x + 0.5;
        double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = ax + t * dx - px, ey = ay + t * dy - py;
        return ex * ex + ey * ey <= reach * reach;
    };
    const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        const double py = y + 0.5;
        // The pixels within reach make one run in each row (the line's outline is convex).
        int first = x0;
        while (first < x1 && !within(first, py)) {
            ++first;
        }
        int last = x1 - 1;
        while (last > first && !within(last, py)) {
            --last;
        }
        for (int x = first; x <= last && first < x1; ++x) {
            if (row[x] != 0xFFFFFFFFu) {
                return false;
            }
        }
    }
    return true;
}

// Strokes a path in its line style.
void strokePath(cairo_t* cr, const std::vector<Graphics::Command>& ops, const Graphics::LineStyle& style)
{
    if (strokeChangesNothing(cr, ops, style)) {
        return;
    }
    cairo_new_path(cr);
    for (const auto& c : ops) {
        emit(cr, c);
    }
    applyLineStyle(cr, style);
    cairo_stroke(cr);
}

// Fills a path by the even-odd rule; a lone rectangle of a solid colour goes straight into the pixels when it can.
void fillPath(cairo_t* cr, const std::vector<Graphics::Command>& ops, const Graphics::Fill& fill)
{
    const auto* solid = std::get_if<Graphics::SolidFill>(&fill);
    if (solid && ops.size() == 1 && ops[0].op == Graphics::Op::Rect && fastSolidRect(cr, ops[0], *solid)) {
        return;
    }
    if (ops.empty()) {
        return;
    }
    cairo_new_path(cr);
    for (const auto& c : ops) {
        emit(cr, c);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    std::shared_ptr<BitmapData> holder;
    if (setFillSource(cr, fill, holder)) {
        cairo_fill(cr);
    }
}

// Adds a line or a curve to a path; an empty path first moves to the pen, where the segment starts.
void appendSegment(std::vector<Graphics::Command>& ops, const Graphics::Command& c, double penX, double penY)
{
    if (ops.empty()) {
        ops.push_back(Graphics::Command{Graphics::Op::MoveTo, {penX, penY, 0, 0, 0, 0}, -1});
    }
    ops.push_back(c);
}

// Memory for the raster being painted, kept from one painting to the next (up to 16 MB) for the drawings that
// change every frame, which would otherwise take a new buffer, zeroed page by page, each time.
std::vector<uint32_t>& rasterMemory()
{
    static auto* kept = new std::vector<uint32_t>();
    return *kept;
}
bool rasterMemoryTaken = false;

// `count` zeroed pixels of the kept memory; null when it is taken (a raster painted while another is) or the
// raster is larger, which then makes its own.
uint32_t* takeRasterMemory(size_t count)
{
    constexpr size_t keptMost = size_t(4) << 20;
    if (rasterMemoryTaken || count > keptMost) {
        return nullptr;
    }
    std::vector<uint32_t>& kept = rasterMemory();
    if (kept.size() < count) {
        kept.assign(count, 0);
    } else {
        std::fill_n(kept.data(), count, 0u);
    }
    rasterMemoryTaken = true;
    return kept.data();
}

// Paints `graphics` at `scale` into a w x h raster whose pixel (0, 0) is (x0, y0) of the scaled drawing, and hands
// its premultiplied rows (and their stride in bytes) to `use`; false when no raster could be made. The raster is
// `memory` when given (w x h pixels of 0), else memory kept for it or its own.
template <class Use>
bool paintRaster(const Graphics& graphics, double scale, int x0, int y0, int w, int h, uint32_t* memory, Use&& use)
{
    uint32_t* kept = memory ? nullptr : takeRasterMemory(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t* into = memory ? memory : kept;
    cairo_surface_t* surface = into && cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) == w * 4
                                   ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(into),
                                                                         CAIRO_FORMAT_ARGB32, w, h, w * 4)
                                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The kept memory is free again once the raster is used (GL copies it) or given up.
    struct GiveBack {
        bool taken;
        ~GiveBack()
        {
            if (taken) {
                rasterMemoryTaken = false;
            }
        }
    } giveBack{kept != nullptr};
    // Out of memory, cairo hands back a surface in an error state, with no pixels: the drawing is then not
    // drawn this frame, and tried again at the next.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -x0, -y0);
    cairo_scale(cr, scale, scale);
    graphics.paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    use(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)),
        cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return true;
}

} // namespace

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

void Graphics::markChanged()
{
    rasterValid_ = false;
}

void Graphics::add(Op op, std::initializer_list<double> values, int style)
{
    Command c{op, {0, 0, 0, 0, 0, 0}, style};
    std::copy(values.begin(), values.end(), c.v);
    commands_.push_back(c);
    markChanged();
}

void Graphics::grow(double x, double y, double pad)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    if (!hasBounds_) {
        minX_ = x - pad;
        maxX_ = x + pad;
        minY_ = y - pad;
        maxY_ = y + pad;
        hasBounds_ = true;
        return;
    }
    minX_ = std::min(minX_, x - pad);
    maxX_ = std::max(maxX_, x + pad);
    minY_ = std::min(minY_, y - pad);
    maxY_ = std::max(maxY_, y + pad);
}

void Graphics::clear()
{
    if (commands_.empty() && !currentLine_ && !filling_) {
        return;
    }
    commands_.clear();
    lineStyles_.clear();
    fills_.clear();
    currentLine_.reset();
    filling_ = false;
    penX_ = penY_ = 0.0;
    hasBounds_ = false;
    markChanged();
}

void Graphics::lineStyle()
{
    currentLine_.reset();
    add(Op::LineStyleOff, {});
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, CapsStyle caps, JointStyle joints,
                         double miterLimit)
{
    if (std::isnan(thickness)) {
        lineStyle();
        return;
    }
    currentLine_ = LineStyle{std::max(0.0, thickness), color & 0xFFFFFF, alpha, caps, joints, miterLimit};
    lineStyles_.push_back(*currentLine_);
    add(Op::LineStyleOn, {}, static_cast<int>(lineStyles_.size() - 1));
}

void Graphics::beginFill(uint32_t color, double alpha)
{
    fills_.emplace_back(SolidFill{color & 0xFFFFFF, alpha});
    filling_ = true;
    add(Op::BeginFill, {}, static_cast<int>(fills_.size() - 1));
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, std::optional<Matrix> matrix, bool repeat,
                               bool smooth)
{
    fills_.emplace_back(BitmapFill{std::move(bitmap), matrix.value_or(Matrix()), repeat, smooth});
    filling_ = true;
    add(Op::BeginFill, {}, static_cast<int>(fills_.size() - 1));
}

void Graphics::beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                                 std::vector<int> ratios, std::optional<Matrix> matrix, SpreadMethod spread)
{
    Matrix m;
    if (matrix) {
        m = *matrix;
    } else {
        m.createGradientBox(200, 200);
    }
    fills_.emplace_back(GradientFill{type, std::move(colors), std::move(alphas), std::move(ratios), m, spread});
    filling_ = true;
    add(Op::BeginFill, {}, static_cast<int>(fills_.size() - 1));
}

void Graphics::endFill()
{
    filling_ = false;
    add(Op::EndFill, {});
}

namespace {
double linePad(const std::optional<Graphics::LineStyle>& line)
{
    if (!line) {
        return 0.0;
    }
    const double half = std::max(line->thickness, 1.0) / 2.0;
    return line->joints == JointStyle::Miter ? half * std::max(1.0, line->miterLimit) : half;
}
} // namespace

void Graphics::moveTo(double x, double y)
{
    penX_ = x;
    penY_ = y;
    add(Op::MoveTo, {x, y});
}

void Graphics::lineTo(double x, double y)
{
    const double pad = linePad(currentLine_);
    grow(penX_, penY_, pad);
    grow(x, y, pad);
    add(Op::LineTo, {x, y, penX_, penY_});
    penX_ = x;
    penY_ = y;
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY)
{
    const double pad = linePad(currentLine_);
    grow(penX_, penY_, pad);
    grow(controlX, controlY, pad);
    grow(anchorX, anchorY, pad);
    add(Op::CurveTo, {controlX, controlY, anchorX, anchorY, penX_, penY_});
    penX_ = anchorX;
    penY_ = anchorY;
}

void Graphics::drawRect(double x, double y, double width, double height)
{
    const double pad = linePad(currentLine_);
    grow(x, y, pad);
    grow(x + width, y + height, pad);
    add(Op::Rect, {x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight)
{
    if (ellipseHeight < 0.0 || std::isnan(ellipseHeight)) {
        ellipseHeight = ellipseWidth;
    }
    const double pad = linePad(currentLine_);
    grow(x, y, pad);
    grow(x + width, y + height, pad);
    add(Op::RoundRect, {x, y, width, height, ellipseWidth, ellipseHeight});
}

void Graphics::drawCircle(double x, double y, double radius)
{
    drawEllipse(x - radius, y - radius, radius * 2, radius * 2);
}

void Graphics::drawEllipse(double x, double y, double width, double height)
{
    const double pad = linePad(currentLine_);
    grow(x, y, pad);
    grow(x + width, y + height, pad);
    add(Op::Ellipse, {x, y, width, height});
}

Rectangle Graphics::bounds() const
{
    if (!hasBounds_) {
        return {};
    }
    return {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
}

bool Graphics::hitTest(double x, double y) const
{
    return hasBounds_ && x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_;
}

void Graphics::paint(cairo_t* cr) const
{
    // Fills paint when they end, their outlines on top; strokes outside a fill paint when their style
    // changes. Each stroke run keeps its own width, so a line whose width changes per segment tapers.
    struct StrokeRun {
        LineStyle style;
        std::vector<Command> ops;
    };
    std::vector<Command> fillOps;
    std::vector<StrokeRun> pendingStrokes;
    std::optional<StrokeRun> run;
    std::optional<LineStyle> line;
    int fill = -1;
    double penX = 0, penY = 0;

    auto flushStroke = [&]() {
        if (run && !run->ops.empty()) {
            if (fill >= 0) {
                pendingStrokes.push_back(std::move(*run));
            } else {
                strokePath(cr, run->ops, run->style);
            }
        }
        run.reset();
        if (line) {
            run = StrokeRun{*line, {}};
        }
    };
    auto finishFill = [&]() {
        flushStroke();
        if (fill >= 0) {
            fillPath(cr, fillOps, fills_[static_cast<size_t>(fill)]);
        }
        cairo_new_path(cr);
        for (const auto& r : pendingStrokes) {
            strokePath(cr, r.ops, r.style);
        }
        pendingStrokes.clear();
        fillOps.clear();
        fill = -1;
    };

    for (const Command& c : commands_) {
        switch (c.op) {
        case Op::LineStyleOff:
            line.reset();
            flushStroke();
            break;
        case Op::LineStyleOn:
            line = lineStyles_[static_cast<size_t>(c.style)];
            flushStroke();
            break;
        case Op::BeginFill:
            finishFill();
            fill = c.style;
            break;
        case Op::EndFill:
            finishFill();
            break;
        case Op::MoveTo:
            penX = c.v[0];
            penY = c.v[1];
            if (fill >= 0) {
                fillOps.push_back(c);
            }
            if (run) {
                run->ops.push_back(c);
            }
            break;
        case Op::LineTo:
        case Op::CurveTo:
            if (fill >= 0) {
                appendSegment(fillOps, c, penX, penY);
            }
            if (run) {
                appendSegment(run->ops, c, penX, penY);
            }
            penX = c.op == Op::LineTo ? c.v[0] : c.v[2];
            penY = c.op == Op::LineTo ? c.v[1] : c.v[3];
            break;
        default: // closed shapes
            if (fill >= 0) {
                fillOps.push_back(c);
            }
            if (run) {
                run->ops.push_back(c);
                run->ops.push_back(Command{Op::MoveTo, {penX, penY, 0, 0, 0, 0}, -1});
            }
            break;
        }
    }
    finishFill();
}

template <class FillKind, class FillTest, class RectTest>
bool Graphics::onlyRectsFilledWith(FillTest fillTakes, RectTest rectTakes) const
{
    const FillKind* fill = nullptr;
    for (const Command& c : commands_) {
        if (c.op == Op::BeginFill) {
            fill = std::get_if<FillKind>(&fills_[static_cast<size_t>(c.style)]);
            if (!fill || !fillTakes(*fill)) {
                return false;
            }
        } else if (c.op == Op::EndFill) {
            fill = nullptr;
        } else if (c.op == Op::Rect && fill) {
            if (!rectTakes(c)) {
                return false;
            }
        } else if (c.op != Op::LineStyleOff) {
            return false;
        }
    }
    return true;
}

bool Graphics::onlyBitmapRects() const
{
    return onlyRectsFilledWith<BitmapFill>(
        [](const BitmapFill& fill) { return fill.bitmap && fill.bitmap->textureRect() == fill.bitmap->rect(); },
        [](const Command&) { return true; });
}

bool Graphics::renderBitmapRects(RenderSession& session, const RenderState& state)
{
    if (!onlyBitmapRects()) {
        return false;
    }
    const BitmapFill* fill = nullptr;
    for (const Command& c : commands_) {
        if (c.op == Op::BeginFill) {
            fill = std::get_if<BitmapFill>(&fills_[static_cast<size_t>(c.style)]);
            continue;
        }
        if (c.op != Op::Rect || !fill) {
            continue;
        }
        gl::Texture* texture = fill->bitmap->texture();
        const double bw = fill->bitmap->width(), bh = fill->bitmap->height();
        if (!texture || bw <= 0 || bh <= 0) {
            continue;
        }
        Matrix toBitmap = fill->matrix;
        toBitmap.invert();
        const Point corners[4] = {
            {c.v[0], c.v[1]}, {c.v[0] + c.v[2], c.v[1]}, {c.v[0] + c.v[2], c.v[1] + c.v[3]}, {c.v[0], c.v[1] + c.v[3]}};
        float uv[8];
        for (int i = 0; i < 4; ++i) {
            const Point t = toBitmap.transformPoint(corners[i]);
            uv[i * 2] = static_cast<float>(t.x / bw);
            uv[i * 2 + 1] = static_cast<float>(t.y / bh);
        }
        session.drawTextureQuad(*texture, corners, uv, state, fill->smooth, nullptr, fill->repeat);
    }
    return true;
}

bool Graphics::renderSolidRects(RenderSession& session, const RenderState& state)
{
    // At scale 1 a raster is drawn snapped to whole pixels, unfiltered: a rectangle on whole units of its space
    // then covers whole target pixels with its fill's colour and nothing else. A colour transform multiplies that
    // colour in 8-bit steps, so only a white fill, or one under no transform, gives the same bytes as a tint.
    const Matrix& m = state.matrix;
    if (m.a != 1.0 || m.d != 1.0 || m.b != 0.0 || m.c != 0.0 || state.colorMatrix ||
        state.blend != gl::BlendMode::Normal) {
        return false;
    }
    const bool plainColor = state.color == ColorTransform();
    bool any = false;
    const bool onlySolid = onlyRectsFilledWith<SolidFill>(
        [plainColor](const SolidFill& fill) {
            return fill.alpha == 1.0 && (plainColor || (fill.color & 0xFFFFFFu) == 0xFFFFFFu);
        },
        [&any](const Command& c) {
            any = true;
            return std::all_of(c.v, c.v + 4, [](double v) { return std::floor(v) == v; });
        });
    // A raster too large for a texture would be painted coarser, and drawn smoothed.
    const std::optional<RasterBox> box = onlySolid && any ? rasterBox(1.0) : std::nullopt;
    if (!box || box->reduced) {
        return false;
    }
    const SolidFill* fill = nullptr;
    gl::Texture& white = session.device().whiteTexture();
    for (const Command& c : commands_) {
        if (c.op == Op::BeginFill) {
            fill = &std::get<SolidFill>(fills_[static_cast<size_t>(c.style)]);
        } else if (c.op == Op::EndFill) {
            fill = nullptr;
        } else if (c.op == Op::Rect && fill) {
            RenderState tinted = state;
            if (plainColor) {
                tinted.color.redMultiplier = static_cast<double>((fill->color >> 16) & 0xFF) / 255.0;
                tinted.color.greenMultiplier = static_cast<double>((fill->color >> 8) & 0xFF) / 255.0;
                tinted.color.blueMultiplier = static_cast<double>(fill->color & 0xFF) / 255.0;
            }
            session.drawTexture(white, {0, 0, 1, 1}, {c.v[0], c.v[1], c.v[2], c.v[3]}, tinted, false, nullptr, true);
        }
    }
    return true;
}

namespace {

// The largest raster side a texture takes.
int maxRasterSize()
{
    int maxSize = 4096;
    if (auto* context = gl::GlContext::current()) {
        maxSize = std::max(64, context->maxTextureSize());
    }
    return maxSize;
}

// The texture size a raster of w x h is painted at. A drawing whose bounds change by a pixel or two from one
// frame to the next (a ring growing, a line following the ball) would otherwise have its texture's storage made
// anew each frame, several megabytes for one as large as the screen: the driver frees it and allocates it again,
// and blocks of ever other sizes leave holes in the heap that it does not give back. So a raster that fits in
// the storage the texture has, and fills more than half of it, is painted at that size (the rest is transparent,
// beyond the drawing's bounds); else the storage is made for w x h rounded up to whole blocks of 32 pixels.
std::pair<int, int> rasterStorage(const gl::Texture& texture, int w, int h)
{
    const int64_t area = static_cast<int64_t>(w) * h;
    if (texture.valid() && w <= texture.width() && h <= texture.height() &&
        2 * area > static_cast<int64_t>(texture.width()) * texture.height()) {
        return {texture.width(), texture.height()};
    }
    constexpr int block = 32;
    const int most = maxRasterSize();
    auto rounded = [&](int side) { return std::max(side, std::min(most, (side + block - 1) / block * block)); };
    return {rounded(w), rounded(h)};
}

} // namespace

std::optional<Graphics::RasterBox> Graphics::rasterBox(double scale) const
{
    const Rectangle b = bounds();
    const int maxSize = maxRasterSize();
    // A huge shape is rasterised coarser rather than not at all.
    const double largest = std::max(b.width, b.height) * scale + 2.0;
    const bool coarsened = largest > maxSize;
    if (coarsened) {
        scale *= maxSize / largest;
    }
    const double left = std::floor(b.x * scale), top = std::floor(b.y * scale);
    const double right = std::ceil(b.right() * scale), bottom = std::ceil(b.bottom() * scale);
    // A drawing with an infinite edge, or lying beyond any pixel an int can name, has no raster.
    constexpr double reach = 1.0e9;
    if (!(std::abs(left) < reach && std::abs(top) < reach && std::abs(right) < reach && std::abs(bottom) < reach)) {
        return std::nullopt;
    }
    const int x0 = static_cast<int>(left) - 1;
    const int y0 = static_cast<int>(top) - 1;
    const int x1 = static_cast<int>(right) + 1;
    const int y1 = static_cast<int>(bottom) + 1;
    const int w = std::clamp(x1 - x0, 1, maxSize);
    const int h = std::clamp(y1 - y0, 1, maxSize);
    return RasterBox{x0, y0, w, h, coarsened || w != x1 - x0 || h != y1 - y0, scale};
}

std::optional<gl::TexelRect> Graphics::paintOverClear(uint32_t* pixels, int width, int height, double tx, double ty)
{
    if (commands_.empty() || !hasBounds_ || width <= 0 || height <= 0 || onlyBitmapRects()) {
        return std::nullopt;
    }
    // `render` would draw the raster it keeps, as it is.
    if ((rasterValid_ || matchesRaster(1.0)) && texture_.valid() && paintedPixels_.empty() &&
        std::abs(1.0 - rasterScale_) <= 0.01) {
        return std::nullopt;
    }
    const std::optional<RasterBox> box = rasterBox(1.0);
    if (!box || box->reduced) {
        return std::nullopt;
    }
    // `render` draws the raster at scale 1 through a translation snapped to whole pixels, texel for pixel: over
    // pixels that are 0 the texels themselves land there.
    const double dx = std::round(tx), dy = std::round(ty);
    if (!(std::abs(dx) < 1.0e9 && std::abs(dy) < 1.0e9)) {
        return std::nullopt;
    }
    const int64_t left = box->x0 + static_cast<int64_t>(dx), top = box->y0 + static_cast<int64_t>(dy);
    const int64_t l = std::max<int64_t>(0, left), t = std::max<int64_t>(0, top);
    const int64_t r = std::min<int64_t>(width, left + box->width), b = std::min<int64_t>(height, top + box->height);
    if (r <= l || b <= t) {
        return gl::TexelRect{};
    }
    const size_t count = static_cast<size_t>(box->width) * static_cast<size_t>(box->height);
    // Painted again the same: the kept raster is the one cairo would paint.
    if (paintedPixels_.size() != count || !matchesPainted(1.0)) {
        paintedPixels_.assign(count, 0);
        bool tight = true;
        const bool painted = paintRaster(*this, 1.0, box->x0, box->y0, box->width, box->height, paintedPixels_.data(),
                                         [&](const uint32_t* data, int stride) {
                                             tight = data == paintedPixels_.data() && stride == box->width * 4;
                                         });
        if (!painted || !tight) {
            paintedPixels_.clear();
            return std::nullopt;
        }
        // The texture no longer shows the drawing last painted (it keeps its storage for the next).
        rasterValid_ = false;
        notePainted(1.0);
    }
    for (int64_t y = t; y < b; ++y) {
        const uint32_t* row = paintedPixels_.data() + (y - top) * box->width;
        std::copy(row + (l - left), row + (r - left), pixels + y * static_cast<int64_t>(width) + l);
    }
    return gl::TexelRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}

bool Graphics::matchesRaster(double scale) const
{
    // Once `paintOverClear` painted, the texture holds an older painting.
    return texture_.valid() && paintedPixels_.empty() && matchesPainted(scale);
}

void Graphics::notePainted(double scale)
{
    // A bitmap fill is known by its surface and the stamp of the pixels it was painted with.
    paintedKept_ = true;
    paintedCommands_ = commands_;
    paintedLines_ = lineStyles_;
    paintedFills_ = fills_;
    paintedStamps_.assign(fills_.size(), 0);
    for (size_t i = 0; i < fills_.size(); ++i) {
        if (const auto* fill = std::get_if<BitmapFill>(&fills_[i]); fill && fill->bitmap) {
            paintedStamps_[i] = fill->bitmap->settledStamp();
        }
    }
    paintedScale_ = scale;
}

bool Graphics::matchesPainted(double scale) const
{
    if (!paintedKept_ || std::memcmp(&scale, &paintedScale_, sizeof scale) != 0 ||
        commands_.size() != paintedCommands_.size() || lineStyles_.size() != paintedLines_.size() ||
        fills_.size() != paintedFills_.size()) {
        return false;
    }
    // Bit for bit: a value that is the same number in another form (a signed zero) may paint otherwise.
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& a = commands_[i];
        const Command& b = paintedCommands_[i];
        if (a.op != b.op || a.style != b.style || std::memcmp(a.v, b.v, sizeof a.v) != 0) {
            return false;
        }
    }
    for (size_t i = 0; i < lineStyles_.size(); ++i) {
        const LineStyle& a = lineStyles_[i];
        const LineStyle& b = paintedLines_[i];
        if (std::memcmp(&a.thickness, &b.thickness, sizeof a.thickness) != 0 || a.color != b.color ||
            std::memcmp(&a.alpha, &b.alpha, sizeof a.alpha) != 0 || a.caps != b.caps || a.joints != b.joints ||
            std::memcmp(&a.miterLimit, &b.miterLimit, sizeof a.miterLimit) != 0) {
            return false;
        }
    }
    for (size_t i = 0; i < fills_.size(); ++i) {
        const auto* a = std::get_if<SolidFill>(&fills_[i]);
        const auto* b = std::get_if<SolidFill>(&paintedFills_[i]);
        if (a && b) {
            if (a->color != b->color || std::memcmp(&a->alpha, &b->alpha, sizeof a->alpha) != 0) {
                return false;
            }
            continue;
        }
        const auto* ba = std::get_if<BitmapFill>(&fills_[i]);
        const auto* bb = std::get_if<BitmapFill>(&paintedFills_[i]);
        if (ba || bb) {
            // The same surface with the same pixels, placed the same way.
            if (!ba || !bb || ba->bitmap != bb->bitmap || !ba->bitmap || ba->repeat != bb->repeat ||
                ba->smooth != bb->smooth || std::memcmp(&ba->matrix, &bb->matrix, sizeof ba->matrix) != 0 ||
                ba->bitmap->settledStamp() != paintedStamps_[i]) {
                return false;
            }
            continue;
        }
        const auto* ga = std::get_if<GradientFill>(&fills_[i]);
        const auto* gb = std::get_if<GradientFill>(&paintedFills_[i]);
        if (!ga || !gb || ga->type != gb->type || ga->colors != gb->colors || ga->ratios != gb->ratios ||
            ga->spread != gb->spread || ga->alphas.size() != gb->alphas.size() ||
            std::memcmp(&ga->matrix, &gb->matrix, sizeof ga->matrix) != 0 ||
            (!ga->alphas.empty() &&
             std::memcmp(ga->alphas.data(), gb->alphas.data(), ga->alphas.size() * sizeof(double)) != 0)) {
            return false;
        }
    }
    return true;
}

bool Graphics::repaintTexture(double scale)
{
    const std::optional<RasterBox> box = rasterBox(scale);
    if (!box) {
        return false;
    }
    const double paintScale = box->scale;
    const int x0 = box->x0, y0 = box->y0;
    const std::pair<int, int> storage = rasterStorage(texture_, box->width, box->height);
    const int w = storage.first, h = storage.second;
    const bool painted = paintRaster(*this, paintScale, x0, y0, w, h, nullptr, [&](const uint32_t* data, int stride) {
        // A raster of the size the texture has replaces its texels: the texture keeps its storage.
        const bool sameSize = texture_.valid() && texture_.width() == w && texture_.height() == h;
        auto store = [&](const uint32_t* pixels) {
            if (sameSize) {
                texture_.update(pixels);
            } else {
                texture_.upload(pixels, w, h);
            }
        };
        if (stride == w * 4) {
            store(data);
        } else {
            std::vector<uint32_t> tight(static_cast<size_t>(w) * h);
            for (int row = 0; row < h; ++row) {
                std::copy_n(reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(data) + row * stride), w,
                            tight.data() + static_cast<size_t>(row) * w);
            }
            store(tight.data());
        }
    });
    if (!painted) {
        return false;
    }
    rasterScale_ = paintScale;
    rasterRect_ = {x0 / paintScale, y0 / paintScale, w / paintScale, h / paintScale};
    rasterValid_ = true;
    notePainted(scale);
    paintedPixels_.clear();
    return true;
}

void Graphics::render(RenderSession& session, const RenderState& state)
{
    if (commands_.empty() || !hasBounds_) {
        return;
    }
    if (renderBitmapRects(session, state) || renderSolidRects(session, state)) {
        return;
    }
    const Matrix& m = state.matrix;
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    const double scale = std::max(sx, sy);
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        return;
    }
    if (!rasterValid_ && matchesRaster(scale)) {
        rasterValid_ = true;
    }
    if ((!rasterValid_ || !texture_.valid() || std::abs(scale - rasterScale_) > 0.01 * scale) &&
        !repaintTexture(scale)) {
        return;
    }
    const bool axisAligned = m.b == 0.0 && m.c == 0.0 && m.a > 0.0 && m.d > 0.0;
    const bool exact = axisAligned && std::abs(m.a - rasterScale_) < 1e-9 && std::abs(m.d - rasterScale_) < 1e-9;
    session.drawTexture(texture_, {0, 0, static_cast<double>(texture_.width()), static_cast<double>(texture_.height())},
                        rasterRect_, state, !exact, nullptr, exact);
}

} // namespace kestrum::display
