/*
 * Breaks text into rows and draws them as tile layers that are children of the label. Layout
 * setters store a changed value and call relayout, which marks the layout pending and runs
 * updateBitmapData; that fills rows_, sizes the label, redraws the background and rebuilds the
 * outline, shadow and character layers before rendering each row into them. Without a font the
 * layout returns early and stays pending until a later call finds one. The position is kept apart
 * in game units, so moving the label needs no layout.
 */
#include "kestrum/graphics/fonts/Label.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/models/Font.h"
#include "kestrum/utils/ColorMatrix.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/Utf8.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

// Empty parts are kept and the result has at least one part: splitting "a  b" at spaces gives "a",
// "" and "b", so repeated spaces and blank lines survive.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string upper(std::string text)
{
    // ASCII letters only: under a Latin-1 locale toupper would change the bytes of multi-byte characters.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Rows are cut a character at a time: dropping a byte could leave half a character behind.
std::string dropLast(const std::string& text)
{
    return std::string(rt::withoutLastCharacter(text));
}

} // namespace

Label::Label(BitmapFont::Ptr font) : cacheParentAnchor(&Utils::zero)
{
    if (!font) {
        if (!BitmapFont::fetch("default")) {
            DefaultFontGenerator::generateAndStoreDefaultFont();
        }
        font = BitmapFont::fetch("default");
    }
    _font = std::move(font);
    setCacheAsBitmap(true);
    relayout();
}

void Label::relayout()
{
    // Set first, so that a layout that finds no font leaves the flag up for update to act on.
    _pendingTextChange = true;
    updateBitmapData();
}

const std::string& Label::set_text(const std::string& value)
{
    std::string converted;
    converted.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            converted += '\n';
            ++i;
        } else {
            converted += value[i];
        }
    }
    if (converted != _text) {
        _text = _autoUpperCase ? upper(converted) : converted;
        relayout();
    }
    return _text;
}

BitmapFont::Ptr Label::set_font(BitmapFont::Ptr value)
{
    if (value != _font) {
        _font = value;
        relayout();
    }
    return value;
}

// Stores a changed value and lays the label out again; an equal value changes nothing.
template <class T> T Label::assign(T& field, T value)
{
    if (value != field) {
        field = value;
        relayout();
    }
    return value;
}

int Label::set_color(int value)
{
    return assign(_color, value);
}
bool Label::set_useColor(bool value)
{
    return assign(_useColor, value);
}
int Label::set_outlineColor(int value)
{
    return assign(_outlineColor, value);
}
int Label::set_shadowColor(int value)
{
    return assign(_shadowColor, value);
}
bool Label::set_background(bool value)
{
    return assign(_background, value);
}
int Label::set_alignment(int value)
{
    return assign(_alignment, value);
}
int Label::set_padding(int value)
{
    return assign(_padding, value);
}
bool Label::set_multiLine(bool value)
{
    return assign(_multiLine, value);
}
bool Label::set_wordWrap(bool value)
{
    return assign(_wordWrap, value);
}
bool Label::set_fixedWidth(bool value)
{
    return assign(_fixedWidth, value);
}

bool Label::set_outline(bool value)
{
    // A change in either direction clears the shadow, and set_shadow does the same to the outline,
    // so these two setters never leave both on.
    if (value != _outline) {
        _outline = value;
        _shadow = false;
        relayout();
    }
    return value;
}

bool Label::set_shadow(bool value)
{
    if (value != _shadow) {
        _shadow = value;
        _outline = false;
        relayout();
    }
    return value;
}

int Label::set_backgroundColor(int value)
{
    if (value != _backgroundColor) {
        _backgroundColor = value;
        if (_background) {
            relayout();
        }
    }
    return value;
}

double Label::set_lineSpacing(double value)
{
    if (value != _lineSpacing) {
        _lineSpacing = truncateToInt32(std::floor(std::abs(value)));
        relayout();
    }
    return value;
}

int Label::set_letterSpacing(double value)
{
    // Rounded before comparing, so 1.2 after 1.7 changes nothing; floor takes -0.5 to -1.
    const int spacing = truncateToInt32(std::floor(value));
    if (spacing != _letterSpacing) {
        _letterSpacing = spacing;
        relayout();
    }
    return _letterSpacing;
}

double Label::set_fontScale(double value)
{
    if (std::abs(value) != _fontScale) {
        _fontScale = std::abs(value);
        relayout();
    }
    return value;
}

