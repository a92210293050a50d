// Frames per second drawing many moving sprites from one sheet, three ways in the same run: through the display
// list as one Bitmap per sprite on the stage, as one tile per sprite in a Tilemap, and by a minimal hand-written
// GL batch, taking turns frame by frame. Each rate is that of the median frame; each ratio to the bare batch is
// the median over the turns of the turn's ratio of frame times.
//
// All three draw the same quads with the same GL state, so that only the work of getting them there differs:
// - 16x16 quads at whole pixels: the sprites step by whole pixels, so the Bitmaps' pixel snapping moves none of
//   them and the tiles, which are not snapped, land on the same pixels;
// - one texture, nearest filtering, clamped; premultiplied "over" blending (one, one minus source alpha);
// - 16-byte vertices (x, y, u, v floats) in one buffer uploaded each frame, 32-bit indices, one draw call, a
//   vertex stage multiplying the position by a 4x4 projection and a fragment stage that only samples;
// - the sheet's frames reach the edges of their cells, so no quad is trimmed to the visible texels.
// One difference in GL state is left as it is: the Tilemap clips to its own area, here the whole screen, with a
// scissor. Before the timing a frame of each is read back and compared with the bare batch's; a difference stops
// the bench.
//
// The runs are made in child processes with LP_NUM_THREADS=1 and =4 (the driver reads it once when it loads):
// one row per thread setting and sprite count. The last line is "ratio: X", the worst row's frame rate of the
// display list (the Bitmaps or the Tilemap, whichever is slower) over the bare batch's (goal: at least 0.95).
// Usage: render_sprites [--seconds S] [--threads T,...] [--counts N,...] [--window]
//   S: the time spent at each sprite count (default 3), and at least 30 turns.
//   --side display|tilemap|baseline --frames F [--counts N]: draws that side alone F frames (for profilers) and
//   prints the medians of the time to hand a frame to GL, the main thread's CPU time for it and the frame's.
// Pin it (taskset -c) on a busy machine: the rasteriser threads share the cores they are given.
#include "common/Median.h"
#include "common/SelfPath.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/gl/GlContext.h"

#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrum;
using bench::median;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int screenW = 1280;
constexpr int screenH = 720;
constexpr int spriteSize = 16;
// The fewest turns timed at each sprite count, however long they take.
constexpr int kLeastTurns = 30;

struct Mover {
    float x, y, vx, vy;
};

// Whole-pixel positions and speeds (1 to 3 pixels a frame each way).
std::vector<Mover> makeMovers(int count)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, screenW - spriteSize), py(0, screenH - spriteSize), v(1, 3), sign(0, 1);
    std::vector<Mover> movers(static_cast<size_t>(count));
    for (auto& m : movers) {
        const int vx = v(rng) * (sign(rng) ? 1 : -1);
        const int vy = v(rng) * (sign(rng) ? 1 : -1);
        m = {float(px(rng)), float(py(rng)), float(vx), float(vy)};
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

// The sheet: 32x32 with four 16x16 frames, coloured discs whose transparent corners leave texels on every edge
// of their cell.
std::shared_ptr<display::BitmapData> makeSheet()
{
    auto sheet = std::make_shared<display::BitmapData>(32, 32, true, 0);
    const uint32_t colors[4] = {0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0C040};
    for (int f = 0; f < 4; ++f) {
        const int ox = (f % 2) * 16, oy = (f / 2) * 16;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const float dx = x - 7.5f, dy = y - 7.5f;
                if (dx * dx + dy * dy < 64) {
                    sheet->setPixel32(ox + x, oy + y, colors[f]);
                }
            }
        }
    }
    return sheet;
}

