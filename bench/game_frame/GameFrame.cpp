// The game's own frame: the real program (the game's scene, content and behaviours) run in this process headless
// on the software GL driver, with --frame-ms 16, --seed 1 and the scripted play of play.txt (inputgen --play:
// walking, swinging, jumping). Frames from --from to --frames are measured: wall time and CPU time (every
// thread of the process, the rasteriser's too) from the start of one frame to the start of the next, and what
// the kit asked of GL in them: draw calls, texture and program changes, framebuffer binds, GL objects created and
// bytes of texels uploaded. The run is made twice, in child processes with LP_NUM_THREADS=1 and =4 (the driver
// reads it once when it loads).
// The last line is "ratio: X": the 1-thread run's median frame time over 16.7 ms (goal: at most 1).
// Usage: game_frame [--frames N] [--from F] [--runs R] [--threads T,...] [--input FILE] [--dump DIR --every K]
//                   [--passes] [--waits [N]] [--per-frame FILE] [--where]
//   R runs per thread count, interleaved; each row keeps the run with the lowest median (default 1).
//   --dump writes every Kth frame as it goes to the window (DIR/frame-NNNN.png), in one 1-thread run: for
//   comparing two builds' pictures frame by frame.
//   --input plays FILE instead of play.txt (a file with no events times a still frame: the first scene left alone).
//   --passes is one run (LP_NUM_THREADS as set, else 1) that finishes GL around every draw, clear, blit, read-back
//   and upload and prints, per program, framebuffer and viewport, the milliseconds a frame spent there.
//   --waits is one run (LP_NUM_THREADS as set, else 1) that times the main thread's wall time inside each GL
//   entry point, nothing finished: where it waits for the rasteriser (a read-back, an upload into a texture
//   still in use, a switch of target) and what the driver does on it; "blocked" is the wall time of the calls in
//   which the thread went to sleep (a real wait; the rest of off_cpu is the thread preempted, by the
//   rasteriser's threads among others). --waits N also lists frame N's calls in order, marking those it slept
//   in. main_cpu is the main thread's own CPU.
//   --per-frame FILE is one run (LP_NUM_THREADS as set, else 1) that writes a line for every frame to FILE:
//   the frame, its wall ms, the GL objects made so far, the resident size in KB, the second the frame began on
//   the monotonic clock and the frame's CPU ms (every thread's; other work on the machine moves it less than the
//   wall time), to find the frames of a long script that take far longer than the rest and growth that does not
//   stop. The start cuts a profile to one frame: perf record -k CLOCK_MONOTONIC, then perf report --time.
//   --where runs once with 1 thread and tells where the GL objects made and the texels uploaded in the measured
//   frames come from: each distinct call stack with its count, largest first (names through addr2line).
// Wall-clock figures on a busy machine are noisy: pin it (taskset -c N) and compare interleaved runs.
#include "common/SelfPath.h"
#include "game/GameClasses.h"
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/EngineClasses.h"
#include "platform/app/Application.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Random.h"

#include "platform/display/Stage.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// What the kit asked of GL, counted by wrapping libepoxy's dispatch pointers.
struct GlCounts {
    int64_t draws = 0;
    int64_t textureChanges = 0;
    int64_t programChanges = 0;
    int64_t framebufferBinds = 0;
    int64_t objects = 0;
    int64_t uploadBytes = 0;
};
GlCounts counts;
std::function<void()> onGl = [] {};

// --where: the call stacks of objects made and texels uploaded once `whereFrom` frames have run.
bool whereOn = false;
int64_t whereFrom = 0;
struct Origin {
    int64_t calls = 0, objects = 0, bytes = 0;
    std::string what;
};
std::map<std::vector<void*>, Origin> origins;

