#include "kestrum/graphics/shaders/PostProcess.h"

#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/app/Assets.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Tweens.h"

#include <epoxy/gl.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace kestrum {

const std::string PostProcess::vertexShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
attribute vec4 aVertex;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";

namespace {

// A side of the window in pixels as the pass's surface takes it. Game code can write the window's size by name:
// NaN, 0 or a negative size gives one pixel, and one larger than the context can make a texture of stops there.
int surfaceSide(double windowSide)
{
    const gl::GlContext* context = gl::GlContext::current();
    const int largest = context && context->maxTextureSize() > 0 ? context->maxTextureSize() : INT32_MAX;
    return std::clamp(truncateToInt32(windowSide), 1, largest);
}

// The pass holds and shows the stage's picture, so its surface is the stage's size: the window's. That is the
// size the screen set-up laid the game out for, but for a resize the engine does not follow (a window resized
// by the system): a surface of the laid-out size would then be shown from the window's bottom-left corner, off
// the picture the mouse works on.
int windowWidth()
{
    return surfaceSide(Engine::stage ? Engine::stage->stageWidth() : Universal::windowWidth);
}

int windowHeight()
{
    return surfaceSide(Engine::stage ? Engine::stage->stageHeight() : Universal::windowHeight);
}

// How many floats the program's uniform `name` (a float or an array of floats) holds; 0 for any other kind.
int floatsOf(unsigned program, const std::string& name)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char text[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(text), &length, &size, &type, text);
        std::string active(text, static_cast<size_t>(length));
        if (auto bracket = active.find('['); bracket != std::string::npos) {
            active.resize(bracket);
        }
        if (active == name) {
            return type == GL_FLOAT ? size : 0;
        }
    }
    return 0;
}

// Mesa's software rasterisers: there a pass costs tens of nanoseconds a pixel, and reading back and copying
// memory is cheap.
bool softwareRenderer()
{
    static unsigned checked = 0;
    static bool software = false;
    if (checked != gl::GlContext::generation()) {
        checked = gl::GlContext::generation();
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                   renderer.find("swrast") != std::string::npos;
    }
    return software;
}

// GL blits, which need 3.0 or the framebuffer extensions.
bool canBlit()
{
    static const bool can = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
    return can;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Deletes a colour texture and the framebuffer it is drawn through, if made, and zeroes both names.
void deleteTarget(unsigned& texture, unsigned& framebuffer)
{
    if (texture) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    if (framebuffer) {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
}

} // namespace

std::vector<float> PostProcess::get_vertices()
{
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

std::shared_ptr<PostProcess> PostProcess::create(const std::string& text, bool isText)
{
    std::shared_ptr<PostProcess> pass(new PostProcess());
    if (isText) {
        pass->build(vertexShader, text);
        return pass;
    }
    std::string asset;
    if (!app::Assets::getBytes(text, asset)) {
        rt::trace("PostProcess - Missing shader file: " + text);
        pass->build(vertexShader, "");
        return pass;
    }
    if (text.size() > 6 && endsWith(text, ".glslx")) {
        tinyxml2::XMLDocument doc;
        const tinyxml2::XMLElement* root = nullptr;
        if (doc.Parse(asset.c_str(), asset.size()) == tinyxml2::XML_SUCCESS) {
            root = doc.FirstChildElement();
        }
        const tinyxml2::XMLElement* fragment = root ? root->FirstChildElement("fragment") : nullptr;
        if (!fragment) {
            rt::trace("PostProcess - No fragment program in " + text);
            pass->build(vertexShader, "");
            return pass;
        }
        const tinyxml2::XMLElement* vertex = root->FirstChildElement("vertex");
        const char* vertexText = vertex ? vertex->GetText() : nullptr;
        const char* fragmentText = fragment->GetText();
        pass->build(vertexText ? vertexText : vertexShader, fragmentText ? fragmentText : "");
        return pass;
    }
    pass->build(vertexShader, asset);
    return pass;
}

void PostProcess::build(const std::string& vertexSource, const std::string& fragmentSource)
{
    if (!gl::GlContext::current()) {
        rt::trace("PostProcess - No GL context; the pass is left out");
        return;
    }
    generation_ = gl::GlContext::generation();
    glGenFramebuffers(1, &framebuffer);
    rebuild();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT) {
            rt::trace("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
        } else if (status == GL_FRAMEBUFFER_UNSUPPORTED) {
            rt::trace("GL_FRAMEBUFFER_UNSUPPORTED");
        } else {
            rt::trace("Check frame buffer: " + std::to_string(status));
        }
    }
    const std::vector<float> quad = get_vertices();
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * sizeof(float)), quad.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    fullScreenShader =
        std::make_unique<Shader>(std::vector<Shader::Source>{{vertexSource, false}, {fragmentSource, true}});
    imageUniform = fullScreenShader->uniform("uImage0");
    timeUniform = fullScreenShader->uniform("uTime");
    resolutionUniform = fullScreenShader->uniform("uResolution");
    resolutionUsUniform = fullScreenShader->uniform("uResolutionUs");
    vertexSlot = fullScreenShader->attribute("aVertex");
    texCoordSlot = fullScreenShader->attribute("aTexCoord");
}