// The hand-written batch: one buffer of x, y, u, v quads, one program, one draw per frame.
class Baseline {
public:
    explicit Baseline(unsigned texture) : texture_(texture)
    {
        const char* vs = "attribute vec4 p; attribute vec2 t; varying vec2 uv; uniform mat4 m;"
                         "void main(){ uv = t; gl_Position = m * p; }";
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
        // Target pixels (top-left origin) to clip space.
        const float projection[16] = {2.0f / screenW, 0, 0, 0, 0, -2.0f / screenH, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        glViewport(0, 0, screenW, screenH);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "m"), 1, GL_FALSE, projection);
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

// The three ways of drawing `count` sprites, each with its own movers (made alike, so that after the same
// number of frames they stand at the same places).
class Scene {
public:
    Scene(const std::shared_ptr<display::BitmapData>& sheet, gl::GlContext& context, int count)
        : context_(context), spriteStage_(screenW, screenH, 0xFFFFFF), tileStage_(screenW, screenH, 0xFFFFFF),
          baseline_(sheet->texture()->id())
    {
        // One Bitmap per sprite, each showing one of the sheet's four frames (region views that share the
        // sheet's texture).
        std::shared_ptr<display::BitmapData> frames[4];
        for (int f = 0; f < 4; ++f) {
            frames[f] = display::BitmapData::region(sheet, {double(f % 2 * 16), double(f / 2 * 16), 16, 16});
        }
        spriteMovers_ = makeMovers(count);
        for (size_t i = 0; i < spriteMovers_.size(); ++i) {
            sprites_.push_back(spriteStage_.addChild(display::makeOwned<display::Bitmap>(frames[i % 4])));
        }
        // One tile per sprite, a 16x16 frame of the sheet each.
        auto tileset = std::make_shared<display::Tileset>(sheet);
        for (int f = 0; f < 4; ++f) {
            tileset->addRect({double(f % 2 * 16), double(f / 2 * 16), 16, 16});
        }
        auto* map = tileStage_.addChild(display::makeOwned<display::Tilemap>(screenW, screenH, tileset, false));
        tileMovers_ = makeMovers(count);
        for (size_t i = 0; i < tileMovers_.size(); ++i) {
            tiles_.push_back(map->addTile(std::make_unique<display::Tile>(static_cast<int>(i % 4))));
        }
        baseMovers_ = makeMovers(count);
    }

    void displayFrame()
    {
        for (size_t i = 0; i < spriteMovers_.size(); ++i) {
            step(spriteMovers_[i]);
            sprites_[i]->setX(spriteMovers_[i].x);
            sprites_[i]->setY(spriteMovers_[i].y);
        }
        spriteStage_.enterFrame();
        spriteStage_.render();
        context_.swap();
    }

    void tileFrame()
    {
        for (size_t i = 0; i < tileMovers_.size(); ++i) {
            step(tileMovers_[i]);
            tiles_[i]->setX(tileMovers_[i].x);
            tiles_[i]->setY(tileMovers_[i].y);
        }
        tileStage_.render();
        context_.swap();
    }

    void baseFrame()
    {
        baseline_.frame(baseMovers_);
        context_.swap();
    }

    int drawCalls() const { return spriteStage_.frameStats().drawCalls; }

private:
    gl::GlContext& context_;
    display::Stage spriteStage_;
    display::Stage tileStage_;
    Baseline baseline_;
    std::vector<Mover> spriteMovers_, tileMovers_, baseMovers_;
    std::vector<display::Bitmap*> sprites_;
    std::vector<display::Tile*> tiles_;
};

// The number of pixels of two frames that differ.
size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// The calling thread's CPU time in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<int> parseList(const char* text)
{
    std::vector<int> list;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        list.push_back(std::max(1, std::atoi(item.c_str())));
    }
    return list;
}