void noteOrigin(const char* what, int64_t objects, int64_t bytes)
{
    if (!whereOn || !kestrum::ApplicationMain::app || kestrum::ApplicationMain::app->frameCount() < whereFrom) {
        return;
    }
    void* frames[32];
    const int n = backtrace(frames, 32);
    // The first frame is this function's own.
    Origin& o = origins[std::vector<void*>(frames + std::min(n, 1), frames + n)];
    ++o.calls;
    o.objects += objects;
    o.bytes += bytes;
    o.what = what;
}

// The function holding a return address, through addr2line on the file it was loaded from.
std::string nameOf(void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) {
        return "?";
    }
    char command[1024];
    // A return address points after the call: look one byte back.
    const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
    std::snprintf(command, sizeof command, "addr2line -C -f -e '%s' 0x%llx 2>/dev/null", info.dli_fname,
                  static_cast<unsigned long long>(offset));
    std::string out;
    if (FILE* pipe = popen(command, "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            out += line;
        }
        pclose(pipe);
    }
    const size_t cut = out.find('\n');
    std::string function = cut == std::string::npos ? out : out.substr(0, cut);
    if (function.empty() || function == "??") {
        const char* file = std::strrchr(info.dli_fname, '/');
        return std::string(file ? file + 1 : info.dli_fname) + "+" + std::to_string(offset);
    }
    return function.size() > 150 ? function.substr(0, 150) + "..." : function;
}

void printOrigins()
{
    std::vector<std::pair<std::vector<void*>, Origin>> list(origins.begin(), origins.end());
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second.objects != b.second.objects ? a.second.objects > b.second.objects
                                                    : a.second.bytes > b.second.bytes;
    });
    std::map<void*, std::string> names;
    for (const auto& [stack, o] : list) {
        std::printf("%s: %lld calls, %lld objects, %.1f KB\n", o.what.c_str(), static_cast<long long>(o.calls),
                    static_cast<long long>(o.objects), static_cast<double>(o.bytes) / 1024.0);
        int shown = 0;
        for (size_t i = 0; i < stack.size() && shown < 12; ++i) {
            auto [at, fresh] = names.try_emplace(stack[i]);
            if (fresh) {
                at->second = nameOf(stack[i]);
            }
            // The counting hooks' own frames say nothing.
            if (at->second.find("(anonymous namespace)::") != std::string::npos) {
                continue;
            }
            ++shown;
            std::printf("    %s\n", at->second.c_str());
            if (at->second.rfind("kestrum::app::Application::", 0) == 0) {
                break;
            }
        }
    }
}
// --passes: GL is finished before and after every draw, clear, blit, read-back and upload, and the time goes
// to the program, framebuffer and viewport of the call (with the sizes of the texture bound), to see what each
// pass and target costs the rasteriser. Each finish also costs a flush, so small calls read high.
bool passes = false;
bool measuring = false;
GLuint boundFramebuffer = 0;
struct PassKey {
    GLuint program, framebuffer;
    int width, height;
    bool operator<(const PassKey& o) const
    {
        return std::tie(program, framebuffer, width, height) < std::tie(o.program, o.framebuffer, o.width, o.height);
    }
};
struct PassCost {
    double ms = 0;
    int64_t calls = 0;
    std::map<std::pair<int, int>, int> textures; ///< Sizes of the texture bound, and how often.
};
std::map<PassKey, PassCost> passCosts;
std::map<GLuint, std::string> shaderText;
std::map<GLuint, std::string> programText; ///< A program's fragment stage.

int64_t texelBytes(GLenum format, GLsizei w, GLsizei h)
{
    const int per = format == GL_RGBA || format == GL_BGRA ? 4 : format == GL_RGB ? 3 : 1;
    return static_cast<int64_t>(w) * h * per;
}

// A hook takes over one of libepoxy's dispatch pointers. It keeps epoxy's own pointer until the first call:
// that one resolves the driver's function and writes it over the pointer; the hook then takes the resolved
// function and puts itself back.
template <auto& Slot, typename Fn = std::remove_reference_t<decltype(Slot)>> struct Hook;

double seconds();

