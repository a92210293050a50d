#include "game/GameClasses.h"

#include "game/ActorEvents_26.h"
#include "game/Design_16_16_bBall.h"
#include "game/Design_3_3_bScarf.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/Design_8_8_bEars.h"
#include "game/Link.h"
#include "game/PointMass.h"
#include "kestrum/behavior/ScriptClass.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"

#include <optional>

namespace scripts {

namespace {

using kestrum::rt::Args;
using kestrum::rt::Dynamic;

Dynamic arg(Args a, size_t i)
{
    return i < a.size() ? a[i] : Dynamic();
}

// An optional number argument: absent or null is none.
std::optional<double> optionalNumber(Args a, size_t i)
{
    Dynamic d = arg(a, i);
    return d.isNull() ? std::nullopt : std::optional<double>(d.toFloat());
}

template <class T> Dynamic listOf(const std::vector<std::shared_ptr<T>>& items)
{
    kestrum::rt::DynamicList list;
    for (const auto& item : items) {
        list.push_back(Dynamic::owned(item));
    }
    return Dynamic::list(std::move(list));
}

void registerRope()
{
    kestrum::rt::ClassBuilder<PointMass>("scripts.PointMass")
        .factory([](Args a) { return std::make_unique<PointMass>(arg(a, 0).toFloat(), arg(a, 1).toFloat()); })
        .field("lastX", &PointMass::lastX)
        .field("lastY", &PointMass::lastY)
        .field("x", &PointMass::x)
        .field("y", &PointMass::y)
        .field("accX", &PointMass::accX)
        .field("accY", &PointMass::accY)
        .field("mass", &PointMass::mass)
        .field("damping", &PointMass::damping)
        .field("gravity", &PointMass::gravity)
        .property("links", [](const PointMass& p) { return listOf(p.links); })
        .method("applyForce",
                [](PointMass& p, Args a) {
                    p.applyForce(arg(a, 0).toFloat(), arg(a, 1).toFloat());
                    return Dynamic();
                })
        .method("linkTo",
                [](PointMass& p, Args a) {
                    p.linkTo(arg(a, 0).as<PointMass>(), optionalNumber(a, 1), optionalNumber(a, 2));
                    return Dynamic();
                })
        .method("unlink",
                [](PointMass& p, Args a) {
                    p.unlink(arg(a, 0).as<Link>());
                    return Dynamic();
                })
        .method("solveConstraints",
                [](PointMass& p, Args) {
                    p.solveConstraints();
                    return Dynamic();
                })
        .method("updatePhysics", [](PointMass& p, Args a) {
            p.updatePhysics(arg(a, 0).toFloat());
            return Dynamic();
        });
    kestrum::rt::ClassBuilder<Link>("scripts.Link")
        .factory([](Args a) {
            return std::make_unique<Link>(arg(a, 0).as<PointMass>(), arg(a, 1).as<PointMass>(), optionalNumber(a, 2),
                                          optionalNumber(a, 3));
        })
        .field("restingDistance", &Link::restingDistance)
        .field("stiffness", &Link::stiffness)
        .field("p1", &Link::p1)
        .field("p2", &Link::p2)
        .method("solve", [](Link& l, Args) {
            l.solve();
            return Dynamic();
        });
}

// --- Play: the player, the ball, the coins and the rope ornaments -------------------------------------------------

using ImagePtr = std::shared_ptr<kestrum::display::BitmapData>;

// Image attributes: pixel surfaces are no script objects, so by name they read as null, and data can only clear
// them; the behaviours make their images themselves.
template <class T> auto imageField(ImagePtr T::*member)
{
    return std::make_pair([](const T&) { return Dynamic(); },
                          [member](T& s, const Dynamic& v) {
                              if (v.isNull()) {
                                  (s.*member).reset();
                              }
                          });
}

template <class T> void addImage(kestrum::rt::ClassBuilder<T>& b, const std::string& name, ImagePtr T::*member)
{
    auto [get, set] = imageField(member);
    b.property(name, get, set);
}

void registerPlayer()
{
    using P = Design_7_7_bPlayerMovement;
    auto b = kestrum::registerActorScript<P>("scripts.Design_7_7_bPlayerMovement");
    b.field("_maxSpeed", &P::_maxSpeed)
        .field("_anim", &P::_anim)
        .field("_ground", &P::_ground)
        .field("_jumpTimer", &P::_jumpTimer)
        .field("_createdDust", &P::_createdDust)
        .field("_bat", &P::_bat)
        .field("_swinging", &P::_swinging)
        .field("_ball", &P::_ball)
        .field("_hit", &P::_hit)
        .field("_freezeDx", &P::_freezeDx)
        .field("_freezeDy", &P::_freezeDy)
        .field("_hitboxOffsetX", &P::_hitboxOffsetX)
        .field("_hitboxOffsetY", &P::_hitboxOffsetY)
        .field("_hitAngle", &P::_hitAngle)
        .field("_hitOffsetX", &P::_hitOffsetX)
        .field("_hitOffsetY", &P::_hitOffsetY)
        .field("_hitboxWidth", &P::_hitboxWidth)
        .field("_hitboxHeight", &P::_hitboxHeight)
        .field("_swingTimespan", &P::_swingTimespan)
        .field("_freezeX", &P::_freezeX)
        .field("_freezeY", &P::_freezeY)
        .field("_freezeBallX", &P::_freezeBallX)
        .field("_freezeBallY", &P::_freezeBallY)
        .field("_swingRight", &P::_swingRight)
        .field("_inHitstun", &P::_inHitstun)
        .field("_debug", &P::_debug)
        .field("_hitGain", &P::_hitGain)
        .field("_hitSpeed", &P::_hitSpeed)
        .field("_scarf", &P::_scarf)
        .field("_hitStrength", &P::_hitStrength)
        .field("_hasScarf", &P::_hasScarf)
        .field("_hasHat", &P::_hasHat)
        .field("_hasHammer", &P::_hasHammer)
        .field("_hitBall", &P::_hitBall)
        .field("_multiball", &P::_multiball)
        .field("_addedBall", &P::_addedBall)
        .field("_hitGainMultiplier", &P::_hitGainMultiplier)
        .field("_accel", &P::_accel)
        .field("_hasStick", &P::_hasStick)
        .field("_straightUpCount", &P::_straightUpCount)
        .field("_maxSpeedRef", &P::_maxSpeedRef)
        .field("_xInput", &P::_xInput)
        .method("_customEvent_hit", &P::_customEvent_hit)
        .method("_customEvent_recordDist", &P::_customEvent_recordDist)
        .method("_customEvent_switchGamepad", &P::_customEvent_switchGamepad)
        .method("_customEvent_updateEquip", &P::_customEvent_updateEquip)
        .method("collectAmount", &P::collectAmount);
}

void registerBall()
{
    using B = Design_16_16_bBall;
    auto b = kestrum::registerActorScript<B>("scripts.Design_16_16_bBall");
    addImage(b, "_ballImg", &B::_ballImg);
    b.field("_ballImgInst", &B::_ballImgInst)
        .field("_attached", &B::_attached)
        .field("_squashAngle", &B::_squashAngle)
        .field("_squashAmount", &B::_squashAmount)
        .field("_ballDir", &B::_ballDir)
        .field("_dx", &B::_dx)
        .field("_dy", &B::_dy)
        .field("_trailPositions", &B::_trailPositions)
        .field("_speed", &B::_speed)
        .field("_scrollY", &B::_scrollY)
        .field("_pitch", &B::_pitch)
        .field("_ballNotchHeight", &B::_ballNotchHeight)
        .field("_toneOctaves", &B::_toneOctaves)
        .field("_toneDistance", &B::_toneDistance)
        .field("_landAnim", &B::_landAnim)
        .field("_landDelay", &B::_landDelay)
        .field("_landStage1", &B::_landStage1)
        .field("_coinSpewList", &B::_coinSpewList)
        .field("_spinZ", &B::_spinZ)
        .field("_coinDropTimer", &B::_coinDropTimer)
        .field("_nextCoinDrop", &B::_nextCoinDrop)
        .field("_trail", &B::_trail)
        .field("_gravity", &B::_gravity)
        .field("_dropMoney", &B::_dropMoney)
        .field("_beforeFall", &B::_beforeFall)
        .field("_multiball", &B::_multiball)
        .field("_landBuffer", &B::_landBuffer)
        .field("ballRotation", &B::ballRotation)
        .field("ballAngle", &B::ballAngle)
        .field("spewCoinCount", &B::spewCoinCount)
        .field("spewIndex", &B::spewIndex)
        .field("ballFG", &B::ballFG)
        .field("ballBG", &B::ballBG)
        .field("colorStart", &B::colorStart)
        .method("_customEvent_hit", &B::_customEvent_hit)
        .method("_customEvent_land", &B::_customEvent_land)
        .method("_customEvent_playTone", &B::_customEvent_playTone)
        .method("_customEvent_trailOn", &B::_customEvent_trailOn)
        .method("_customEvent_trailOff", &B::_customEvent_trailOff)
        .method("_customEvent_updateEquip", &B::_customEvent_updateEquip)
        .method("getCoins", [](B&, Args a) {
            kestrum::rt::DynamicList coins;
            for (int value : B::getCoins(arg(a, 0).toFloat())) {
                coins.push_back(Dynamic(value));
            }
            return Dynamic::list(std::move(coins));
        });
}

void registerOrnamentsAndCoins()
{
    using S = Design_3_3_bScarf;
    auto scarf = kestrum::registerActorScript<S>("scripts.Design_3_3_bScarf");
    addImage(scarf, "_scarfImg", &S::_scarfImg);
    scarf.field("_scarfImgInst", &S::_scarfImgInst)
        .field("_attached", &S::_attached)
        .field("_mouseLastX", &S::_mouseLastX)
        .field("_mouseLastY", &S::_mouseLastY)
        .field("_timer", &S::_timer)
        .field("_speedTimer", &S::_speedTimer)
        .field("_scarfOn", &S::_scarfOn)
        .field("scarfColorInt", &S::scarfColorInt)
        .property("scarfPoints", [](const S& s) { return listOf(s.scarfPoints); })
        .method("_customEvent_updateEquip", &S::_customEvent_updateEquip);

    using E = Design_8_8_bEars;
    auto ears = kestrum::registerActorScript<E>("scripts.Design_8_8_bEars");
    addImage(ears, "_earFrontImg", &E::_earFrontImg);
    addImage(ears, "_earBackImg", &E::_earBackImg);
    addImage(ears, "_playerImg", &E::_playerImg);
    ears.field("_earFrontImgInst", &E::_earFrontImgInst)
        .field("_attached", &E::_attached)
        .field("_earBackImgInst", &E::_earBackImgInst)
        .field("_timer", &E::_timer)
        .field("_speedTimer", &E::_speedTimer)
        .field("_playerImgInst", &E::_playerImgInst)
        .field("_bat", &E::_bat)
        .field("earStartRadius", &E::earStartRadius)
        .field("earEndRadius", &E::earEndRadius)
        .property("earFrontPoints", [](const E& e) { return listOf(e.earFrontPoints); })
        .property("earBackPoints", [](const E& e) { return listOf(e.earBackPoints); });

    using C = ActorEvents_26;
    kestrum::registerActorScript<C>("scripts.ActorEvents_26")
        .field("_player", &C::_player)
        .field("_magnetised", &C::_magnetised)
        .field("_dist", &C::_dist)
        .field("_speed", &C::_speed);
}

void registerPlay()
{
    registerPlayer();
    registerBall();
    registerOrnamentsAndCoins();
}

} // namespace

void registerGameClasses()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    registerRope();
}

void registerPlayClasses()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    registerPlay();
}

} // namespace scripts
