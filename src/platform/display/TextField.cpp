/*
 * Turns a string into an image of its text box and draws that image as one texture. Setters
 * defined here store a value and drop cached results: the background and border ones only the
 * raster, the others the layout as well. The next size query or draw calls layout(), which breaks
 * the text into lines, and raster() then paints box, border and glyphs from them. Both caches are
 * filled inside const methods. FreeType faces come from a process-wide cache shared by the fields,
 * so the pixel size is set on a face before each use.
 */
#include "platform/display/TextField.h"

#include "platform/display/PixelInt.h"
#include "platform/display/RenderSession.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace kestrum::display {

namespace {

constexpr double gutter = 2.0; // pixels between the box edge and the text, on every side

// One FreeType library and a face per font file for the whole process.
class FontCache {
public:
    static FontCache& instance()
    {
        // Built on first use, so FreeType starts only when a field first needs a font.
        static FontCache cache;
        return cache;
    }

    // A failed load is stored as null too, so a missing font is traced once and not tried again at
    // each layout. The cache keeps ownership of the face: callers must not free it and must handle
    // null.
    FT_Face face(const TextFormat& format)
    {
        const std::string path = resolve(format);
        auto it = faces_.find(path);
        if (it != faces_.end()) {
            return it->second;
        }
        FT_Face face = nullptr;
        if (!library_ || FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            rt::trace("TextField: cannot load the font " + path + "; text is not drawn");
            face = nullptr;
        }
        faces_[path] = face;
        return face;
    }

private:
    FontCache()
    {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
        }
    }
    ~FontCache()
    {
        // Faces go before the library, because FT_Done_FreeType destroys faces that are still open
        // and these pointers would then dangle.
        for (auto& [path, face] : faces_) {
            if (face) {
                FT_Done_Face(face);
            }
        }
        if (library_) {
            FT_Done_FreeType(library_);
        }
    }