PostProcess::~PostProcess()
{
    detach();
    // GL names of a context that has since closed are stale and must not be deleted.
    if (generation_ != 0 && generation_ == gl::GlContext::generation()) {
        if (texture) {
            glDeleteTextures(1, &texture);
        }
        if (renderbuffer) {
            glDeleteRenderbuffers(1, &renderbuffer);
        }
        if (framebuffer) {
            glDeleteFramebuffers(1, &framebuffer);
        }
        if (buffer) {
            glDeleteBuffers(1, &buffer);
        }
        releaseCells();
        releaseScaled();
    } else if (fullScreenShader) {
        fullScreenShader->program = 0;
    }
}

void PostProcess::rebuild()
{
    if (!framebuffer || generation_ != gl::GlContext::generation()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (texture) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    if (renderbuffer) {
        glDeleteRenderbuffers(1, &renderbuffer);
        renderbuffer = 0;
    }
    textureWidth_ = windowWidth();
    textureHeight_ = windowHeight();
    texture = createTexture(textureWidth_, textureHeight_, GL_LINEAR);
    createRenderbuffer(textureWidth_, textureHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned PostProcess::createTexture(int width, int height, int filter, bool bgra)
{
    GLuint made = 0;
    glGenTextures(1, &made);
    glBindTexture(GL_TEXTURE_2D, made);
    if (bgra) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made, 0);
    return made;
}

void PostProcess::createRenderbuffer(int width, int height)
{
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

void PostProcess::readsOncePerCell(const std::string& scaleUniform, bool showsSample)
{
    cellScaleUniform_ = scaleUniform;
    cellsShowSample_ = showsSample;
}

std::optional<gl::CellGrid> PostProcess::cellGrid(int& columns, int& rows) const
{
    if (cellScaleUniform_.empty() || failed() || !Engine::stage) {
        return std::nullopt;
    }
    auto it = uniforms.find(cellScaleUniform_);
    const auto* scale = it == uniforms.end() ? nullptr : std::get_if<double>(&it->second.value);
    if (!scale || !(*scale >= 2.0 && *scale <= 64.0) || *scale != std::floor(*scale)) {
        return std::nullopt;
    }
    const int cell = static_cast<int>(*scale);
    const int width = windowWidth(), height = windowHeight();
    // The program reads the stage's size; the picture is the window's. Only where both agree and the cells
    // tile the picture exactly does every sample fall on a pixel's centre.
    if (Engine::stage->stageWidth() != width || Engine::stage->stageHeight() != height || width % cell != 0 ||
        height % cell != 0) {
        return std::nullopt;
    }
    columns = width / cell;
    rows = height / cell;
    // u = (i + 1 / (2 cell)) / columns is x = i * cell + 0.5; v counts rows from the bottom, so from the top the
    // sample is the cell's last row.
    return gl::CellGrid{cell, 0.5f, static_cast<float>(cell) - 0.5f, true};
}

bool PostProcess::canShowCells() const
{
    return canBlit() && gl::GlContext::current() && target() == 0 && softwareRenderer();
}

std::optional<gl::CellGrid> PostProcess::gameCellGrid(int& columns, int& rows, int& pictureWidth, int& pictureHeight,
                                                      CellPlacement& placement) const
{
    if (!cellsShowSample_ || gameCellsFailed_ || cellScaleUniform_.empty() || failed() || !Engine::stage ||
        !Engine::engine || !Engine::engine->root || !canShowCells()) {
        return std::nullopt;
    }
    const display::DisplayObject& root = *Engine::engine->root;
    const auto& area = root.scrollRect();
    if (root.parent() != Engine::stage || !area || !Engine::stage->transformMatrix().isIdentity()) {
        return std::nullopt;
    }
    auto it = uniforms.find(cellScaleUniform_);
    const auto* scale = it == uniforms.end() ? nullptr : std::get_if<double>(&it->second.value);
    // The game's picture scaled evenly, neither turned nor skewed. Unscaled, the window shows it as it is, and
    // the window's own cells serve.
    const display::Matrix m = root.transformMatrix();
    if (!scale || m.isIdentity() || !(m.a > 0) || m.a != m.d || m.b != 0 || m.c != 0 || !std::isfinite(m.tx) ||
        !std::isfinite(m.ty)) {
        return std::nullopt;
    }
    // The cell in the game's pixels: the cell side on the window over the game's scale, a whole number (but for
    // the rounding of the product that made the side).
    const double gamePixels = *scale / m.a;
    const double cell = std::round(gamePixels);
    if (!(cell >= 2.0 && cell <= 64.0) || std::abs(gamePixels - cell) > 1e-9 * cell) {
        return std::nullopt;
    }
    const int side = static_cast<int>(cell);
    const gl::GlContext* context = gl::GlContext::current();
    const double largest = context->maxTextureSize() > 0 ? context->maxTextureSize() : 16384.0;
    if (!(area->width >= side && area->height >= side && area->width <= largest && area->height <= largest) ||
        area->width != std::floor(area->width) || area->height != std::floor(area->height)) {
        return std::nullopt;
    }
    pictureWidth = static_cast<int>(area->width);
    pictureHeight = static_cast<int>(area->height);
    if (pictureWidth % side != 0 || pictureHeight % side != 0) {
        return std::nullopt;
    }
    columns = pictureWidth / side;
    rows = pictureHeight / side;
    placement = {m.tx, m.ty, cell * m.a, Engine::stage->color()};
    // The samples of the windowed cells: the same pixels as the game's window shows.
    return gl::CellGrid{side, 0.5f, static_cast<float>(side) - 0.5f, true};
}

void PostProcess::releaseCells()
{
    deleteTarget(cellTexture_, cellFramebuffer_);
    cellColumns_ = cellRows_ = 0;
}

void PostProcess::capture()
{
    cellsCaptured_ = false;
    gameCells_ = false;
    if (!framebuffer || generation_ != gl::GlContext::generation()) {
        return;
    }
    int columns = 0, rows = 0, pictureWidth = 0, pictureHeight = 0;
    // Where the window shows the game scaled (full screen on a screen of another size), the cells are those of
    // the game's own picture, drawn as its window shows them, and scaled when shown.
    CellPlacement placement;
    std::optional<gl::CellGrid> grid = gameCellGrid(columns, rows, pictureWidth, pictureHeight, placement);
    if (!grid && (grid = cellGrid(columns, rows))) {
        placement.side = grid->cell;
    }
    if (grid) {
        if (columns != cellColumns_ || rows != cellRows_ || !cellFramebuffer_) {
            releaseCells();
            glGenFramebuffers(1, &cellFramebuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, cellFramebuffer_);
            // Nearest: the program's sample lies inside its cell's texel, not at its centre. BGRA with alpha,
            // which Mesa's software rasteriser draws into about twice as fast as RGB; the grid keeps the
            // alpha at 1, so the cells read as the window-size RGB texture does.
            cellTexture_ = createTexture(columns, rows, GL_NEAREST, true);
            glBindTexture(GL_TEXTURE_2D, 0);
            cellColumns_ = columns;
            cellRows_ = rows;
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                releaseCells();
            }
        }
        if (cellFramebuffer_ && gl::GlContext::current()) {
            glBindFramebuffer(GL_FRAMEBUFFER, cellFramebuffer_);
            glViewport(0, 0, columns, rows);
            // Opaque cells, as an RGB texture would keep them.
            GLfloat clearColor[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
            glClearColor(clearColor[0], clearColor[1], clearColor[2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
            gl::GlContext::current()->renderDevice().setStageGrid(grid);
            if (pictureWidth > 0) {
                Engine::stage->drawNextFrameUnscaled(*Engine::engine->root, pictureWidth, pictureHeight);
                gameCells_ = true;
            }
            placement_ = placement;
            cellsCaptured_ = true;
            return;
        }
    }
    // A pass out of the engine's list when the window changed size (made before, or switched off over the
    // change) missed the rebuild: the picture would fill a corner of its old surface and be shown scaled twice.
    if (textureWidth_ != windowWidth() || textureHeight_ != windowHeight()) {
        rebuild();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, windowWidth(), windowHeight());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

unsigned PostProcess::target() const
{
    // A successor that failed to build is out of the chain: draw to the window instead.
    if (auto next = next_.lock(); next && !next->failed()) {
        return next->framebuffer;
    }
    return 0;
}

void PostProcess::_render()
{
    time += timeScale * Engine::elapsedTime;
    if (failed() || generation_ != gl::GlContext::generation()) {
        return;
    }
    if (cellsCaptured_ && cellsShowSample_ && showCells()) {
        cellsCaptured_ = false;
        return;
    }
    if (cellsCaptured_ && gameCells_) {
        // The program cannot show the game's cells: it reads a picture of the window. From the next frame on
        // the scene is drawn for it again; this one shows the cells as the program takes them.
        gameCellsFailed_ = true;
        rt::trace("PostProcess - The cells cannot be shown; the program draws the screen from the next frame");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target());
    glViewport(0, 0, windowWidth(), windowHeight());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(fullScreenShader->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cellsCaptured_ ? cellTexture_ : texture);
    cellsCaptured_ = false;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A program that never reads the texture coordinates (or one with a vertex program of its own) has no slot
    // for them: -1, which GL refuses as an attribute index.
    if (vertexSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(vertexSlot));
        glVertexAttribPointer(static_cast<GLuint>(vertexSlot), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    }
    if (texCoordSlot >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
        glVertexAttribPointer(static_cast<GLuint>(texCoordSlot), 2, GL_FLOAT, GL_FALSE, 16,
                              reinterpret_cast<const void*>(8));
    }
    glUniform1i(imageUniform, 0);
    glUniform1f(timeUniform, static_cast<float>(time));
    int stageWidth = windowWidth();
    int stageHeight = windowHeight();
    if (Engine::stage) {
        stageWidth = Engine::stage->stageWidth();
        stageHeight = Engine::stage->stageHeight();
    }
    glUniform2f(resolutionUniform, static_cast<float>(stageWidth), static_cast<float>(stageHeight));
    const double usX = Engine::screenScaleX * Engine::SCALE;
    const double usY = Engine::screenScaleY * Engine::SCALE;
    // A screen scale of 0 (before the screen is set up) would divide by zero: the size in game units is 0 then.
    glUniform2f(resolutionUsUniform, usX != 0 ? static_cast<float>(static_cast<int>(stageWidth / usX)) : 0.0f,
                usY != 0 ? static_cast<float>(static_cast<int>(stageHeight / usY)) : 0.0f);
    for (const auto& [name, u] : uniforms) {
        // Only as many floats as the uniform holds: more, or floats for a uniform of another kind, is a GL error.
        if (u.floats <= 0) {
            continue;
        }
        if (const auto* list = std::get_if<std::vector<double>>(&u.value)) {
            std::vector<float> values(list->begin(), list->end());
            const auto count = std::min(static_cast<GLsizei>(values.size()), static_cast<GLsizei>(u.floats));
            if (count > 0) {
                glUniform1fv(u.id, count, values.data());
            }
        } else {
            glUniform1f(u.id, static_cast<float>(std::get<double>(u.value)));
        }
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (vertexSlot >= 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(vertexSlot));
    }
    if (texCoordSlot >= 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
    }
    glUseProgram(0);
}

void PostProcess::releaseScaled()
{
    deleteTarget(scaledTexture_, scaledFramebuffer_);
    scaledWidth_ = scaledHeight_ = 0;
    shownCells_.clear();
}

bool PostProcess::showCells()
{
    // On a software rasteriser a full-window pass (the program, or a scaling blit) shades every pixel at tens of
    // nanoseconds each; the cells are read back, each repeated over its pixels, uploaded and copied over the
    // window instead.
    gl::GlContext* context = gl::GlContext::current();
    if (!canShowCells() || cellColumns_ <= 0 || cellRows_ <= 0) {
        return false;
    }
    const int width = windowWidth(), height = windowHeight();
    // Cells of the window's own picture show it whole, each over `cell` x `cell` of its pixels.
    if (!gameCells_ && (placement_.side * cellColumns_ != width || placement_.side * cellRows_ != height)) {
        return false;
    }
    if (width != scaledWidth_ || height != scaledHeight_ || !scaledFramebuffer_) {
        releaseScaled();
        glGenFramebuffers(1, &scaledFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer_);
        // Unsized with BGRA texels: Mesa then stores BGRA, which it copies to the window as plain memory
        // (from the RGBA8 of a sized format it draws the copy, over ten times slower).
        scaledTexture_ = createTexture(width, height, GL_NEAREST, true);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            releaseScaled();
            return false;
        }
        scaledWidth_ = width;
        scaledHeight_ = height;
    }
    const Layout layout{width, height, cellColumns_, cellRows_, placement_};
    if (!(layout == layoutOf_)) {
        layOut(layout);
        // What the texture shows around the cells, and where, is new: it is painted whole.
        shownCells_.clear();
    }
    const size_t cells = static_cast<size_t>(cellColumns_) * static_cast<size_t>(cellRows_);
    // The cells the scaled texture shows; a texture just made shows none of them.
    const bool kept = shownCells_.size() == cells;
    if (!kept) {
        shownCells_.assign(cells, 0);
    }
    cellPixels_.resize(cells);
    glBindFramebuffer(GL_FRAMEBUFFER, cellFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, cellColumns_, cellRows_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, cellPixels_.data());
    // The copy below turns the picture upside down (the window's rows run the other way in memory on Mesa,
    // where only such a copy is a plain one), so window row r is texture row height - 1 - r. Alpha is 1, as the
    // program reads it from the opaque cells. Only the bands of rows whose cells changed are scaled and
    // uploaded again.
    glBindTexture(GL_TEXTURE_2D, scaledTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const auto rowCells = [&](std::vector<uint32_t>& from, int r) {
        return from.begin() + static_cast<ptrdiff_t>(r) * cellColumns_;
    };
    // Room for the tallest band, made once: growing it band by band would zero it each time.
    if (scaledPixels_.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        scaledPixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    // The window still shows the scaled texture as it was after the last copy (and nothing around it) when that
    // copy was made in the frame before this one into a window of the same size, nothing else may have drawn
    // into the window since (this pass's own view is the one drawing noted since) and the swap between left
    // its pixels. Then only the bands uploaded now are copied over.
    const int drawableWidth = context->drawableWidth(), drawableHeight = context->drawableHeight();
    const bool windowKept = kept && context->keepsPixelsOverSwap() && drawableWidth == shownDrawableWidth_ &&
                            drawableHeight == shownDrawableHeight_ && shownSwap_ + 1 == context->swaps() &&
                            shownDrawing_ + 1 == context->windowDrawings();
    bands_.clear();
    const uint32_t around = placement_.around | 0xFF000000u;
    // Paints window rows [from, to) into the texture: row y is the band's row to - 1 - y.
    const auto paintRows = [&](int from, int to) {
        if (from >= to) {
            return;
        }
        uint32_t* const band = scaledPixels_.data();
        const uint32_t* painted = nullptr; // the band's row of the cell row painted last
        int paintedCellRow = -2;
        for (int y = from; y < to; ++y) {
            uint32_t* row = band + static_cast<size_t>(to - 1 - y) * width;
            const int cellRow = rowCell_[static_cast<size_t>(y)];
            if (cellRow == paintedCellRow) {
                std::copy_n(painted, width, row);
                continue;
            }
            if (cellRow < 0) {
                std::fill_n(row, width, around);
            } else {
                const uint32_t* shown = cellPixels_.data() + static_cast<size_t>(cellRow) * cellColumns_;
                uint32_t* out = row;
                for (const auto& [column, run] : columnRuns_) {
                    std::fill_n(out, run, column < 0 ? around : shown[column] | 0xFF000000u);
                    out += run;
                }
            }
            painted = row;
            paintedCellRow = cellRow;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height - to, width, to - from, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, band);
        bands_.emplace_back(height - to, height - from);
    };
    if (!kept) {
        paintRows(0, height);
        std::copy(cellPixels_.begin(), cellPixels_.end(), shownCells_.begin());
    }
    for (int cellRow = 0; kept && cellRow < cellRows_;) {
        if (std::equal(rowCells(cellPixels_, cellRow), rowCells(cellPixels_, cellRow + 1),
                       rowCells(shownCells_, cellRow))) {
            ++cellRow;
            continue;
        }
        int end = cellRow + 1;
        while (end < cellRows_ &&
               !std::equal(rowCells(cellPixels_, end), rowCells(cellPixels_, end + 1), rowCells(shownCells_, end))) {
            ++end;
        }
        paintRows(cellRowFrom_[static_cast<size_t>(cellRow)], cellRowTo_[static_cast<size_t>(end - 1)]);
        std::copy(rowCells(cellPixels_, cellRow), rowCells(cellPixels_, end), rowCells(shownCells_, cellRow));
        cellRow = end;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // The copy covers the picture whole; only a window larger than it has pixels left to clear: a strip right of
    // the picture and one below it (the picture's top is on the window's top), once for a window that keeps
    // them. A clear of the whole window would cost Mesa several times the copy.
    if (!windowKept && (drawableWidth > width || drawableHeight > height)) {
        glEnable(GL_SCISSOR_TEST);
        if (drawableWidth > width) {
            glScissor(width, 0, drawableWidth - width, drawableHeight);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (drawableHeight > height) {
            glScissor(0, 0, std::min(width, drawableWidth), drawableHeight - height);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFramebuffer_);
    if (!windowKept) {
        bands_.assign(1, {0, height});
    }
    // Texture rows [from, to) are window rows height - to up to height - from, the picture's top on the window's
    // top, as the stage draws it there (a window of another size than the picture's shows its top-left part; the
    // pointer's place on the game counts from that corner).
    // Only what lands on the window is copied: Mesa copies a blit that it must clip pixel by pixel.
    const int columns = std::min(width, drawableWidth);
    for (const auto& [from, bandTo] : bands_) {
        const int to = std::min(bandTo, drawableHeight);
        if (from < to && columns > 0) {
            glBlitFramebuffer(0, from, columns, to, 0, drawableHeight - from, columns, drawableHeight - to,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shownSwap_ = context->swaps();
    shownDrawing_ = context->windowDrawings();
    shownDrawableWidth_ = drawableWidth;
    shownDrawableHeight_ = drawableHeight;
    return true;
}

void PostProcess::layOut(const Layout& layout)
{
    layoutOf_ = layout;
    const CellPlacement& p = layout.placement;
    // A window pixel shows the cell its centre lies in.
    const auto cellAt = [&p](int pixel, double origin, int cells) {
        const double at = std::floor((pixel + 0.5 - origin) / p.side);
        return at >= 0 && at < cells ? static_cast<int>(at) : -1;
    };
    rowCell_.resize(static_cast<size_t>(layout.height));
    cellRowFrom_.assign(static_cast<size_t>(layout.rows), 0);
    cellRowTo_.assign(static_cast<size_t>(layout.rows), 0);
    // Rows before a cell row's first (or in a cell row of none) start and end it where the next one starts.
    int next = 0;
    for (int y = 0; y < layout.height; ++y) {
        const int cellRow = cellAt(y, p.top, layout.rows);
        rowCell_[static_cast<size_t>(y)] = cellRow;
        if (cellRow < 0) {
            continue;
        }
        for (; next <= cellRow; ++next) {
            cellRowFrom_[static_cast<size_t>(next)] = y;
            cellRowTo_[static_cast<size_t>(next)] = y;
        }
        cellRowTo_[static_cast<size_t>(cellRow)] = y + 1;
    }
    const int last = next > 0 ? cellRowTo_[static_cast<size_t>(next - 1)] : 0;
    for (; next < layout.rows; ++next) {
        cellRowFrom_[static_cast<size_t>(next)] = last;
        cellRowTo_[static_cast<size_t>(next)] = last;
    }
    columnRuns_.clear();
    for (int x = 0; x < layout.width; ++x) {
        const int column = cellAt(x, p.left, layout.columns);
        if (columnRuns_.empty() || columnRuns_.back().first != column) {
            columnRuns_.emplace_back(column, 0);
        }
        ++columnRuns_.back().second;
    }
}

const std::shared_ptr<PostProcess>& PostProcess::set_to(const std::shared_ptr<PostProcess>& next)
{
    next_ = next;
    if (next) {
        renderTo = next->framebuffer;
    } else {
        renderTo.reset();
    }
    return next;
}

void PostProcess::enable(const std::shared_ptr<PostProcess>& to)
{
    if (Engine::engine && Engine::engine->root) {
        attachTo(*Engine::engine->root);
    }
    set_to(to);
}

void PostProcess::setUniform(const std::string& name, std::variant<double, std::vector<double>> value)
{
    if (auto it = uniforms.find(name); it != uniforms.end()) {
        it->second.value = std::move(value);
        return;
    }
    const int id = fullScreenShader ? fullScreenShader->uniform(name) : UNIFORM_NOT_FOUND;
    if (id == UNIFORM_NOT_FOUND) {
        return;
    }
    uniforms.emplace(name, Uniform{id, std::move(value), floatsOf(fullScreenShader->program, name)});
}

double PostProcess::getUniform(const std::string& name) const
{
    auto it = uniforms.find(name);
    if (it == uniforms.end()) {
        return -1.0;
    }
    if (const auto* number = std::get_if<double>(&it->second.value)) {
        return *number;
    }
    const auto& list = std::get<std::vector<double>>(it->second.value);
    return list.empty() ? -1.0 : list.front();
}

void PostProcess::tweenUniform(const std::string& name, double newValue, double duration, tween::Easing ease)
{
    auto it = uniforms.find(name);
    if (it == uniforms.end()) {
        return;
    }
    Uniform* u = &it->second;
    tween::Tweens::shared()
        .tween(*this, duration,
               {{"uniform:" + name,
                 [u] {
                     const auto* number = std::get_if<double>(&u->value);
                     return number ? *number : 0.0;
                 },
                 [u](double v) { u->value = v; }, newValue}})
        .ease(ease ? ease : tween::Easing(tween::Linear::easeNone));
}

void PostProcess::attachTo(display::DisplayObjectContainer& layer)
{
    detach();
    auto view = display::makeOwned<display::OpenGLView>();
    std::weak_ptr<PostProcess> self = weak_from_this();
    view->setRender([self](const display::Rectangle&) {
        if (auto pass = self.lock()) {
            pass->_render();
        }
    });
    view_ = view->handle();
    layer.addChild(std::move(view));
}

void PostProcess::detach()
{
    if (auto* view = view_.as<display::DisplayObject>(); view && view->parent()) {
        view->parent()->removeChild(view);
    }
    view_ = rt::ObjectHandle();
}

bool PostProcess::attached() const
{
    return view_.get() != nullptr;
}

} // namespace kestrum