// The runs of one process (one thread setting): a "row" line per sprite count.
int child(const std::vector<int>& counts, double seconds, bool window, const std::string& side, int sideFrames)
{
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
    if (texture->hasTransparentMargin()) {
        std::fprintf(stderr, "render_sprites: the sheet has a transparent margin; the display list would trim\n");
        return 1;
    }

    for (int count : counts) {
        Scene scene(sheet, context, count);
        if (!side.empty()) {
            const auto frame = [&] {
                if (side == "display") {
                    scene.displayFrame();
                } else if (side == "tilemap") {
                    scene.tileFrame();
                } else {
                    scene.baseFrame();
                }
            };
            // The time to hand a frame to GL (the walk, the vertices and the driver's binning) and the whole
            // frame's, medians.
            // The main thread's CPU time to do so, which load elsewhere changes little.
            std::vector<double> submit, submitCpu, whole;
            for (int i = 0; i < sideFrames; ++i) {
                const auto start = Clock::now();
                const double cpuStart = threadCpuMs();
                frame();
                submitCpu.push_back(threadCpuMs() - cpuStart);
                const auto handed = Clock::now();
                glFinish();
                submit.push_back(std::chrono::duration<double, std::milli>(handed - start).count());
                whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::printf("%s %d: submit_ms %.3f submit_cpu_ms %.3f frame_ms %.3f\n", side.c_str(), count, median(submit),
                        median(submitCpu), median(whole));
            continue;
        }
        // The same frame three ways: the same picture, or the comparison is not of like with like.
        scene.displayFrame();
        const auto displayPixels = context.readPixels(0, 0, screenW, screenH);
        scene.tileFrame();
        const auto tilePixels = context.readPixels(0, 0, screenW, screenH);
        scene.baseFrame();
        const auto basePixels = context.readPixels(0, 0, screenW, screenH);
        const size_t displayDiff = differingPixels(displayPixels, basePixels);
        const size_t tileDiff = differingPixels(tilePixels, basePixels);
        if (displayDiff || tileDiff) {
            std::fprintf(stderr,
                         "render_sprites: %d sprites: %zu pixels of the display list's frame and %zu of the "
                         "tile map's differ from the bare batch's\n",
                         count, displayDiff, tileDiff);
            return 1;
        }

        // The machine is shared and its load comes and goes within a second: the three take turns frame by
        // frame (each finished with glFinish), in an order that rotates, and each turn's three frames are
        // compared with each other only. A side's rate is its median frame's; its ratio to the bare batch is
        // the median over the turns of the bare frame's time over its own, so that load that lands on one
        // frame, or drifts from one turn to the next, moves neither much.
        const std::function<void()> sides[3] = {[&] { scene.displayFrame(); }, [&] { scene.tileFrame(); },
                                                [&] { scene.baseFrame(); }};
        for (const auto& side : sides) { // unmeasured: buffers sized, programs in place
            side();
            glFinish();
        }
        std::vector<double> times[3];
        std::vector<double> displayRatios, tileRatios;
        const auto start = Clock::now();
        for (int turn = 0; turn < kLeastTurns || std::chrono::duration<double>(Clock::now() - start).count() < seconds;
             ++turn) {
            double took[3];
            for (int j = 0; j < 3; ++j) {
                const int k = (j + turn) % 3;
                const auto frameStart = Clock::now();
                sides[k]();
                glFinish();
                took[k] = std::chrono::duration<double>(Clock::now() - frameStart).count();
                times[k].push_back(took[k]);
            }
            displayRatios.push_back(took[2] / took[0]);
            tileRatios.push_back(took[2] / took[1]);
        }
        std::printf("row %d %.3f %.3f %.3f %.4f %.4f %d\n", count, 1 / median(times[0]), 1 / median(times[1]),
                    1 / median(times[2]), median(displayRatios), median(tileRatios), scene.drawCalls());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3.0;
    bool window = false;
    bool isChild = false;
    std::vector<int> threads = {1, 4};
    std::vector<int> counts = {1000, 10000, 50000};
    std::string side;
    int sideFrames = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else if (!std::strcmp(argv[i], "--child")) {
            isChild = true;
        } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            threads = parseList(argv[++i]);
        } else if (!std::strcmp(argv[i], "--counts") && i + 1 < argc) {
            counts = parseList(argv[++i]);
        } else if (!std::strcmp(argv[i], "--side") && i + 1 < argc) {
            side = argv[++i];
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            sideFrames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: render_sprites [--seconds S] [--threads T,...] [--counts N,...] [--window]\n"
                                 "       render_sprites --side display|tilemap|baseline --frames F [--counts N,...]\n");
            return 2;
        }
    }
    if (!side.empty() && side != "display" && side != "tilemap" && side != "baseline") {
        std::fprintf(stderr, "render_sprites: --side is display, tilemap or baseline\n");
        return 2;
    }
    if (isChild || !side.empty()) {
        return child(counts, seconds, window, side, sideFrames);
    }
    const std::optional<std::string> selfPath = bench::selfPath();
    if (!selfPath) {
        return 1;
    }
    const std::string& self = *selfPath;
    std::string countList;
    for (int c : counts) {
        countList += (countList.empty() ? "" : ",") + std::to_string(c);
    }
    std::printf("%7s %8s %12s %12s %13s %10s %8s %6s\n", "threads", "sprites", "display fps", "tilemap fps",
                "baseline fps", "display/gl", "tile/gl", "draws");
    double worst = 1e9;
    std::string renderer;
    for (int t : threads) {
        char secondsText[32];
        std::snprintf(secondsText, sizeof secondsText, "%g", seconds);
        const std::string command = "LP_NUM_THREADS=" + std::to_string(t) + " '" + self + "' --child --seconds " +
                                    secondsText + " --counts " + countList + (window ? " --window" : "");
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            std::perror("popen");
            return 1;
        }
        int rows = 0;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            int count = 0, draws = 0;
            double display = 0, tile = 0, base = 0, displayRatio = 0, tileRatio = 0;
            if (std::sscanf(line, "row %d %lf %lf %lf %lf %lf %d", &count, &display, &tile, &base, &displayRatio,
                            &tileRatio, &draws) == 7) {
                worst = std::min({worst, displayRatio, tileRatio});
                std::printf("%7d %8d %12.1f %12.1f %13.1f %10.3f %8.3f %6d\n", t, count, display, tile, base,
                            displayRatio, tileRatio, draws);
                std::fflush(stdout);
                ++rows;
            } else if (!std::strncmp(line, "renderer: ", 10) && renderer.empty()) {
                renderer = line;
            }
        }
        if (pclose(pipe) != 0 || rows != static_cast<int>(counts.size())) {
            std::fprintf(stderr, "render_sprites: the run with LP_NUM_THREADS=%d failed\n", t);
            return 1;
        }
    }
    std::printf("%s", renderer.c_str());
    std::printf("ratio: %.3f\n", worst);
    return 0;
}
