// The pause screen: the backdrop's sheet (type 28) toggles the pause on the control "pause" and shows or hides
// itself and three option buttons, each a sheet of its own that shows its state as the animation "on" or "off"
// and switches it on a click while the game is paused: the ball trail (type 76), full screen (type 84) and the
// gamepad layout (type 86). A changed option is saved at once.
// Lifetime: as every script, owned by its Behavior; the buttons are held by handle.
#pragma once

#include "kestrum/behavior/ActorScript.h"

#include <vector>

namespace kestrum {
class Engine;
} // namespace kestrum

namespace scripts {

/// The pause backdrop.
class ActorEvents_28 : public kestrum::ActorScript {
public:
    ActorEvents_28(int, kestrum::Actor* actor, kestrum::Engine*);
    /// Creates the three buttons, hidden, and registers the pause control's listener.
    void init() override;
    /// A press of "pause": pauses and shows the screen (muting the ball's flight sound), or resumes and hides it.
    void togglePause();

    std::vector<kestrum::rt::Ref<kestrum::Actor>> _option; ///< The buttons, in creation order.
};

/// The ball-trail button: `optionTrail`, sent on to every ball's "bBall".
class ActorEvents_76 : public kestrum::ActorScript {
public:
    ActorEvents_76(int, kestrum::Actor* actor, kestrum::Engine*) : ActorScript(actor) {}
    void init() override;
    /// A mouse state of the button (3: pressed over it).
    void mouse(int state);
};

/// The full-screen button: shows and switches the window's full-screen state.
class ActorEvents_84 : public kestrum::ActorScript {
public:
    ActorEvents_84(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    void mouse(int state);

    bool _fullscreen = false;
};

/// The gamepad-layout button: `xInput`, announced to the player.
class ActorEvents_86 : public kestrum::ActorScript {
public:
    ActorEvents_86(int, kestrum::Actor* actor, kestrum::Engine*);
    void init() override;
    void mouse(int state);

    bool _fullscreen = false; ///< Present for the game data; unused.
};

} // namespace scripts
