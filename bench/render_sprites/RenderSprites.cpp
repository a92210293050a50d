// Frames per second drawing many moving sprites from one sheet: through the display list (Bitmaps on the
// stage, and one Tilemap), beside a minimal hand-written GL loop drawing the same quads, in the same run.
// Each rate is that of the fastest frame over many interleaved runs of the three. Prints one row per sprite
// count, then "ratio: X": the worst count's display-list frame rate over the bare batch's (goal: at least 0.9).
// Usage: render_sprites [--seconds S] [--window]   (S: the time spent at each sprite count, default 3)
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/GlContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace kestrum;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int screenW = 1280;
constexpr int screenH = 720;
constexpr int spriteSize = 16;

struct Mover {
    float x, y, vx, vy;
};

std::vector<Mover> makeMovers(int count)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, screenW - spriteSize), py(0, screenH - spriteSize), v(-3, 3);
    std::vector<Mover> movers(static_cast<size_t>(count));
    for (auto& m : movers) {
        m = {px(rng), py(rng), v(rng), v(rng)};
    }
    return movers;
}

void step(Mover& m)
{
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > screenW - spriteSize) {
        m.vx = -m.vx;
    }
    if (m.y < 0 || m.y > screenH - spriteSize) {
        m.vy = -m.vy;
    }
}

// Times `frames` frames of `frame` (each finished with glFinish, after one unmeasured warm-up frame) and
// keeps the fastest in `best` (seconds).
void measure(int frames, const std::function<void()>& frame, double& best)
{
    frame();
    glFinish();
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        glFinish();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The sheet: 32x32 with four 16x16 frames (coloured discs with a transparent edge).
std::shared_ptr<display::BitmapData> makeSheet()
{
    auto sheet = std::make_shared<display::BitmapData>(32, 32, true, 0);
    const uint32_t colors[4] = {0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0C040};
    for (int f = 0; f < 4; ++f) {
        const int ox = (f % 2) * 16, oy = (f / 2) * 16;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const float dx = x - 7.5f, dy = y - 7.5f;
                if (dx * dx + dy * dy < 56) {
                    sheet->setPixel32(ox + x, oy + y, colors[f]);
                }
            }
        }
    }
    return sheet;
}

