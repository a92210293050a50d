// One full-screen post-processing pass: an off-screen framebuffer with a colour texture the size of the window,
// a program of the built-in vertex program and a fragment program, a screen quad, and named float uniforms.
// The engine captures the frame into the first pass; each pass draws its texture through its program into the
// next pass's framebuffer, the last one into the window. A pass whose program failed to build is left out of
// the chain (traced), so the screen keeps drawing.
// Lifetime: shared (std::shared_ptr) by the engine's shader list and the effect that made it; it owns its GL
// objects and deletes them with itself. Its view in the shader layer is owned by that layer and refers back to
// the pass weakly.
#pragma once

#include "kestrum/graphics/shaders/Shader.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/gl/RenderDevice.h"
#include "platform/runtime/Object.h"
#include "platform/tween/Easing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrum {

class PostProcess : public rt::Object, public std::enable_shared_from_this<PostProcess> {
public:
    /// A uniform the caller set: its location, its value (a number or an array of numbers) and how many floats
    /// the program's uniform holds (0 when it is not of floats, which no value sets).
    struct Uniform {
        int id;
        std::variant<double, std::vector<double>> value;
        int floats = 1;
    };

    static constexpr int UNIFORM_NOT_FOUND = -1;
    /// The vertex program shared by every pass.
    static const std::string vertexShader;
    /// The screen quad: six vertices of x, y (clip space), u, v.
    static std::vector<float> get_vertices();

    /// With `isText` the text is the fragment program; otherwise it names a text asset holding it (a ".glslx"
    /// XML document with `vertex` and `fragment` elements, or a plain fragment program).
    static std::shared_ptr<PostProcess> create(const std::string& text, bool isText = false);
    ~PostProcess() override;
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    /// Makes the pass's framebuffer the target of what is rendered next.
    void capture();
    /// Draws the captured texture through the program into the next pass or the window.
    void _render();
    /// Recreates the texture and depth buffer at the window's size.
    void rebuild();
    /// Renders into `next` from now on (null: the window). Returns `next`.
    const std::shared_ptr<PostProcess>& set_to(const std::shared_ptr<PostProcess>& next);
    /// Puts the pass on top of the engine's root sprite, outside the engine's shader list, rendering into `to`
    /// (null: the window).
    void enable(const std::shared_ptr<PostProcess>& to = nullptr);
    /// Tells the pass that its program reads the captured picture only once per square cell, at
    /// `(floor(vTexCoord * res) + 1.0 / (2.0 * scale)) / res` with `res = floor(uResolution / scale)` and
    /// `scale` the float uniform named here: the left column and bottom row of each cell's pixels. While the
    /// cells are whole pixels that divide the screen, the scene is then drawn at one pixel per cell, 1/scale^2
    /// of the pixels, and the pass reads those (the same texels it would take from the full picture).
    /// With `showsSample` the program's colour is that sample as it is: the pass then scales the cells up to
    /// its target (nearest, each cell's pixel over the cell's pixels) without running the program. Where the
    /// window shows the game scaled (in full screen on a screen of another size) and a cell is a whole number
    /// of the game's pixels, it then shows the cells the game's own window would show, scaled to where the
    /// game lands on the window and with the stage's colour around them: square cells of `scale` window
    /// pixels, each the colour of the same pixel of the game as in the window.
    void readsOncePerCell(const std::string& scaleUniform, bool showsSample = false);
    /// Sets a float (or float array) uniform; a name the program does not use is ignored.
    void setUniform(const std::string& name, std::variant<double, std::vector<double>> value);
    /// The uniform's value, -1 when it was never set.
    double getUniform(const std::string& name) const;
    /// Tweens a set uniform to `newValue` over `duration` seconds.
    void tweenUniform(const std::string& name, double newValue, double duration = 1.0,
                      tween::Easing ease = tween::Linear::easeNone);

    /// Puts a view of the pass on top of `layer` (drawn there by the display list).
    void attachTo(display::DisplayObjectContainer& layer);
    /// Takes the pass's view out of its layer.
    void detach();
    /// Whether the pass has a view in a layer.
    bool attached() const;
    /// True when the program did not build (the pass then draws nothing).
    bool failed() const { return !fullScreenShader || fullScreenShader->failed(); }