    // A name with a slash is taken as a path only if it exists, and bold is then ignored. Anything
    // else, a missing path included, ends in one of three families. The error_code overload keeps
    // a failed check from throwing.
    static std::string resolve(const TextFormat& format)
    {
        const std::string& f = format.font;
        std::error_code ec;
        if (f.find('/') != std::string::npos && std::filesystem::exists(f, ec)) {
            return f;
        }
        const std::string dir = "/usr/share/fonts/truetype/dejavu/";
        if (f == "_typewriter" || f == "DejaVu Sans Mono") {
            return dir + (format.bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf");
        }
        if (f == "_serif" || f == "DejaVu Serif") {
            return dir + (format.bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf");
        }
        return dir + (format.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    }

    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

// Broken bytes show as the replacement character.
std::vector<uint32_t> decodeUtf8(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        // Must be worked out before decoding, which moves i on: the loop has no step of its own. A
        // length of 1 on a byte of 0x80 or more is not a whole character, so a lone 0xE9 becomes
        // 0xFFFD while 0x41 passes through.
        const bool whole = rt::utf8Length(s, i) > 1 || static_cast<unsigned char>(s[i]) < 0x80;
        const auto code = static_cast<uint32_t>(rt::decodeUtf8(s, i));
        out.push_back(whole ? code : 0xFFFD);
    }
    return out;
}

} // namespace

// Glyph positions start at 0 on each line, without gutter or alignment; raster() adds both when it
// paints.
struct TextField::Layout {
    struct Glyph {
        uint32_t code;
        double x; ///< Pen position from the line's start.
    };
    struct Line {
        std::vector<Glyph> glyphs;
        double width = 0.0;
    };
    std::vector<Line> lines;
    double ascent = 0.0;
    double lineHeight = 0.0;
    double textWidth = 0.0;
    double textHeight = 0.0;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    double offsetX = 0.0; ///< Where the box starts: auto size to the centre or right keeps that point fixed.
};

TextField::TextField() = default;
TextField::~TextField() = default;

// The raster is painted from the layout, so it must not outlive it. Nothing is rebuilt here; the
// next reader does that, so several setters in a row cost one rebuild.
void TextField::invalidate()
{
    layout_.reset();
    raster_.reset();
}

void TextField::setText(const std::string& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    invalidate();
}

void TextField::setTextFormat(const TextFormat& format)
{
    if (format == format_) {
        return;
    }
    format_ = format;
    invalidate();
}

void TextField::setTextColor(uint32_t rgb)
{
    // The top byte is dropped before the test, so 0xFF112233 matches a stored 0x112233 and keeps
    // the caches.
    if ((rgb & 0xFFFFFF) == format_.color) {
        return;
    }
    format_.color = rgb & 0xFFFFFF;
    invalidate();
}

void TextField::setAutoSize(TextFieldAutoSize mode)
{
    if (mode == autoSize_) {
        return;
    }
    autoSize_ = mode;
    invalidate();
}

void TextField::setWordWrap(bool value)
{
    if (value == wordWrap_) {
        return;
    }
    wordWrap_ = value;
    invalidate();
}

void TextField::setBackground(bool value)
{
    if (value == background_) {
        return;
    }
    background_ = value;
    // Line breaks and sizes do not depend on the background, so the layout stays valid.
    raster_.reset();
}

void TextField::setBackgroundColor(uint32_t rgb)
{
    // Kept to 24 bits because raster() ORs in a full alpha byte.
    backgroundColor_ = rgb & 0xFFFFFF;
    raster_.reset();
}

void TextField::setBorder(bool value)
{
    if (value == border_) {
        return;
    }
    border_ = value;
    raster_.reset();
}

void TextField::setBorderColor(uint32_t rgb)
{
    borderColor_ = rgb & 0xFFFFFF;
    raster_.reset();
}

double TextField::width() const
{
    // The absolute value keeps a mirrored field's width positive: a box of 100 at scaleX -2 gives
    // 200.
    return layout().boxWidth * std::abs(scaleX());
}

double TextField::height() const
{
    return layout().boxHeight * std::abs(scaleY());
}

void TextField::setWidth(double value)
{
    if (value == boxWidth_) {
        return;
    }
    // Negative sizes become 0. With auto size on and word wrap off, this width no longer sizes the
    // box but still fixes the centre or right edge to hold.
    boxWidth_ = std::max(0.0, value);
    invalidate();
}

void TextField::setHeight(double value)
{
    if (value == boxHeight_) {
        return;
    }
    boxHeight_ = std::max(0.0, value);
    invalidate();
}

double TextField::textWidth() const
{
    return layout().textWidth;
}

double TextField::textHeight() const
{
    return layout().textHeight;
}

int TextField::numLines() const
{
    return static_cast<int>(layout().lines.size());
}

Rectangle TextField::contentBounds() const
{
    const Layout& l = layout();
    return {l.offsetX, 0, l.boxWidth, l.boxHeight};
}

const TextField::Layout& TextField::layout() const
{
    if (layout_) {
        return *layout_;
    }
    layout_ = std::make_unique<Layout>();
    Layout& out = *layout_;
    out.boxWidth = boxWidth_;
    out.boxHeight = boxHeight_;
    FT_Face face = FontCache::instance().face(format_);
    const double size = std::clamp(format_.size, 1.0, 512.0);
    // Without a usable face the result is one empty line, a text size of 0 and the box as set,
    // with auto size not applied. It stays cached until the next invalidate().
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size))) != 0) {
        out.lines.emplace_back();
        return out;
    }
    // FreeType gives these metrics in 1/64 pixel, with the descender negative below the baseline.
    // Both are rounded up to whole pixels: 710 gives 12 and -150 gives 3, so lines lie 15 pixels
    // apart plus the leading.
    out.ascent = std::ceil(face->size->metrics.ascender / 64.0);
    const double descent = std::ceil(-face->size->metrics.descender / 64.0);
    out.lineHeight = out.ascent + descent + format_.leading;

    auto advance = [&](uint32_t code, uint32_t previous) {
        // A character that cannot be loaded takes no room, letter spacing included.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) {
            return 0.0;
        }
        double a = face->glyph->advance.x / 64.0 + format_.letterSpacing;
        // A previous of 0 marks the start of a line, where there is no pair to kern.
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code), FT_KERNING_DEFAULT,
                           &k);
            a += k.x / 64.0;
        }
        return a;
    };
    const double wrapWidth = boxWidth_ - 2 * gutter;
    const std::vector<uint32_t> codes = decodeUtf8(text_);
    Layout::Line line;
    double pen = 0.0;
    uint32_t previous = 0;
    size_t lastSpace = std::string::npos; // index in line.glyphs after the last space
    for (size_t i = 0; i < codes.size(); ++i) {
        uint32_t code = codes[i];
        if (code == '\r' || code == '\n') {
            // A "\r\n" pair counts as one break; without the skip it would add an empty line.
            if (code == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n') {
                ++i;
            }
            line.width = pen;
            out.lines.push_back(std::move(line));
            line = {};
            pen = 0.0;
            previous = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (code == '\t') {
            // A tab becomes one plain space, so it is also a place to wrap and is not painted.
            code = ' ';
        }
        const double a = advance(code, previous);
        // Spaces never start a wrap; they may run past the edge and are trimmed when the line
        // breaks. The test for an empty line lets a character wider than the box stay on its own
        // line instead of leaving a blank one before it.
        if (wordWrap_ && code != ' ' && pen + a > wrapWidth && !line.glyphs.empty()) {
            // Break after the last space when there is one, otherwise inside the word.
            Layout::Line next;
            if (lastSpace != std::string::npos && lastSpace < line.glyphs.size()) {
                // The unfinished word moves down and its positions restart at 0. With a wrap width
                // of 96 and advances of 10, the fifth b of "aaaa bbbbb" would end at 100:
                // lastSpace is 5 and shift 50, so four b's move to 0 to 30, pen drops from 90 to
                // 40, and the trimmed first line is 40 wide.
                const double shift = line.glyphs[lastSpace].x;
                for (size_t g = lastSpace; g < line.glyphs.size(); ++g) {
                    next.glyphs.push_back({line.glyphs[g].code, line.glyphs[g].x - shift});
                }
                line.glyphs.resize(lastSpace);
                line.width = shift;
                pen -= shift;
            } else {
                line.width = pen;
                pen = 0.0;
            }
            // Trailing spaces do not count towards a wrapped line's width.
            while (!line.glyphs.empty() && line.glyphs.back().code == ' ') {
                line.width = line.glyphs.back().x;
                line.glyphs.pop_back();
            }
            out.lines.push_back(std::move(line));
            line = std::move(next);
            lastSpace = std::string::npos;
            previous = 0;
        }
        line.glyphs.push_back({code, pen});
        pen += a;
        previous = code;
        if (code == ' ') {
            lastSpace = line.glyphs.size();
        }
    }
    // The last line is added even when it has no glyphs, so empty text has one line and "a\n" has
    // two.
    line.width = pen;
    out.lines.push_back(std::move(line));
    for (const auto& l : out.lines) {
        out.textWidth = std::max(out.textWidth, l.width);
    }
    // Leading counts only between lines: three lines of 15 with a leading of 2 give 43, not 45.
    out.textHeight = out.lines.size() * out.lineHeight - format_.leading;
    if (autoSize_ != TextFieldAutoSize::None) {
        // With word wrap the set width decides the line breaks, so only the height is fitted.
        if (!wordWrap_) {
            out.boxWidth = std::ceil(out.textWidth + 2 * gutter);
            if (autoSize_ == TextFieldAutoSize::Center) {
                // A set width of 100 and a fitted one of 60 start the box at 20 for Center and 40
                // for Right. Text wider than the set width makes the offset negative, so the box
                // grows to the left.
                out.offsetX = std::floor((boxWidth_ - out.boxWidth) / 2);
            } else if (autoSize_ == TextFieldAutoSize::Right) {
                out.offsetX = boxWidth_ - out.boxWidth;
            }
        }
        out.boxHeight = std::ceil(out.textHeight + 2 * gutter);
    }
    return out;
}

