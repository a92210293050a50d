#include "game/GameClasses.h"

#include "game/ActorEvents_11.h"
#include "game/ActorEvents_26.h"
#include "game/ColorConverter.h"
#include "game/CreationSheets.h"
#include "game/Design_13_13_bPlayerShader.h"
#include "game/Design_16_16_bBall.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/Design_21_21_bOutlineShader.h"
#include "game/Design_2_2_sbShaders.h"
#include "game/Design_32_32_sbShop.h"
#include "game/Design_3_3_bScarf.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/Design_8_8_bEars.h"
#include "game/EmptySheets.h"
#include "game/HitDecorations.h"
#include "game/KestrumPreloader.h"
#include "game/Link.h"
#include "game/PauseScreen.h"
#include "game/PointMass.h"
#include "game/SmallBehaviours.h"
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/ScriptClass.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"

#include <optional>
#include <string>

namespace scripts {

namespace {

using kestrum::rt::Args;
using kestrum::rt::Dynamic;

// An optional number argument: absent or null is none.
std::optional<double> optionalNumber(Args a, size_t i)
{
    Dynamic d = kestrum::byname::arg(a, i);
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
        .factory([](Args a) {
            return std::make_unique<PointMass>(kestrum::byname::arg(a, 0).toFloat(),
                                               kestrum::byname::arg(a, 1).toFloat());
        })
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
                    p.applyForce(kestrum::byname::arg(a, 0).toFloat(), kestrum::byname::arg(a, 1).toFloat());
                    return Dynamic();
                })
        .method("linkTo",
                [](PointMass& p, Args a) {
                    p.linkTo(kestrum::byname::arg(a, 0).as<PointMass>(), optionalNumber(a, 1), optionalNumber(a, 2));
                    return Dynamic();
                })
        .method("unlink",
                [](PointMass& p, Args a) {
                    p.unlink(kestrum::byname::arg(a, 0).as<Link>());
                    return Dynamic();
                })
        .method("solveConstraints",
                [](PointMass& p, Args) {
                    p.solveConstraints();
                    return Dynamic();
                })
        .method("updatePhysics", [](PointMass& p, Args a) {
            p.updatePhysics(kestrum::byname::arg(a, 0).toFloat());
            return Dynamic();
        });
    kestrum::rt::ClassBuilder<Link>("scripts.Link")
        .factory([](Args a) {
            return std::make_unique<Link>(kestrum::byname::arg(a, 0).as<PointMass>(),
                                          kestrum::byname::arg(a, 1).as<PointMass>(), optionalNumber(a, 2),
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

// --- The game's state, screens, effects and small sheets -------------------------------------------------------

template <int N> void registerEmptySheet()
{
    kestrum::registerActorScript<EmptyActorEvents<N>>("scripts.ActorEvents_" + std::to_string(N));
}

void registerStateAndScreens()
{
    kestrum::registerSceneScript<Design_19_19_sbGlobal>("scripts.Design_19_19_sbGlobal")
        .field("_pitch", &Design_19_19_sbGlobal::_pitch)
        .field("_pauseBG", &Design_19_19_sbGlobal::_pauseBG)
        .field("_numberY", &Design_19_19_sbGlobal::_numberY)
        .field("_numberDy", &Design_19_19_sbGlobal::_numberDy)
        .field("_numberFalling", &Design_19_19_sbGlobal::_numberFalling)
        .field("_moneySquash", &Design_19_19_sbGlobal::_moneySquash)
        .field("_collectTimeout", &Design_19_19_sbGlobal::_collectTimeout)
        .field("_distSquash", &Design_19_19_sbGlobal::_distSquash)
        .field("_distSquashDelay", &Design_19_19_sbGlobal::_distSquashDelay)
        .field("offset", &Design_19_19_sbGlobal::offset)
        .method("_customEvent_stop", &Design_19_19_sbGlobal::_customEvent_stop)
        .method("_customEvent_go", &Design_19_19_sbGlobal::_customEvent_go)
        .method("_customEvent_fall", &Design_19_19_sbGlobal::_customEvent_fall)
        .method("_customEvent_redraw", &Design_19_19_sbGlobal::_customEvent_redraw)
        .method("_customEvent_updateDist", &Design_19_19_sbGlobal::_customEvent_updateDist)
        .method("_customEvent_updateMoney", &Design_19_19_sbGlobal::_customEvent_updateMoney)
        .method("_customEvent_moneyTop", &Design_19_19_sbGlobal::_customEvent_moneyTop)
        .method("_customEvent_moneyBottom", &Design_19_19_sbGlobal::_customEvent_moneyBottom);

    kestrum::registerActorScript<ActorEvents_28>("scripts.ActorEvents_28")
        .property("_option", [](const ActorEvents_28& s) {
            kestrum::rt::DynamicList list;
            for (const auto& button : s._option) {
                list.emplace_back(static_cast<kestrum::rt::Object*>(button.get()));
            }
            return Dynamic::list(std::move(list));
        });
    kestrum::registerActorScript<ActorEvents_76>("scripts.ActorEvents_76");
    kestrum::registerActorScript<ActorEvents_84>("scripts.ActorEvents_84")
        .field("_fullscreen", &ActorEvents_84::_fullscreen);
    kestrum::registerActorScript<ActorEvents_86>("scripts.ActorEvents_86")
        .field("_fullscreen", &ActorEvents_86::_fullscreen);

    kestrum::registerActorScript<ActorEvents_0>("scripts.ActorEvents_0")
        .field("_x", &ActorEvents_0::_x)
        .field("_y", &ActorEvents_0::_y)
        .field("_dx", &ActorEvents_0::_dx)
        .field("_dy", &ActorEvents_0::_dy)
        .field("_mousePrevX", &ActorEvents_0::_mousePrevX)
        .field("_mousePrevY", &ActorEvents_0::_mousePrevY);
    kestrum::registerActorScript<ActorEvents_2>("scripts.ActorEvents_2");
    kestrum::registerActorScript<ActorEvents_24>("scripts.ActorEvents_24")
        .method("_customEvent_updateEquip", &ActorEvents_24::_customEvent_updateEquip);
    kestrum::registerActorScript<ActorEvents_82>("scripts.ActorEvents_82")
        .method("_customEvent_updateEquip", &ActorEvents_82::_customEvent_updateEquip);
    kestrum::registerActorScript<ActorEvents_30>("scripts.ActorEvents_30");
    kestrum::registerActorScript<ActorEvents_70>("scripts.ActorEvents_70");
    kestrum::registerActorScript<ActorEvents_32>("scripts.ActorEvents_32");

    kestrum::registerActorScript<Design_11_11_bAnimKill>("scripts.Design_11_11_bAnimKill");
    kestrum::registerActorScript<Design_12_12_bScaleActor>("scripts.Design_12_12_bScaleActor");
    kestrum::registerActorScript<Design_14_14_CannotExitScene>("scripts.Design_14_14_CannotExitScene")
        .field("_Bottom", &Design_14_14_CannotExitScene::_Bottom);
    kestrum::registerActorScript<Design_15_15_CannotExitScreen>("scripts.Design_15_15_CannotExitScreen");

    registerEmptySheet<4>();
    registerEmptySheet<6>();
    registerEmptySheet<9>();
    registerEmptySheet<19>();
    registerEmptySheet<57>();
    registerEmptySheet<59>();
    registerEmptySheet<61>();
    registerEmptySheet<63>();
    registerEmptySheet<65>();
    registerEmptySheet<68>();
    registerEmptySheet<72>();
    kestrum::registerSceneScript<SceneEvents_0>("scripts.SceneEvents_0");
    kestrum::rt::ClassBuilder<MyScripts>("scripts.MyScripts").defaultFactory();

    kestrum::registerActorScript<ActorEvents_14>("scripts.ActorEvents_14")
        .field("_starImgInst", &ActorEvents_14::_starImgInst)
        .field("_dir", &ActorEvents_14::_dir)
        .field("_spinSpeed", &ActorEvents_14::_spinSpeed)
        .field("_scale", &ActorEvents_14::_scale)
        .field("_gravity", &ActorEvents_14::_gravity)
        .field("_time", &ActorEvents_14::_time);
    kestrum::registerActorScript<ActorEvents_36>("scripts.ActorEvents_36")
        .field("_text", &ActorEvents_36::_text)
        .field("_scale", &ActorEvents_36::_scale);

    kestrum::rt::ClassBuilder<KestrumPreloader>("scripts.KestrumPreloader")
        .factory([](Args) { return std::make_unique<KestrumPreloader>(); })
        .field("barWidth", &KestrumPreloader::barWidth)
        .field("barHeight", &KestrumPreloader::barHeight)
        .field("started", &KestrumPreloader::started)
        .field("adFinished", &KestrumPreloader::adFinished)
        .method("getURL", [](KestrumPreloader& p, Args) { return Dynamic(p.getURL()); })
        .method("getWidth", [](KestrumPreloader& p, Args) { return Dynamic(p.getWidth()); })
        .method("getHeight", [](KestrumPreloader& p, Args) { return Dynamic(p.getHeight()); })
        .method("getBackgroundColor", [](KestrumPreloader& p, Args) { return Dynamic(p.getBackgroundColor()); })
        .method("onInit", [](KestrumPreloader& p, Args) {
            p.onInit();
            return Dynamic();
        });

    kestrum::rt::ClassBuilder<ActorEvents_11> effect =
        kestrum::registerActorScript<ActorEvents_11>("scripts.ActorEvents_11");
    effect.field("_angle", &ActorEvents_11::_angle)
        .field("_timer", &ActorEvents_11::_timer)
        .field("_startAngle", &ActorEvents_11::_startAngle)
        .field("_x1", &ActorEvents_11::_x1)
        .field("_x2", &ActorEvents_11::_x2)
        .field("_y1", &ActorEvents_11::_y1)
        .field("_y2", &ActorEvents_11::_y2)
        .field("_dist1", &ActorEvents_11::_dist1)
        .field("_dist2", &ActorEvents_11::_dist2)
        .field("_d1x", &ActorEvents_11::_d1x)
        .field("_d1y", &ActorEvents_11::_d1y)
        .field("_d2x", &ActorEvents_11::_d2x)
        .field("_d2y", &ActorEvents_11::_d2y)
        .field("_rotateDir", &ActorEvents_11::_rotateDir)
        .field("_csc", &ActorEvents_11::_csc)
        .field("_sec", &ActorEvents_11::_sec)
        .field("_screenImg", &ActorEvents_11::_screenImg)
        .field("_screenImgInsr", &ActorEvents_11::_screenImgInsr)
        .field("_attached", &ActorEvents_11::_attached)
        .field("_endTime", &ActorEvents_11::_endTime)
        .field("_thickness", &ActorEvents_11::_thickness)
        .field("_endThickness", &ActorEvents_11::_endThickness);
}

// --- The shop and the game's shaders -------------------------------------------------------------------------

void registerShopAndShaders()
{
    kestrum::registerSceneScript<Design_2_2_sbShaders>("scripts.Design_2_2_sbShaders")
        .field("_s", &Design_2_2_sbShaders::_s)
        .field("_s1", &Design_2_2_sbShaders::_s1)
        .field("_shaders", &Design_2_2_sbShaders::_shaders);
    kestrum::registerActorScript<Design_21_21_bOutlineShader>("scripts.Design_21_21_bOutlineShader")
        .field("_angle", &Design_21_21_bOutlineShader::_angle)
        .field("_scale", &Design_21_21_bOutlineShader::_scale)
        .field("_color", &Design_21_21_bOutlineShader::_color)
        .field("_actorImgInst", &Design_21_21_bOutlineShader::_actorImgInst);
    kestrum::registerActorScript<Design_13_13_bPlayerShader>("scripts.Design_13_13_bPlayerShader");
    using Shop = Design_32_32_sbShop;
    kestrum::registerSceneScript<Shop>("scripts.Design_32_32_sbShop")
        .field("_shopX", &Shop::_shopX)
        .field("_shopY", &Shop::_shopY)
        .field("_cardW", &Shop::_cardW)
        .field("_cardGap", &Shop::_cardGap)
        .field("_open", &Shop::_open)
        .field("_bg", &Shop::_bg)
        .field("_shade", &Shop::_shade)
        .field("_buttonOutline", &Shop::_buttonOutline)
        .field("_sign", &Shop::_sign)
        .field("_scrollMin", &Shop::_scrollMin)
        .field("_scrollMax", &Shop::_scrollMax)
        .field("_scrollPos", &Shop::_scrollPos)
        .field("_scrollStartX", &Shop::_scrollStartX)
        .field("_scrollMouseX", &Shop::_scrollMouseX)
        .field("_scrolling", &Shop::_scrolling)
        .field("_scrollVelocity", &Shop::_scrollVelocity)
        .field("_isSelected", &Shop::_isSelected)
        .field("_buttonPressed", &Shop::_buttonPressed)
        .field("_sectBatsCards", &Shop::_sectBatsCards)
        .field("_sectBatsButtons", &Shop::_sectBatsButtons)
        .field("_sectBatsScrollX", &Shop::_sectBatsScrollX)
        .field("_sectBallsCards", &Shop::_sectBallsCards)
        .field("_sectBallsButtons", &Shop::_sectBallsButtons)
        .field("_sectOtherCards", &Shop::_sectOtherCards)
        .field("_sectOtherButtons", &Shop::_sectOtherButtons)
        .field("_batsSeparator", &Shop::_batsSeparator)
        .field("_ballsSeparator", &Shop::_ballsSeparator)
        .field("_activeSection", &Shop::_activeSection)
        .field("_selectedCard", &Shop::_selectedCard)
        .field("activeSection", &Shop::activeSection)
        .staticMethod("getPrice", [](Args a) { return Dynamic(Shop::getPrice(kestrum::byname::arg(a, 0).toInt())); })
        .method("pressButton", &Shop::pressButton)
        .method("buyItem", &Shop::buyItem)
        .method("equipItem", &Shop::equipItem)
        .method("_customEvent_update", &Shop::_customEvent_update)
        .method("_customEvent_updateEquipped", &Shop::_customEvent_updateEquipped)
        .method("_customEvent_open", &Shop::_customEvent_open)
        .method("_customEvent_close", &Shop::_customEvent_close)
        .method("_customEvent_changeSection", &Shop::_customEvent_changeSection)
        .method("_customEvent_snapScroll", &Shop::_customEvent_snapScroll);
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
            for (int value : B::getCoins(kestrum::byname::arg(a, 0).toFloat())) {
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
    registerStateAndScreens();
    registerShopAndShaders();
    registerPlayClasses();
    ColorConverter::registerClass();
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
