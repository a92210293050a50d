// The game-wide scene behaviour ("sbGlobal"): it resets the per-run game attributes and loads the save when the
// scene starts, draws the head-up display (hit streak, distance, money), holds the freezable actors still for a
// hit's, a landing's or the shop's freeze and lets them go again, saves 100 steps after the money changed, creates
// the pause screen, and answers the hot keys (Shift+R reloads the scene, Shift+Ctrl+Delete resets all progress)
// and the "fullscreen" control.
// Lifetime: owned by the scene's Behavior, made anew with each scene load; the actors it holds are referred to by
// handle, and the HUD images by the layers that own them (pointers valid for the scene's life).
#pragma once

#include "kestrum/behavior/SceneScript.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class BitmapWrapper;
class Engine;
namespace display {
class Bitmap;
class BitmapData;
} // namespace display
} // namespace kestrum

namespace scripts {

class Design_19_19_sbGlobal : public kestrum::SceneScript {
public:
    Design_19_19_sbGlobal(int, kestrum::Engine* engine);
    ~Design_19_19_sbGlobal() override;

    /// The scene start: per-run attributes reset, the save loaded, the HUD built, the pause screen made, the
    /// listeners registered.
    void init() override;

    /// Holds every live actor whose actor value "freeze" is true (a ball through its "_dx" and "_dy").
    void _customEvent_stop();
    /// Gives the actors held since the last stop their velocities (and gravity) back; "freeze" becomes 0.
    void _customEvent_go();
    /// The hit-streak and distance numbers drop off the screen.
    void _customEvent_fall();
    /// Redraws the hit-streak number.
    void _customEvent_redraw();
    /// Redraws the distance.
    void _customEvent_updateDist();
    /// Redraws the money and starts the 100-step save countdown again.
    void _customEvent_updateMoney();
    /// Shows the money above the shop / below the balls again.
    void _customEvent_moneyTop();
    void _customEvent_moneyBottom();

    /// One any-key press: the two hot keys. `keyCode` is the key, with Shift and Control as held now.
    void hotKey(int keyCode, bool shift, bool ctrl);
    /// Sets the nine counters and the coin account to 0 and both item lists to the starting list, and saves; the
    /// previous save is kept beside it as "<file>.before-reset" so that a slip of the fingers loses nothing. The
    /// coins lying in play and those a landing has still to spew go with the account they stood for.
    void resetProgress();

    double _pitch = 0;
    kestrum::rt::Ref<kestrum::Actor> _pauseBG;
    double _numberY = 0;
    double _numberDy = 0;
    bool _numberFalling = false;
    double _moneySquash = 0;
    double _collectTimeout = 0;
    double _distSquash = 0;
    double _distSquashDelay = 0;

    std::shared_ptr<kestrum::display::BitmapData> numberImg;
    kestrum::display::Bitmap* numberBitmap = nullptr;
    kestrum::BitmapWrapper* numberImgInst = nullptr;
    std::shared_ptr<kestrum::display::BitmapData> moneyImg;
    kestrum::display::Bitmap* moneyBitmap = nullptr;
    kestrum::BitmapWrapper* moneyImgInst = nullptr;
    std::shared_ptr<kestrum::display::BitmapData> distImg;
    kestrum::display::Bitmap* distBitmap = nullptr;
    kestrum::BitmapWrapper* distImgInst = nullptr;
    int offset = 8;

    /// What the freeze recorded of one actor: its position and velocity.
    struct Held {
        kestrum::rt::Ref<kestrum::Actor> actor;
        double x = 0, y = 0, dx = 0, dy = 0;
    };
    std::vector<Held> freezeMap; ///< In the order the actors were held.
    /// A go came since the last stop: a freeze held again (the shop's, over a hit's that ended) first takes the
    /// positions and velocities the go and what followed it gave.
    bool freezeReleased = false;

private:
    /// Records the actor's position and velocity and stops it (gravity off for a "gravity" actor).
    static Held hold(kestrum::Actor& actor);
    void holdFrozen();
    void countDownSave();
    void fallStep();
    void squashStep();
    void buildHud();
    void moveMoneyTo(const std::string& layerName);
    void createPauseScreen();
    static void resetRun();
    /// Takes the coins in play away and stops every landing ball's spew: none of them pays any more.
    static void forgetCoins();
};

} // namespace scripts