bool Label::set_autoUpperCase(bool value)
{
    if (value != _autoUpperCase) {
        _autoUpperCase = value;
        if (value) {
            // Capitals replace the stored text, so switching the option off later does not bring
            // the small letters back.
            set_text(upper(_text));
        }
    }
    return _autoUpperCase;
}

double Label::set_labelX(double value)
{
    setX(value * Engine::SCALE);
    labelX = value;
    return value;
}

double Label::set_labelY(double value)
{
    setY(value * Engine::SCALE);
    labelY = value;
    return value;
}

int Label::setWidth(int width)
{
    const int w = width > 0 ? width : 1;
    if (w != _fieldWidth) {
        _fieldWidth = w;
        relayout();
    }
    return w;
}

void Label::setAlpha(double alpha)
{
    // Alpha goes into the tiles and the background fill, not the sprite, so a change needs a new
    // layout.
    if (alpha != _alpha) {
        _alpha = alpha;
        relayout();
    }
}

void Label::updatePosition()
{
    // With labelX 10, a scale of 2 and an anchor x of 5 the sprite lands at 15.
    setX(labelX * Engine::SCALE - cacheParentAnchor->x);
    setY(labelY * Engine::SCALE - cacheParentAnchor->y);
}

void Label::updateScale()
{
    updatePosition();
    if (_kestrumFont) {
        set_font(_kestrumFont->font);
    }
}

const std::shared_ptr<Font>& Label::set_kestrumFont(std::shared_ptr<Font> value)
{
    _kestrumFont = std::move(value);
    set_font(_kestrumFont ? _kestrumFont->font : nullptr);
    return _kestrumFont;
}

void Label::update()
{
    if (_pendingTextChange) {
        updateBitmapData();
    }
}

void Label::tint(display::Tilemap& target, int color)
{
    ColorMatrix matrix;
    matrix.colorize(color, 1);
    target.setFilters({matrix.getFilter()});
}

void Label::destroy()
{
    _kestrumFont = nullptr;
    _font = nullptr;
    removeChildren();
    // The child list owned the layers, so these plain pointers must not outlive removeChildren.
    _outlineTilemap = _shadowTilemap = _characterTilemap = nullptr;
}

int Label::measure(const std::string& text) const
{
    return _font->getTextWidth(text, _letterSpacing, _fontScale);
}

// Appends the rows of one line; needs a font, which updateBitmapData has tested. Each candidate is
// measured with its trailing space, which dropLast removes from the finished row. With word wrap
// and multi-line on, 6 pixels a character and a field of 40, "ab cde fg" first fits "ab " (18) but
// not "ab cde " (42), so "ab" becomes a row and the walk restarts at "cde"; "cde fg " is 42 too,
// giving "cde" and then "fg".
void Label::breakLine(const std::string& line, std::vector<std::string>& rows, int& width) const
{
    std::vector<std::string> words = split(line, ' ');
    std::string txt;
    size_t i = 0;
    bool broke = false;
    while (i < words.size()) {
        const std::string word = words[i];
        const std::string candidate = txt + word + " ";
        broke = false;
        if (measure(candidate) <= _fieldWidth) {
            txt = candidate;
            ++i;
        } else if (_wordWrap) {
            if (txt.empty()) {
                // Too wide even at the start of a row: the word never shows.
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                rows.push_back(dropLast(txt));
            }
            txt.clear();
            // With multi-line on, the words already placed are removed and the one that did not
            // fit starts the next row at index 0. Otherwise the rest of the line is discarded and
            // the loop ends.
            if (_multiLine) {
                words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                words.clear();
            }
            i = 0;
            broke = true;
        } else {
            // Without word wrap a row may end inside a word. Once a character does not fit, the
            // rest of the line is dropped, so the line gives a single row.
            bool cut = false;
            for (size_t at = 0; at < word.size();) {
                const std::string_view c = std::string_view(word).substr(at, rt::utf8Length(word, at));
                at += c.size();
                if (measure(txt + std::string(c)) > _fieldWidth) {
                    rows.push_back(dropLast(txt));
                    txt.clear();
                    cut = true;
                    break;
                }
                txt += c;
            }
            if (cut) {
                broke = true;
                break;
            }
            // Every character fitted but not the trailing space: the word ends the row's text and the walk
            // moves on, so the loop always ends.
            txt += " ";
            ++i;
        }
    }
    // After a break with nothing left there is no row to finish. Otherwise the remaining text
    // becomes the last row; an empty line gives an empty row if a space fits the field, which
    // keeps blank lines.
    if (!broke) {
        const std::string last = dropLast(txt);
        width = std::max(width, measure(last));
        rows.push_back(last);
    }
}