// One call finished and timed for --passes.
template <typename Call> void timePass(Call&& call)
{
    epoxy_glFinish();
    GLint program = 0, viewport[4] = {0, 0, 0, 0}, tw = 0, th = 0;
    epoxy_glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    epoxy_glGetIntegerv(GL_VIEWPORT, viewport);
    epoxy_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    epoxy_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    const double start = seconds();
    call();
    epoxy_glFinish();
    PassCost& cost = passCosts[PassKey{static_cast<GLuint>(program), boundFramebuffer, viewport[2], viewport[3]}];
    cost.ms += (seconds() - start) * 1000.0;
    cost.calls += 1;
    cost.textures[{tw, th}] += 1;
}

// --waits: the wall time the main thread spends inside each GL entry point (the driver's own work there, and
// its waits for the rasteriser), without finishing anything.
bool waits = false;
struct WaitCost {
    double ms = 0;
    double offCpuMs = 0;  ///< Of which the thread was not running: waiting.
    double blockedMs = 0; ///< Wall time of the calls in which the thread went to sleep (not only preempted).
    int64_t calls = 0;
};
std::map<std::pair<std::string, GLuint>, WaitCost> waitCosts; ///< By entry point and framebuffer bound.
double threadCpuSeconds();
long voluntarySwitches();
// --waits N also lists frame N's timed calls in order: when each started (ms into the frame), its wall time
// and how much of it the thread waited.
int64_t traceFrame = -1;
double frameStart = 0;
struct TracedCall {
    std::string name;
    GLuint framebuffer;
    double at, ms, offCpuMs;
    bool blocked;            ///< The thread went to sleep in the call (a wait for the rasteriser, not only preemption).
    GLuint program, texture; ///< Bound at the call.
};
GLuint boundProgram = 0;
GLenum activeUnit = GL_TEXTURE0;
std::map<GLenum, GLuint> boundTextures;
std::vector<TracedCall> traced;
bool tracingFrame();

template <auto& Slot, typename R, typename... A> struct Hook<Slot, R (*)(A...)> {
    static inline R (*stub)(A...) = nullptr;
    static inline R (*real)(A...) = nullptr;
    static inline void (*count)(A...) = nullptr;
    static inline bool timed = false;         ///< Timed for --passes.
    static inline const char* name = nullptr; ///< Timed for --waits under this name.

    static R call(A... a)
    {
        onGl();
        count(a...);
        if constexpr (std::is_void_v<R>) {
            if (timed && passes && measuring && real) {
                timePass([&] { real(a...); });
                return;
            }
            if (name && waits && measuring && real) {
                const GLuint framebuffer = boundFramebuffer;
                const long sleepsBefore = voluntarySwitches();
                const double start = seconds(), startCpu = threadCpuSeconds();
                real(a...);
                const double wall = seconds() - start, cpu = threadCpuSeconds() - startCpu;
                const bool blocked = voluntarySwitches() != sleepsBefore;
                WaitCost& cost = waitCosts[{name, framebuffer}];
                cost.ms += wall * 1000.0;
                cost.offCpuMs += std::max(0.0, wall - cpu) * 1000.0;
                cost.blockedMs += blocked ? wall * 1000.0 : 0.0;
                cost.calls += 1;
                if (tracingFrame() && (wall >= 20e-6 || std::strcmp(name, "glBindFramebuffer") == 0)) {
                    traced.push_back({name, framebuffer, (start - frameStart) * 1000.0, wall * 1000.0,
                                      std::max(0.0, wall - cpu) * 1000.0, blocked, boundProgram,
                                      boundTextures[GL_TEXTURE0]});
                }
                return;
            }
        }
        if (!real) {
            Slot = stub;
            struct Back {
                ~Back()
                {
                    real = Slot;
                    Slot = &call;
                }
            } back;
            return stub(a...);
        }
        return real(a...);
    }

    static void install(void (*counter)(A...))
    {
        stub = Slot;
        count = counter;
        Slot = &call;
    }

    /// Times the call under `label` for --waits (installing the hook first when nothing counts it).
    static void timeAs(const char* label)
    {
        if (!count) {
            install([](A...) {});
        }
        name = label;
    }
};

