// The drawing context handed to drawing listeners: lines, shapes, pixels, images and bitmap-font text in game
// pixels, scaled and placed at an origin in screen pixels, with the camera taken out when drawing for an actor.
// Text is rendered once into an image and cached until it goes five frames unused.
// Lifetime: one per engine, created by `Engine::begin`; it draws into a Graphics it does not own, and refers to
// the actor of the current pass only during that pass. The text cache is process-wide.
#pragma once

#include "kestrum/graphics/DrawnActor.h"
#include "kestrum/graphics/FontFace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/BlendMode.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <string>

namespace kestrum {

namespace display {
class Graphics;
}

/// A cached text image and the frames it has left.
struct TemporaryImage {
    int lifetime = 0;
    display::BitmapDataPtr img;
};

class G : public rt::Object {
public:
    G();
    std::string toString() const override { return "G"; }

    // --- Settings and origin -------------------------------------------------------------------------------
    /// Alpha 1, no outline, colours 0, the default font.
    void resetGraphicsSettings();
    void resetFont() { font = defaultFont; }
    /// Uses `f` from now on; null is ignored.
    void setFont(const FontFacePtr& f);
    /// Moves the origin by game pixels.
    void translate(double dx, double dy);
    /// Puts the origin at a game position (relative to the actor when drawing for one).
    void moveTo(double x, double y);
    /// Puts the origin on the actor's drawn corner.
    void translateToActor(const DrawnActor* a);
    /// Puts the origin at the screen's corner.
    void translateToScreen();
    /// (a << 24) + rgb in 32-bit wrapping arithmetic.
    static int32_t toARGB(int32_t rgb, int32_t a);
    /// The opening and closing steps of every stroked operation, for direct use of `graphics`.
    void startGraphics();
    void endGraphics();

    // --- Drawing (game pixels) -----------------------------------------------------------------------------
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRect(double x, double y, double w, double h);
    void fillRect(double x, double y, double w, double h);
    /// The corner size is in screen pixels, not scaled.
    void drawRoundRect(double x, double y, double w, double h, double arc);
    void fillRoundRect(double x, double y, double w, double h, double arc);
    void drawCircle(double x, double y, double r);
    void fillCircle(double x, double y, double r);
    /// One game pixel as whole screen pixels.
    void fillPixel(double x, double y);
    void beginDrawPolygon();
    void beginFillPolygon();
    void addPointToPolygon(double x, double y);
    void endDrawingPolygon();
    /// Text in the current font; cached by content, font, alpha, spacing and scale.
    void drawString(const std::string& text, double x, double y);
    /// An image with its top-left corner at (x, y), turned by `angle` radians about that corner.
    void drawImage(const display::BitmapDataPtr& img, double x, double y, double angle = 0);
    std::string getCacheKey(const std::string& text, const FontFace& f, double alpha) const;

    /// Ages the text cache by one frame, dropping entries unused for five frames.
    static void visitStringCache();
    /// The text cache (process-wide).
    static std::map<std::string, TemporaryImage>& drawnStringCache();
    /// Empties the text cache (full reload).
    static void resetStatics();

    FontFacePtr defaultFont;
    display::Graphics* graphics = nullptr;
    double x = 0, y = 0;
    double scaleX, scaleY;
    double alpha = 1.0;
    gl::BlendMode blendMode = gl::BlendMode::Normal;
    int strokeSize = 0;
    int fillColor = 0;
    int strokeColor = 0;
    FontFacePtr font;
    display::Matrix mtx;
    display::Rectangle rect, rect2;
    display::Point point, point2;
    bool drawPoly = false;
    int pointCounter = 0;
    double firstX = 0, firstY = 0;
    bool drawActor = false;
    const DrawnActor* actor = nullptr;

private:
    /// The surface drawn on; a text error when there is none (a G made apart from the engine's drawing).
    display::Graphics& surface() const;
    bool compensatesCamera() const;
    void shiftCamera(double sign);
    void openLine();
    void beginPolygon(bool outline);
};

} // namespace kestrum