void Label::updateBitmapData()
{
    if (!_font) {
        return;
    }
    int width = _fieldWidth;
    rows_.clear();
    const int lineHeight = _font->getFontHeight();
    std::vector<std::string> lines = split(_text, '\n');
    if (!_multiLine) {
        lines.resize(1);
    }
    for (const std::string& line : lines) {
        if (!_fixedWidth) {
            rows_.push_back(line);
            width = std::max(width, measure(line));
        } else {
            breakLine(line, rows_, width);
        }
    }

    // Sizes and positions are summed in floating point and saturated: a font's extreme metrics or a huge padding
    // must not overflow them.
    const int n = static_cast<int>(rows_.size());
    const int outlineExtra = _outline ? 2 : 0;
    const int shadowExtra = _shadow ? 1 : 0;
    const double padding = _padding;
    const int labelWidth = truncateToInt32(static_cast<double>(width) + 2 * padding + outlineExtra);
    // Two rows of height 10 at scale 1.5 with spacing 3, padding 4 and an outline give 8 + 30 + 2
    // + 3 = 43.
    const int labelHeight = truncateToInt32(
        std::floor(2 * padding + std::max(1.0, n * lineHeight * _fontScale + shadowExtra + outlineExtra)) +
        (n > 0 ? (n - 1.0) * _lineSpacing : 0.0));
    auto at = [](double position) { return truncateToInt32(position); };

    // Cleared even without a background, so a box drawn earlier disappears when the option is
    // switched off.
    graphics().clear();
    if (_background) {
        graphics().beginFill(static_cast<uint32_t>(_backgroundColor), _alpha);
        graphics().drawRect(0, 0, labelWidth, labelHeight);
        graphics().endFill();
    }
    removeChildren();
    _outlineTilemap = _shadowTilemap = _characterTilemap = nullptr;
    auto layer = [&] { return std::make_unique<display::Tilemap>(labelWidth, labelHeight, _font->getTileset()); };
    if (_outline) {
        _outlineTilemap = addChild(layer());
        tint(*_outlineTilemap, _outlineColor);
    }
    if (_shadow) {
        _shadowTilemap = addChild(layer());
        tint(*_shadowTilemap, _shadowColor);
    }
    _characterTilemap = addChild(layer());
    if (_useColor) {
        tint(*_characterTilemap, _color);
    }

    for (int r = 0; r < n; ++r) {
        const std::string& t = rows_[r];
        const double rowTop = (static_cast<double>(_lineSpacing) + std::floor(lineHeight * _fontScale)) * r;
        double ox = 0;
        double oy = 0;
        // Code 3 centres a row and 2 puts it at the right; other codes leave it at the left. With
        // a fixed field of 100, a row 61 wide gets an offset of 19 or 39.
        if (_alignment == 3) {
            const double field = _fixedWidth ? _fieldWidth : labelWidth;
            ox = std::floor((field - measure(t)) * 0.5);
        } else if (_alignment == 2) {
            // Without a fixed width, labelWidth includes both paddings and the left one is added
            // again when drawing, so both come off here: label 110, padding 5 and row 60 give 40,
            // drawn from 45 to 105.
            ox = _fixedWidth ? static_cast<double>(_fieldWidth) - measure(t)
                             : static_cast<double>(labelWidth) - measure(t) - 2 * padding;
        }
        if (_outline) {
            // Nine copies at offsets 0 to 2 in both directions form the outline; the steps on ox
            // and oy afterwards put the text over the middle copy, one pixel in from each side.
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    _font->render(*_outlineTilemap, t, _alpha, at(ox + b + padding), at(rowTop + a + padding),
                                  _letterSpacing, _fontScale);
                }
            }
            ox += 1;
            oy = 1;
        }
        if (_shadow) {
            _font->render(*_shadowTilemap, t, _alpha, at(ox + 1 + padding), at(rowTop + oy + 1 + padding),
                          _letterSpacing, _fontScale);
        }
        _font->render(*_characterTilemap, t, _alpha, at(ox + padding), at(rowTop + oy + padding), _letterSpacing,
                      _fontScale);
    }
    _pendingTextChange = false;
}

} // namespace kestrum