// The hooks timed for --waits, after every counting hook is in.
#define GAME_FRAME_WAIT(fn) Hook<epoxy_##fn>::timeAs(#fn)
void installWaitTimers()
{
    GAME_FRAME_WAIT(glDrawElements);
    GAME_FRAME_WAIT(glDrawArrays);
    GAME_FRAME_WAIT(glClear);
    GAME_FRAME_WAIT(glBindFramebuffer);
    GAME_FRAME_WAIT(glBindTexture);
    GAME_FRAME_WAIT(glUseProgram);
    GAME_FRAME_WAIT(glReadPixels);
    GAME_FRAME_WAIT(glTexImage2D);
    GAME_FRAME_WAIT(glTexSubImage2D);
    GAME_FRAME_WAIT(glBlitFramebuffer);
    GAME_FRAME_WAIT(glCopyTexSubImage2D);
    GAME_FRAME_WAIT(glFramebufferTexture2D);
    GAME_FRAME_WAIT(glBufferData);
    GAME_FRAME_WAIT(glFlush);
    GAME_FRAME_WAIT(glFinish);
    GAME_FRAME_WAIT(glGetIntegerv);
    GAME_FRAME_WAIT(glGetFloatv);
    GAME_FRAME_WAIT(glTexParameteri);
    GAME_FRAME_WAIT(glGenerateMipmap);
    GAME_FRAME_WAIT(glDeleteTextures);
    GAME_FRAME_WAIT(glViewport);
    GAME_FRAME_WAIT(glScissor);
    GAME_FRAME_WAIT(glEnable);
    GAME_FRAME_WAIT(glDisable);
    GAME_FRAME_WAIT(glColorMask);
}
#undef GAME_FRAME_WAIT

