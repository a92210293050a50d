// A text display object in a bitmap font: rows broken to a width, aligned, with spacing, padding, an optional
// background box and an outline or a drop shadow, each layer a tile map over the font's sheet tinted by a
// colour-matrix filter. Every property change lays the label out again at once.
// Lifetime: owned by the display list like any sprite; shares its font.
#pragma once

#include "kestrum/graphics/EngineScaleUpdateListener.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <string>

namespace kestrum {

namespace display {
class Tilemap;
}
class Font;

class Label : public display::Sprite, public EngineScaleUpdateListener {
public:
    /// A label in `font`; without one it uses the built-in "default" font, generating it on first use.
    explicit Label(BitmapFont::Ptr font = nullptr);

    const std::string& get_text() const { return _text; }
    /// A backslash followed by "n" becomes a line break. Returns the stored text.
    const std::string& set_text(const std::string& value);
    const BitmapFont::Ptr& get_font() const { return _font; }
    const std::shared_ptr<Font>& get_kestrumFont() const { return _kestrumFont; }
    /// Draws with the font resource's bitmap font, and follows it after a change of screen scale. None leaves
    /// the label without a font.
    const std::shared_ptr<Font>& set_kestrumFont(std::shared_ptr<Font> value);
    /// A label without a font draws nothing and keeps its last drawing.
    BitmapFont::Ptr set_font(BitmapFont::Ptr value);
    int get_color() const { return _color; }
    int set_color(int value);
    bool get_useColor() const { return _useColor; }
    bool set_useColor(bool value);
    bool get_outline() const { return _outline; }
    /// Also switches the shadow off.
    bool set_outline(bool value);
    int get_outlineColor() const { return _outlineColor; }
    int set_outlineColor(int value);
    bool get_shadow() const { return _shadow; }
    /// Also switches the outline off.
    bool set_shadow(bool value);
    int get_shadowColor() const { return _shadowColor; }
    int set_shadowColor(int value);
    bool get_background() const { return _background; }
    bool set_background(bool value);
    int get_backgroundColor() const { return _backgroundColor; }
    /// Lays out again only while the background is shown.
    int set_backgroundColor(int value);
    int get_alignment() const { return _alignment; }
    /// A TextAlign code.
    int set_alignment(int value);
    int get_padding() const { return _padding; }
    int set_padding(int value);
    int get_lineSpacing() const { return _lineSpacing; }
    /// Stored as the floor of the absolute value.
    double set_lineSpacing(double value);
    int get_letterSpacing() const { return _letterSpacing; }
    int set_letterSpacing(double value);
    double get_fontScale() const { return _fontScale; }
    /// Stored as the absolute value.
    double set_fontScale(double value);
    bool get_autoUpperCase() const { return _autoUpperCase; }
    bool set_autoUpperCase(bool value);
    bool get_wordWrap() const { return _wordWrap; }
    bool set_wordWrap(bool value);
    bool get_fixedWidth() const { return _fixedWidth; }
    bool set_fixedWidth(bool value);
    bool get_multiLine() const { return _multiLine; }
    bool set_multiLine(bool value);
    double get_labelX() const { return labelX; }
    /// Moves the sprite to value x Engine::SCALE (without the anchor); no layout.
    double set_labelX(double value);
    double get_labelY() const { return labelY; }
    double set_labelY(double value);

    /// The row width for breaking and the label's minimum width; 0 or less becomes 1. Returns the width used.
    int setWidth(int width);
    /// The display object's setWidth (a scale to a width in pixels) stays reachable for a double.
    using display::Sprite::setWidth;
    void setAlpha(double alpha);
    double getAlpha() const { return _alpha; }
    /// Places the sprite at the game position times the scale, less the parent's anchor.
    void updatePosition();
    void updateScale() override;
    /// Retries a layout that waited for a font.
    void update();
    /// Lays the label out from its properties.
    void updateBitmapData();
    /// Tints a layer with one colour-matrix filter.
    static void tint(display::Tilemap& target, int color);
    /// Detaches everything and forgets the font.
    void destroy();

    /// The rows of the last layout (for tests and measuring).
    const std::vector<std::string>& rows() const { return rows_; }

    std::shared_ptr<Font> _kestrumFont;
    BitmapFont::Ptr _font;
    std::string _text;
    int _color = 0;
    bool _useColor = true;
    bool _outline = false;
    int _outlineColor = 0;
    bool _shadow = false;
    int _shadowColor = 0;
    bool _background = false;
    int _backgroundColor = 0xFFFFFF;
    int _alignment = 1;
    int _padding = 0;
    int _lineSpacing = 0;
    int _letterSpacing = 0;
    double _fontScale = 1;
    bool _autoUpperCase = false;
    bool _wordWrap = true;
    bool _fixedWidth = true;
    bool _pendingTextChange = false;
    int _fieldWidth = 1;
    bool _multiLine = false;
    double _alpha = 1;
    double labelX = 0;
    double labelY = 0;
    display::Tilemap* _shadowTilemap = nullptr;
    display::Tilemap* _outlineTilemap = nullptr;
    display::Tilemap* _characterTilemap = nullptr;
    /// Offset subtracted from the scaled position; the owner points it at its own anchor.
    const display::Point* cacheParentAnchor;

private:
    template <class T> T assign(T& field, T value);
    void relayout();
    int measure(const std::string& text) const;
    void breakLine(const std::string& line, std::vector<std::string>& rows, int& width) const;

    std::vector<std::string> rows_;
};

} // namespace kestrum
