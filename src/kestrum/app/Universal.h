// The root display sprite of the game: sets up screen scaling, creates the engine when preloading completes,
// and offers the small static services of the shell. Lifetime: owned by the stage's root container; a full
// game reload replaces it with a new one.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/runtime/Trace.h"

#include <functional>
#include <memory>

namespace kestrum {

namespace gl {
class GlContext;
}
class Engine;

class Universal : public display::Sprite {
public:
    /// Registers the screen set-up for when the sprite reaches the stage.
    Universal();
    ~Universal() override;

    /// The screen set-up: asset scale, root scale and placement, logical game size.
    void initScreen(bool fullScreen);
    /// Creates the engine on this sprite (preloading is done), then sends the first "resize". Does nothing while
    /// the engine it made before is the running one.
    void preloaderComplete();
    /// Does nothing; kept so it can be called by name.
    void initServices() {}
    /// The first "addedToStage": drops its own registration and sets the screen up.
    void onAdded(display::Event& event);
    /// The engine this sprite created, or null.
    Engine* engine() const { return engine_.get(); }

    static gl::GlContext* window;
    static double windowWidth, windowHeight;
    static double logicalWidth, logicalHeight;

    /// Stores the application's window (null without one).
    static void initWindow(gl::GlContext* window);
    /// Relays a full game reload to the application main.
    static void reloadGame();
    /// Appends a function the full reload calls first.
    static void addReloadListener(std::function<void()> listener);
    /// Tracing is on when `enabled` is true, or when the configuration is not in release mode.
    static void setupTracing(std::optional<bool> enabled = std::nullopt);

private:
    display::ListenerHandle addedListener_;
    std::unique_ptr<Engine> engine_;
};

} // namespace kestrum