void installWrappers()
{
    Hook<epoxy_glDrawElements>::install([](GLenum, GLsizei, GLenum, const void*) { ++counts.draws; });
    Hook<epoxy_glDrawArrays>::install([](GLenum, GLint, GLsizei) { ++counts.draws; });
    Hook<epoxy_glUseProgram>::install([](GLuint p) {
        if (p != boundProgram && p != 0) {
            ++counts.programChanges;
        }
        boundProgram = p;
    });
    Hook<epoxy_glActiveTexture>::install([](GLenum unit) { activeUnit = unit; });
    Hook<epoxy_glBindTexture>::install([](GLenum, GLuint t) {
        if (t != 0 && boundTextures[activeUnit] != t) {
            ++counts.textureChanges;
        }
        boundTextures[activeUnit] = t;
    });
    Hook<epoxy_glBindFramebuffer>::install([](GLenum target, GLuint f) {
        ++counts.framebufferBinds;
        if (target != GL_READ_FRAMEBUFFER) {
            boundFramebuffer = f;
        }
    });
    if (passes) {
        Hook<epoxy_glDrawElements>::timed = true;
        Hook<epoxy_glDrawArrays>::timed = true;
        Hook<epoxy_glClear>::install([](GLbitfield) {});
        Hook<epoxy_glClear>::timed = true;
        Hook<epoxy_glBlitFramebuffer>::install(
            [](GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {});
        Hook<epoxy_glBlitFramebuffer>::timed = true;
        Hook<epoxy_glReadPixels>::install([](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {});
        Hook<epoxy_glReadPixels>::timed = true;
        Hook<epoxy_glTexSubImage2D>::timed = true;
        Hook<epoxy_glShaderSource>::install([](GLuint shader, GLsizei n, const GLchar* const* text, const GLint*) {
            std::string all;
            for (GLsizei i = 0; i < n; ++i) {
                all += text[i];
            }
            shaderText[shader] = all;
        });
        Hook<epoxy_glAttachShader>::install([](GLuint program, GLuint shader) {
            if (shaderText[shader].find("gl_FragColor") != std::string::npos) {
                programText[program] = shaderText[shader];
            }
        });
    }
    Hook<epoxy_glFramebufferTexture2D>::install([](GLenum, GLenum, GLenum, GLuint texture, GLint) {
        if (tracingFrame() && texture != 0) {
            traced.push_back({"attach texture " + std::to_string(texture), boundFramebuffer,
                              (seconds() - frameStart) * 1000.0, 0, 0, false, boundProgram, texture});
        }
    });
    Hook<epoxy_glGenTextures>::install([](GLsizei n, GLuint*) {
        counts.objects += n;
        noteOrigin("texture", n, 0);
    });
    Hook<epoxy_glGenFramebuffers>::install([](GLsizei n, GLuint*) {
        counts.objects += n;
        noteOrigin("framebuffer", n, 0);
    });
    Hook<epoxy_glGenRenderbuffers>::install([](GLsizei n, GLuint*) {
        counts.objects += n;
        noteOrigin("renderbuffer", n, 0);
    });
    Hook<epoxy_glGenBuffers>::install([](GLsizei n, GLuint*) {
        counts.objects += n;
        noteOrigin("buffer", n, 0);
    });
    Hook<epoxy_glTexImage2D>::install(
        [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum, const void* data) {
            if (data) {
                counts.uploadBytes += texelBytes(format, w, h);
                noteOrigin("upload", 0, texelBytes(format, w, h));
            }
        });
    Hook<epoxy_glTexSubImage2D>::install(
        [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum, const void*) {
            counts.uploadBytes += texelBytes(format, w, h);
            noteOrigin("sub-image upload", 0, texelBytes(format, w, h));
        });
    if (waits) {
        installWaitTimers();
    }
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// How often the calling thread went to sleep of its own accord: a wait on a lock or a fence, where being
// preempted counts elsewhere.
long voluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double traceStart = 0;

bool tracingFrame()
{
    const bool on =
        traceFrame >= 0 && kestrum::ApplicationMain::app && kestrum::ApplicationMain::app->frameCount() == traceFrame;
    if (on && traced.empty()) {
        traceStart = frameStart;
    }
    return on;
}

std::string playFile = GAME_FRAME_PLAY;
std::string dumpDir;
std::string perFrameFile;
int64_t dumpEvery = 0;
int64_t swaps = 0;

struct Mark {
    double wall, cpu;
    double mainCpu; ///< The main thread's alone.
    GlCounts gl;
    long rssKb = 0; ///< Read for --per-frame only.
};

// The resident size from /proc/self/statm, in KB.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The child: the game for `frames` frames, one mark at the start of each; prints one line of figures.
} // namespace

// The window's swap, taken over from SDL for --dump: the frame is read before it is shown.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    ++swaps;
    if (!dumpDir.empty() && kestrum::ApplicationMain::app && dumpEvery > 0) {
        // The loading screen swaps many times within one frame: each frame is written once.
        static int64_t lastDumped = -1;
        const int64_t frame = kestrum::ApplicationMain::app->frameCount();
        if (frame % dumpEvery == 0 && frame != lastDumped) {
            lastDumped = frame;
            char name[64];
            std::snprintf(name, sizeof name, "/frame-%04lld.png", static_cast<long long>(frame));
            (void)kestrum::ApplicationMain::app->stage().saveScreenshot(dumpDir + name);
        }
    }
    real(window);
}

namespace {

int child(int64_t frames, int64_t from)
{
    char home[] = "/tmp/game_frame_XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_DATA_HOME", home, 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    using kestrum::ApplicationMain;
    const std::vector<std::string> args = {"--headless",  "--frame-ms",           "16",      "--seed", "1",
                                           "--frames",    std::to_string(frames), "--input", playFile, "--root",
                                           TOVRIN_BIN_DIR};
    if (auto error = ApplicationMain::options.parse(args)) {
        std::fprintf(stderr, "game_frame: %s\n", error->c_str());
        return 1;
    }
    kestrum::rt::Random::seed(*ApplicationMain::options.seed);
    installWrappers();
    std::vector<Mark> marks;
    marks.reserve(static_cast<size_t>(frames) + 1);
    // Every mark is kept until the end, and --per-frame reports the resident size of each frame: the storage for
    // the marks is touched now, so that it is resident from the first frame on instead of showing as growth of
    // 80 bytes a frame (8 MB over 100,000 frames).
    marks.resize(marks.capacity());
    marks.clear();
    bool hooked = false;
    // The application exists once its loop runs; the first GL call of the first frame adds the marking hook.
    auto hookOnce = [&] {
        if (!hooked && ApplicationMain::app) {
            hooked = true;
            ApplicationMain::app->addFrameHook([&](int64_t) {
                marks.push_back({seconds(), cpuSeconds(), cpuSeconds(CLOCK_THREAD_CPUTIME_ID), counts,
                                 perFrameFile.empty() ? 0 : residentKb()});
                frameStart = marks.back().wall;
                measuring = static_cast<int64_t>(marks.size()) >= from && static_cast<int64_t>(marks.size()) < frames;
            });
        }
    };
    onGl = hookOnce;
    kestrum::rt::registerRuntimeClasses();
    kestrum::registerAllEngineClasses();
    scripts::registerGameClasses();
    const int code = ApplicationMain::main();
    marks.push_back({seconds(), cpuSeconds(), cpuSeconds(CLOCK_THREAD_CPUTIME_ID), counts});
    std::string rm = std::string("rm -rf ") + home;
    (void)std::system(rm.c_str());
    if (code != 0) {
        std::fprintf(stderr, "game_frame: the game ended with %d\n", code);
        return 1;
    }
    if (whereOn) {
        printOrigins();
    }
    // marks[i] is the start of hook frame i (the hook is added during frame 0, so it first runs at frame 1).
    const size_t first = static_cast<size_t>(std::max<int64_t>(from, 1) - 1);
    if (marks.size() < first + 2) {
        std::fprintf(stderr, "game_frame: only %zu frames marked\n", marks.size());
        return 1;
    }
    std::vector<double> wall;
    for (size_t i = first; i + 1 < marks.size(); ++i) {
        wall.push_back((marks[i + 1].wall - marks[i].wall) * 1000.0);
    }
    if (!perFrameFile.empty()) {
        FILE* out = std::fopen(perFrameFile.c_str(), "w");
        if (!out) {
            std::perror(perFrameFile.c_str());
            return 1;
        }
        std::fprintf(out, "frame wall_ms gl_objects rss_kb start_s cpu_ms\n");
        for (size_t i = first; i + 1 < marks.size(); ++i) {
            std::fprintf(out, "%zu %.3f %lld %ld %.6f %.3f\n", i + 1, (marks[i + 1].wall - marks[i].wall) * 1000.0,
                         static_cast<long long>(marks[i].gl.objects), marks[i].rssKb, marks[i].wall,
                         (marks[i + 1].cpu - marks[i].cpu) * 1000.0);
        }
        std::fclose(out);
    }
    const Mark& a = marks[first];
    const Mark& b = marks.back();
    const double n = static_cast<double>(marks.size() - 1 - first);
    std::vector<double> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double mean = 0;
    for (double w : wall) {
        mean += w;
    }
    mean /= static_cast<double>(wall.size());
    // Objects made after the first seconds: the last half of the measured frames.
    const Mark& half = marks[first + (marks.size() - 1 - first) / 2];
    if (passes) {
        std::vector<std::pair<PassKey, PassCost>> sorted(passCosts.begin(), passCosts.end());
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
        std::printf("%9s %7s %8s %5s %11s  %s\n", "ms/frame", "calls", "program", "fb", "viewport",
                    "textures bound (most used) | end of the fragment program");
        for (const auto& [key, cost] : sorted) {
            std::vector<std::pair<int, std::pair<int, int>>> sizes;
            for (const auto& [size, times] : cost.textures) {
                sizes.push_back({times, size});
            }
            std::sort(sizes.rbegin(), sizes.rend());
            std::string bound;
            for (size_t i = 0; i < sizes.size() && i < 3; ++i) {
                bound += std::to_string(sizes[i].second.first) + "x" + std::to_string(sizes[i].second.second) + " ";
            }
            std::string text = programText[key.program];
            std::replace_if(
                text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
            text = text.size() > 70 ? text.substr(text.size() - 70) : text;
            std::printf("%9.3f %7.2f %8u %5u %5dx%-5d  %s| %s\n", cost.ms / n, static_cast<double>(cost.calls) / n,
                        key.program, key.framebuffer, key.width, key.height, bound.c_str(), text.c_str());
        }
    }
    if (waits) {
        std::vector<std::pair<std::pair<std::string, GLuint>, WaitCost>> sorted(waitCosts.begin(), waitCosts.end());
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
        std::printf("%9s %9s %9s %8s %5s  %s\n", "ms/frame", "off_cpu", "blocked", "calls", "fb",
                    "inside GL (main thread)");
        WaitCost total;
        for (const auto& [key, cost] : sorted) {
            total.ms += cost.ms;
            total.offCpuMs += cost.offCpuMs;
            total.blockedMs += cost.blockedMs;
            if (cost.ms / n >= 0.02) {
                std::printf("%9.3f %9.3f %9.3f %8.2f %5u  %s\n", cost.ms / n, cost.offCpuMs / n, cost.blockedMs / n,
                            static_cast<double>(cost.calls) / n, key.second, key.first.c_str());
            }
        }
        std::printf("%9.3f %9.3f %9.3f %8s %5s  all timed calls\n", total.ms / n, total.offCpuMs / n,
                    total.blockedMs / n, "", "");
    }
    if (!traced.empty()) {
        std::printf("frame %lld (from %.6f s on the monotonic clock), binds and calls of 20 us or more: start_ms "
                    "wall_ms off_cpu_ms fb call (* the thread slept in it)\n",
                    static_cast<long long>(traceFrame), traceStart);
        for (const TracedCall& c : traced) {
            std::printf("%8.3f %7.3f %7.3f %5u %c%s (program %u, texture %u)\n", c.at, c.ms, c.offCpuMs, c.framebuffer,
                        c.blocked ? '*' : ' ', c.name.c_str(), c.program, c.texture);
        }
    }
    std::printf(
        "median_ms %.3f mean_ms %.3f cpu_ms %.3f main_cpu_ms %.3f draws %.2f textures %.2f programs %.2f fbbinds %.2f "
        "objects %.3f late_objects %lld upload_kb %.1f frames %.0f\n",
        median, mean, (b.cpu - a.cpu) * 1000.0 / n, (b.mainCpu - a.mainCpu) * 1000.0 / n,
        static_cast<double>(b.gl.draws - a.gl.draws) / n,
        static_cast<double>(b.gl.textureChanges - a.gl.textureChanges) / n,
        static_cast<double>(b.gl.programChanges - a.gl.programChanges) / n,
        static_cast<double>(b.gl.framebufferBinds - a.gl.framebufferBinds) / n,
        static_cast<double>(b.gl.objects - a.gl.objects) / n, static_cast<long long>(b.gl.objects - half.gl.objects),
        static_cast<double>(b.gl.uploadBytes - a.gl.uploadBytes) / n / 1024.0, n);
    return 0;
}

std::map<std::string, double> parseFigures(const std::string& line)
{
    std::map<std::string, double> out;
    std::istringstream in(line);
    std::string key;
    double value = 0;
    while (in >> key >> value) {
        out[key] = value;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int64_t frames = 400, from = 100;
    int runs = 1;
    bool isChild = false;
    std::vector<int> threads = {1, 4};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--child") {
            isChild = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        } else if (arg == "--from" && i + 1 < argc) {
            from = std::atoll(argv[++i]);
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--dump" && i + 1 < argc) {
            dumpDir = argv[++i];
        } else if (arg == "--passes") {
            passes = true;
        } else if (arg == "--waits") {
            waits = true;
            if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) {
                traceFrame = std::atoll(argv[++i]);
            }
        } else if (arg == "--every" && i + 1 < argc) {
            dumpEvery = std::atoll(argv[++i]);
        } else if (arg == "--input" && i + 1 < argc) {
            playFile = argv[++i];
        } else if (arg == "--per-frame" && i + 1 < argc) {
            perFrameFile = argv[++i];
        } else if (arg == "--where") {
            whereOn = true;
        } else if (arg == "--threads" && i + 1 < argc) {
            threads.clear();
            std::stringstream list(argv[++i]);
            for (std::string t; std::getline(list, t, ',');) {
                threads.push_back(std::max(1, std::atoi(t.c_str())));
            }
        } else {
            std::fprintf(stderr,
                         "usage: game_frame [--frames N] [--from F] [--runs R] [--threads T,...] [--input FILE] "
                         "[--dump DIR --every K] [--passes] [--waits [N]] [--per-frame FILE] [--where]\n");
            return 2;
        }
    }
    if (frames < from + 2) {
        std::fprintf(stderr, "game_frame: --frames must exceed --from by 2 or more\n");
        return 2;
    }
    whereFrom = from;
    if (isChild || !dumpDir.empty() || passes || waits || whereOn || !perFrameFile.empty()) {
        if (!isChild) {
            setenv("LP_NUM_THREADS", "1", 0); // read by the driver when it loads
        }
        if (!dumpDir.empty() && dumpEvery <= 0) {
            dumpEvery = 1;
        }
        return child(frames, from);
    }
    const std::optional<std::string> selfPath = bench::selfPath();
    if (!selfPath) {
        return 1;
    }
    const std::string& self = *selfPath;
    std::printf("game frame, 1280x720, --frame-ms 16 --seed 1, scripted play; frames %lld-%lld\n",
                static_cast<long long>(from), static_cast<long long>(frames - 1));
    std::map<int, std::map<std::string, double>> best;
    for (int r = 0; r < runs; ++r) {
        for (int t : threads) {
            const std::string command = "LP_NUM_THREADS=" + std::to_string(t) + " '" + self + "' --child --frames " +
                                        std::to_string(frames) + " --from " + std::to_string(from) + " --input '" +
                                        playFile + "'";
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) {
                std::perror("popen");
                return 1;
            }
            std::string output;
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) {
                output += buffer;
            }
            if (pclose(pipe) != 0) {
                std::fprintf(stderr, "game_frame: the run with %d threads failed\n", t);
                return 1;
            }
            const size_t at = output.rfind("median_ms");
            if (at == std::string::npos) {
                std::fprintf(stderr, "game_frame: no figures from the run with %d threads\n", t);
                return 1;
            }
            auto figures = parseFigures(output.substr(at));
            if (!best.count(t) || figures["median_ms"] < best[t]["median_ms"]) {
                best[t] = figures;
            }
        }
    }
    std::printf("%-8s %10s %9s %9s %9s %7s %9s %9s %8s %8s %9s %10s\n", "threads", "median_ms", "mean_ms", "cpu_ms",
                "main_cpu", "draws", "textures", "programs", "fbbinds", "objects", "late_obj", "upload_kb");
    for (int t : threads) {
        auto& f = best[t];
        std::printf("%-8d %10.2f %9.2f %9.2f %9.2f %7.1f %9.1f %9.1f %8.1f %8.2f %9.0f %10.1f\n", t, f["median_ms"],
                    f["mean_ms"], f["cpu_ms"], f["main_cpu_ms"], f["draws"], f["textures"], f["programs"], f["fbbinds"],
                    f["objects"], f["late_objects"], f["upload_kb"]);
    }
    // The ratio is the 1-thread row's; without one, the first row's.
    const int key = best.count(1) ? 1 : threads.front();
    std::printf("ratio: %.3f\n", best[key]["median_ms"] / 16.7);
    return 0;
}