// The hand-written baseline: one buffer of x, y, u, v quads, one program, one draw per frame.
class Baseline {
public:
    explicit Baseline(unsigned texture) : texture_(texture)
    {
        const char* vs =
            "attribute vec2 p; attribute vec2 t; varying vec2 uv; uniform vec2 size;"
            "void main(){ uv = t; gl_Position = vec4(p.x / size.x * 2.0 - 1.0, 1.0 - p.y / size.y * 2.0, 0.0, 1.0); }";
        const char* fs = "varying vec2 uv; uniform sampler2D tex; void main(){ gl_FragColor = texture2D(tex, uv); }";
        program_ = glCreateProgram();
        for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            glAttachShader(program_, s);
            glDeleteShader(s);
        }
        glBindAttribLocation(program_, 0, "p");
        glBindAttribLocation(program_, 1, "t");
        glLinkProgram(program_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    ~Baseline()
    {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteProgram(program_);
    }

    void frame(std::vector<Mover>& movers)
    {
        const size_t n = movers.size();
        if (indices_.size() != n * 6) {
            indices_.resize(n * 6);
            for (size_t q = 0; q < n; ++q) {
                const auto b = static_cast<uint32_t>(q * 4);
                const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::memcpy(&indices_[q * 6], quad, sizeof(quad));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 4), indices_.data(),
                         GL_STATIC_DRAW);
            vertices_.resize(n * 16);
        }
        for (size_t i = 0; i < n; ++i) {
            Mover& m = movers[i];
            step(m);
            const float u0 = (i % 4 % 2) * 0.5f, v0 = (i % 4 / 2) * 0.5f;
            const float x0 = m.x, y0 = m.y, x1 = m.x + spriteSize, y1 = m.y + spriteSize;
            const float quad[16] = {x0, y0, u0,        v0,        x1, y0, u0 + 0.5f, v0,
                                    x1, y1, u0 + 0.5f, v0 + 0.5f, x0, y1, u0,        v0 + 0.5f};
            std::memcpy(&vertices_[i * 16], quad, sizeof(quad));
        }
        glViewport(0, 0, screenW, screenH);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glUniform2f(glGetUniformLocation(program_, "size"), screenW, screenH);
        glUniform1i(glGetUniformLocation(program_, "tex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * 4), vertices_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glUseProgram(0);
    }

private:
    unsigned texture_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<uint32_t> indices_;
    std::vector<float> vertices_;
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3.0;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else {
            std::printf("usage: render_sprites [--seconds S] [--window]\n");
            return 0;
        }
    }
    gl::GlContext context;
    gl::GlContextOptions options;
    options.title = "render_sprites";
    options.width = screenW;
    options.height = screenH;
    options.headless = !window;
    options.vsync = false;
    if (!context.open(options)) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto sheet = makeSheet();
    gl::Texture* texture = sheet->texture();
    texture->setSmoothing(false);

    std::printf("%8s %14s %14s %14s %8s %8s %10s\n", "sprites", "display fps", "tilemap fps", "baseline fps", "ratio",
                "tile/gl", "draw calls");
    double worst = 1e9;
    for (int count : {1000, 10000, 50000}) {
        // Display list: one Bitmap per sprite, each showing one of the sheet's four frames (region views that
        // share the sheet's texture).
        std::shared_ptr<display::BitmapData> frames[4];
        for (int f = 0; f < 4; ++f) {
            frames[f] = display::BitmapData::region(sheet, {double(f % 2 * 16), double(f / 2 * 16), 16, 16});
        }
        display::Stage spriteStage(screenW, screenH, 0xFFFFFF);
        auto spriteMovers = makeMovers(count);
        std::vector<display::Bitmap*> sprites;
        for (size_t i = 0; i < spriteMovers.size(); ++i) {
            sprites.push_back(spriteStage.addChild(display::makeOwned<display::Bitmap>(frames[i % 4])));
        }
        // Tile map: one tile per sprite, a 16x16 frame of the sheet each.
        display::Stage tileStage(screenW, screenH, 0xFFFFFF);
        auto tileset = std::make_shared<display::Tileset>(sheet);
        for (int f = 0; f < 4; ++f) {
            tileset->addRect({double(f % 2 * 16), double(f / 2 * 16), 16, 16});
        }
        auto* map = tileStage.addChild(display::makeOwned<display::Tilemap>(screenW, screenH, tileset, false));
        auto tileMovers = makeMovers(count);
        std::vector<display::Tile*> tiles;
        for (size_t i = 0; i < tileMovers.size(); ++i) {
            tiles.push_back(map->addTile(std::make_unique<display::Tile>(static_cast<int>(i % 4))));
        }
        Baseline baseline(texture->id());
        auto baseMovers = makeMovers(count);

        // The machine is shared: interleave short runs of the three, many times over, and keep each one's
        // fastest frame, so a burst of load elsewhere does not land on one of them only.
        double displayBest = 1e9, tileBest = 1e9, baseBest = 1e9;
        const auto start = Clock::now();
        int round = 0;
        while (round < 6 || std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            // About a tenth of a second per run, at least three frames.
            const int frames = std::max(3, static_cast<int>(0.1 / std::max(baseBest, 1e-4)));
            measure(
                frames,
                [&] {
                    for (size_t i = 0; i < spriteMovers.size(); ++i) {
                        step(spriteMovers[i]);
                        sprites[i]->setX(spriteMovers[i].x);
                        sprites[i]->setY(spriteMovers[i].y);
                    }
                    spriteStage.enterFrame();
                    spriteStage.render();
                    context.swap();
                },
                displayBest);
            measure(
                frames,
                [&] {
                    for (size_t i = 0; i < tileMovers.size(); ++i) {
                        step(tileMovers[i]);
                        tiles[i]->setX(tileMovers[i].x);
                        tiles[i]->setY(tileMovers[i].y);
                    }
                    tileStage.render();
                    context.swap();
                },
                tileBest);
            measure(
                frames,
                [&] {
                    baseline.frame(baseMovers);
                    context.swap();
                },
                baseBest);
            ++round;
        }
        const double ratio = baseBest / displayBest;
        worst = std::min(worst, ratio);
        std::printf("%8d %14.1f %14.1f %14.1f %8.2f %8.2f %10d\n", count, 1 / displayBest, 1 / tileBest, 1 / baseBest,
                    ratio, baseBest / tileBest, spriteStage.frameStats().drawCalls);
        std::fflush(stdout);
    }
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
