// The ball's behaviour ("bBall"): the ball flies by its own velocity (pixels per step) under its own gravity and
// drag, bounces off the scene's sides and floor, turns its height above the screen into the run's distance and
// tones, ends the run when it lands during a hit streak (pays the run out as coins and saves), and paints itself:
// a turning two-coloured sphere, a tapering trail, a marker while it is above the screen and a landing flash.
// Lifetime: owned by its ball actor's Behavior; its listeners and task go with it. The images it shows on layers
// belong to those layers while shown; the ball takes them off when it leaves play.
#pragma once

#include "game/ImageHolder.h"
#include "kestrum/behavior/ActorScript.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/WalkGuard.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class Engine;
class G;
namespace display {
class BitmapData;
class Shader;
class Shape;
} // namespace display
} // namespace kestrum

namespace scripts {

class Design_16_16_bBall : public kestrum::ActorScript {
public:
    using Image = std::shared_ptr<kestrum::display::BitmapData>;

    Design_16_16_bBall(int, kestrum::Actor* actor, kestrum::Engine* engine);
    ~Design_16_16_bBall() override;

    /// The when-created event: pictures, trail, marker, sounds and the listeners.
    void init() override;
    /// The ball was hit: a new spin.
    void _customEvent_hit();
    /// The run ends: landing sound, freeze, the coins to spew, shake, streak cleared, save.
    void _customEvent_land();
    /// Plays the tone of the height band `_ballNotchHeight`.
    void _customEvent_playTone();
    /// Shows / hides the trail.
    void _customEvent_trailOn();
    void _customEvent_trailOff();
    /// Applies the equipped ball item: colours, gravity, coins in flight, multiball colours.
    void _customEvent_updateEquip();
    /// The coins an amount is paid out in: all the 100s, then the 30s, then the 10s, MOST_COINS at most.
    static std::vector<int> getCoins(double amount);
    /// More coins than this are never made for one amount, and the rest is paid without coins: each coin is a
    /// body the physics steps and a picture drawn until it is picked up, and the coins of a long run's landing
    /// (26,000 for a streak of 100) would slow every frame to a standstill.
    static constexpr int32_t MOST_COINS = 400;

    // Attributes, in the game data's order.
    Image _ballImg;
    kestrum::rt::Ref<kestrum::BitmapWrapper> _ballImgInst;
    bool _attached = false;
    double _squashAngle = 0;
    double _squashAmount = 0;
    double _ballDir = 0;
    double _dx = 0;
    double _dy = 0;
    kestrum::rt::ListPtr _trailPositions; ///< [x, y] lists, newest first.
    double _speed = 0;
    double _scrollY = 0;
    double _pitch = 0;
    double _ballNotchHeight = 0;
    double _toneOctaves = 0;
    double _toneDistance = 0;
    double _landAnim = 0;
    double _landDelay = 0;
    double _landStage1 = 0;
    kestrum::rt::ListPtr _coinSpewList;
    bool _spinZ = false;
    double _coinDropTimer = 0;
    double _nextCoinDrop = 0;
    bool _trail = false;
    double _gravity = 0;
    bool _dropMoney = false;
    bool _beforeFall = false;
    bool _multiball = false;
    double _landBuffer = 0;

    // Further state.
    double ballRotation = 0;
    double ballAngle = 0;
    std::vector<int> spewCoins;
    int spewCoinCount = 0;
    int spewIndex = 0;
    kestrum::rt::Ref<kestrum::BitmapWrapper> trailImgInst;
    int ballFG = 0x4FDBFF;
    int ballBG = 0x5288F2;
    kestrum::display::ColorTransform ballFGtransform;
    kestrum::display::ColorTransform ballBGtransform;
    kestrum::rt::MapPtr curColor; ///< {h, s, l} of the multiball colours.
    double colorStart = 0;

    /// The attribute names in the game data's order (the field is "_" + name).
    static const char* const attributeNames[28];

    /// Ball radius, picture size and centre, marker disc radius.
    static constexpr double R = 46.8;
    static constexpr int PICTURE = 177;
    static constexpr double C = 88.8;

private:
    // Listeners (in registration order; the numbers are their places).
    void spin();                        // 1
    void rollingVolume();               // 2
    void fly();                         // 3
    void countLandBuffer();             // 4
    void measureDistance();             // 5 (Landing)
    void animateLanding();              // 6 (Landing)
    void drawLandingFlash(kestrum::G&); // 7 (Drawing)
    void recordTrailAndTones();         // 8 (Drawing: trail positions; Landing: tones)
    void placeMarker();                 // 9 (Drawing)
    void paintBall();                   // 10 (Drawing)
    void paintTrailAndMarker();         // 11 (Drawing)
    void onKilled();                    // 12 (Drawing)