    unsigned framebuffer = 0;
    unsigned renderbuffer = 0;
    unsigned texture = 0;
    std::unique_ptr<Shader> fullScreenShader;
    unsigned buffer = 0;
    /// The framebuffer `_render` draws into: the next pass's, or null for the window.
    std::optional<unsigned> renderTo;
    double time = 0;
    double timeScale = 1.0;
    int vertexSlot = -1, texCoordSlot = -1;
    int imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
    std::map<std::string, Uniform> uniforms;

private:
    PostProcess() = default;
    void build(const std::string& vertexSource, const std::string& fragmentSource);
    /// A new RGB texture (BGRA with alpha when `bgra`) of `width` x `height` with the given filter, attached as
    /// the bound framebuffer's colour; left bound.
    static unsigned createTexture(int width, int height, int filter, bool bgra = false);
    void createRenderbuffer(int width, int height);
    unsigned target() const;
    /// Where the cells land on the window: the top-left corner of the first and the side of each, in window
    /// pixels; and what the window shows around them.
    struct CellPlacement {
        double left = 0, top = 0, side = 1;
        uint32_t around = 0; ///< 0xRRGGBB
        bool operator==(const CellPlacement&) const = default;
    };
    /// A window of `width` x `height` showing `columns` x `rows` cells placed so.
    struct Layout {
        int width = 0, height = 0, columns = 0, rows = 0;
        CellPlacement placement;
        bool operator==(const Layout&) const = default;
    };
    /// The cells the scene can be drawn at this frame (columns x rows of `cell` pixels), if any.
    std::optional<gl::CellGrid> cellGrid(int& columns, int& rows) const;
    /// Where the window shows the game scaled (the game's root sprite scaled evenly and placed on the stage,
    /// as in full screen) and a cell is a whole number of the game's pixels: the cells of the game's own
    /// picture, drawn as a window of the game's size would show it (`pictureWidth` x `pictureHeight`), and
    /// where they land on the window. Only when the pass can show them itself (see `showCells`).
    std::optional<gl::CellGrid> gameCellGrid(int& columns, int& rows, int& pictureWidth, int& pictureHeight,
                                             CellPlacement& placement) const;
    /// Whether `showCells` can put cells on the window this frame.
    bool canShowCells() const;
    void releaseCells();
    /// Puts the captured cells, scaled up to their placement, on the window (the program's picture, for cells of
    /// the window's own); false when this is not the cheaper way (another pass follows, or the renderer is not
    /// a software one).
    bool showCells();
    void releaseScaled();
    /// Works out which window rows and columns show which cells for `layout`.
    void layOut(const Layout& layout);

    std::weak_ptr<PostProcess> next_;
    rt::ObjectHandle view_;
    unsigned generation_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0; ///< The size `texture` and the depth buffer were made at.
    std::string cellScaleUniform_;
    bool cellsShowSample_ = false;
    unsigned cellFramebuffer_ = 0;
    unsigned cellTexture_ = 0;
    int cellColumns_ = 0, cellRows_ = 0;
    bool cellsCaptured_ = false;   ///< This frame's scene went to the cells.
    bool gameCells_ = false;       ///< Those cells are of the game's own picture, placed by `placement_`.
    bool gameCellsFailed_ = false; ///< They could not be shown once: the program is run from then on.
    CellPlacement placement_;
    // The cells scaled up to the window on the CPU, uploaded into a window-size target and copied over.
    unsigned scaledFramebuffer_ = 0;
    unsigned scaledTexture_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    std::vector<uint32_t> cellPixels_;
    std::vector<uint32_t> shownCells_; ///< The cells the scaled texture holds now.
    std::vector<uint32_t> scaledPixels_;
    std::vector<std::pair<int, int>> bands_; ///< Rows [from, to) of the scaled texture uploaded this frame.
    // The window's rows and columns over the cells, for the placement and sizes in `layoutOf_`: each window
    // row's cell row (-1 outside the cells), each cell row's first window row and the one after its last, and
    // the window's columns in runs of one cell column each (-1 outside).
    Layout layoutOf_;
    std::vector<int> rowCell_;
    std::vector<int> cellRowFrom_, cellRowTo_;
    std::vector<std::pair<int, int>> columnRuns_; ///< (cell column or -1, window columns)
    // The context's swaps and window drawings when this pass last copied to the window (which then showed the
    // scaled texture whole), and the window's size then.
    uint64_t shownSwap_ = 0;
    uint64_t shownDrawing_ = 0;
    int shownDrawableWidth_ = 0, shownDrawableHeight_ = 0;
};

} // namespace kestrum
