// A box of text rendered with FreeType: word wrap, alignment, auto size, background and border.
// Lifetime: as DisplayObject; it owns the raster of its text, rebuilt only when text, format or size change.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace kestrum::display {

enum class TextFieldAutoSize { None, Left, Center, Right };

class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    /// UTF-8 text; "\n" and "\r" break lines.
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void appendText(const std::string& text) { setText(text_ + text); }
    const TextFormat& defaultTextFormat() const { return format_; }
    /// The format of the whole text.
    void setTextFormat(const TextFormat& format);
    void setDefaultTextFormat(const TextFormat& format) { setTextFormat(format); }
    uint32_t textColor() const { return format_.color; }
    void setTextColor(uint32_t rgb);

    /// Auto size fits the box to the text; Center and Right keep the box's centre or right edge where the
    /// set width put it (the field's x stays as it is).
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize mode);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool value);
    bool multiline() const { return multiline_; }
    void setMultiline(bool value) { multiline_ = value; }
    bool selectable() const { return selectable_; }
    void setSelectable(bool value) { selectable_ = value; }
    bool background() const { return background_; }
    void setBackground(bool value);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgb);
    bool border() const { return border_; }
    void setBorder(bool value);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t rgb);

    /// The box size (pixels); setting it resizes the box, not the text.
    double width() const override;
    double height() const override;
    void setWidth(double value) override;
    void setHeight(double value) override;
    /// The size of the laid-out text (pixels).
    double textWidth() const;
    double textHeight() const;
    int numLines() const;

    Rectangle contentBounds() const override;
    bool isInteractive() const override { return true; }
    void renderContent(RenderSession& session, const RenderState& state) override;

    /// The raster of the field (box, background, border and text), built on demand.
    const BitmapDataPtr& raster() const;

private:
    struct Layout;
    void invalidate();
    const Layout& layout() const;

    std::string text_;
    TextFormat format_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool selectable_ = true;
    bool background_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF;
    bool border_ = false;
    uint32_t borderColor_ = 0x000000;
    double boxWidth_ = 100.0;
    double boxHeight_ = 100.0;
    mutable std::unique_ptr<Layout> layout_;
    mutable BitmapDataPtr raster_;
};

} // namespace kestrum::display