    /// The height tones of listener 8.
    void playHeightTones();
    /// The run's money at a landing: the coins the ball is to spew, owed on the coin account, and the rest paid.
    void settleRunMoney();
    /// Coins dropped in flight (listener 5) and spewed at a landing (listener 6).
    void dropCoinInFlight();
    void spewDueCoins();
    /// A coin worth `value` centred on the ball on the layer "playerAbove".
    void makeCoin(int value);
    /// The ball's centre is more than R + 8 above the scene's top edge.
    bool isAbove();
    /// Listener 3's bounces: off the scene's sides, and off its floor (slowed by a fast landing, which ends the
    /// run when it earned anything).
    void bounceOffWalls(kestrum::Actor& self);
    void bounceOffFloor(kestrum::Actor& self);
    /// The part of this step's move (0 to 1) after which the ball first lies in a swinging bat's box, 1 when the
    /// move does not pass through one.
    double batCrossing(kestrum::Actor& self);
    /// Rebuilds both colour transforms from `ballFG` and `ballBG`.
    void rebuildTransforms();
    /// The drawing objects of `init`.
    void makePictures();

    // Surfaces (Design_16_16_bBall.cpp, Design_16_16_bBallDrawing.cpp).
    /// A side of a surface: the truncated size; what is no number, or not positive, gives 0.
    static int surfaceSide(double v);
    /// A surface of the truncated sizes (an empty, 0 x 0, one when a side is 0), transparent unless told otherwise.
    static Image newSurface(double width, double height, bool transparent = true, uint32_t fill = 0);
    /// True when `kept` has the size a new surface would have.
    static bool fitsSurface(const Image& kept, double width, double height);
    /// `kept` cleared when it has the size a new surface would have (no new texture or framebuffer), else a new
    /// transparent one.
    static Image clearedSurface(const Image& kept, double width, double height);

    // The steps of listener 10.
    /// Above the screen the ball's picture leaves it and the marker grows in, scaled by the height; back on
    /// screen the picture returns and the marker shrinks away.
    void swapBallAndMarker(kestrum::Actor& self);
    /// The multiball's colours move 1.5 degrees on round the hue circle, the back half 0.2 darker than the front.
    void cycleMultiballColours();
    /// The turning sphere, squashed: its two halves and the band between them, into the ball's picture.
    void paintSphere();
    /// The ball at the marker's scale, inside the marker's disc.
    void paintMarkerBall();

    // The steps of listener 11.
    /// The box the trail's line covers in the trail shape's space and the head's point in it; with no line drawn
    /// there is no box, and the trail picture is empty.
    struct TrailBox {
        bool drawn = false;
        double left = 0, top = 0, right = 0, bottom = 0;
        double headX = 0, headY = 0;
    };
    /// Draws the tapering trail (longer with the hit streak) through the recorded positions into the trail shape.
    TrailBox drawTrail(double length);
    /// The trail picture from the trail shape, placed so that its head lies on the ball's centre (xC, yC).
    void showTrail(const TrailBox& box, double xC, double yC);
    /// While the ball is above the screen: the scrolling sky behind it, with the trail at a quarter size.
    void paintSky(kestrum::Actor& self, const TrailBox& box, double xC, double yC);
    /// The pin marker: its white point and the disc that shows the sky, at the marker's place.
    void paintPin();

    double offX_ = 0;
    std::shared_ptr<kestrum::display::Shader> shader_;
    ImageHolder ballImage_;
    ImageHolder trailImage_;
    ImageHolder markerImage_;
    ImageHolder markerBallImage_;
    /// The ball's two halves, each painted on its own surface, again only when its arc changes.
    struct Arc {
        Image surface;
        double from = std::numeric_limits<double>::quiet_NaN();
        double to = std::numeric_limits<double>::quiet_NaN();
    };
    std::array<Arc, 2> arcs_;
    kestrum::display::Owned<kestrum::display::Shape> bandShape_;
    kestrum::display::Matrix squashMatrix_;
    kestrum::display::Matrix bandMatrix_;
    kestrum::display::Owned<kestrum::display::Shape> trailShape_;
    Image trailBitmap_;
    Image skyBitmap_;
    Image skyImage_;
    int skySize_ = 0;
    Image markerBitmap_;
    Image markerBallBitmap_;
    kestrum::display::Owned<kestrum::display::Shape> markerShape_;
    double markerScale_ = 1;
    double skyScale_ = 1;
    int markerX_ = 0;
    int markerY_ = 0;
};

} // namespace scripts