const BitmapDataPtr& TextField::raster() const
{
    if (raster_) {
        return raster_;
    }
    const Layout& l = layout();
    raster_ = std::make_shared<BitmapData>(pixelInt(std::ceil(l.boxWidth)), pixelInt(std::ceil(l.boxHeight)), true,
                                           background_ ? (0xFF000000u | backgroundColor_) : 0u);
    // The surface may have refused a box too large for it: write only within what it holds.
    const int w = raster_->width();
    const int h = raster_->height();
    // Painted before the glyphs, so text that reaches the edge lies over the border.
    if (border_ && w > 0 && h > 0) {
        const uint32_t c = 0xFF000000u | borderColor_;
        raster_->fillRect({0, 0, double(w), 1}, c);
        raster_->fillRect({0, double(h - 1), double(w), 1}, c);
        raster_->fillRect({0, 0, 1, double(h)}, c);
        raster_->fillRect({double(w - 1), 0, 1, double(h)}, c);
    }
    FT_Face face = FontCache::instance().face(format_);
    // Faces are shared between fields: set this field's size again before drawing.
    if (!face || text_.empty() ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(std::clamp(format_.size, 1.0, 512.0)))) != 0) {
        return raster_;
    }
    auto& pixels = raster_->mutablePixels();
    const uint32_t r = (format_.color >> 16) & 0xFF, g = (format_.color >> 8) & 0xFF, b = format_.color & 0xFF;
    for (size_t li = 0; li < l.lines.size(); ++li) {
        const auto& line = l.lines[li];
        // The room left on the line, negative when it is wider than the box. With 35 pixels free,
        // Center moves the line by 17 and Right by 35.
        const double free = l.boxWidth - 2 * gutter - line.width;
        const double offset = format_.align == TextFormatAlign::Center  ? std::floor(free / 2)
                              : format_.align == TextFormatAlign::Right ? std::floor(free)
                                                                        : 0.0;
        const int baseline = pixelInt(gutter + l.ascent + li * l.lineHeight);
        for (const auto& glyph : line.glyphs) {
            if (glyph.code == ' ' || FT_Load_Char(face, glyph.code, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_Bitmap& bm = face->glyph->bitmap;
            // The bitmap's left bearing counts from the pen position, and its top is a distance up
            // from the baseline, hence the subtraction for gy.
            const int gx = pixelInt(std::round(gutter + offset + glyph.x)) + face->glyph->bitmap_left;
            const int gy = baseline - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                const int y = gy + static_cast<int>(row);
                if (y < 0 || y >= h) {
                    continue;
                }
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = gx + static_cast<int>(col);
                    if (x < 0 || x >= w) {
                        continue;
                    }
                    // Coverage of this pixel from 0 to 255, used below as the glyph's opacity.
                    const uint32_t cover = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
                    if (!cover) {
                        continue;
                    }
                    uint32_t& d = pixels[static_cast<size_t>(y) * w + x];
                    const uint32_t inv = 255 - cover;
                    auto mix = [&](uint32_t src, int shift) {
                        // A weighted mean of text and existing pixel; adding 127 rounds to the
                        // nearest value. A channel of 255 at coverage 128 over 0 gives 128. On an
                        // empty pixel alpha becomes the coverage and the colours come out already
                        // scaled by it.
                        return std::min<uint32_t>(255, (src * cover + ((d >> shift) & 0xFF) * inv + 127) / 255);
                    };
                    d = (mix(255, 24) << 24) | (mix(r, 16) << 16) | (mix(g, 8) << 8) | mix(b, 0);
                }
            }
        }
    }
    // The glyphs were written straight into the pixel array, so the bitmap has to be told.
    raster_->markChanged();
    return raster_;
}

void TextField::renderContent(RenderSession& session, const RenderState& state)
{
    const BitmapDataPtr& image = raster();
    if (!image || image->width() <= 0 || image->height() <= 0) {
        return;
    }
    if (gl::Texture* texture = image->texture()) {
        const Rectangle r = image->rect();
        // Source and target have the same size, one raster pixel to one local unit. The offset
        // comes from the layout the raster was painted from, so the two agree.
        session.drawTexture(*texture, r, {layout().offsetX, 0, r.width, r.height}, state, false, nullptr, true);
    }
}

} // namespace kestrum::display
