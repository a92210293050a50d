#include "game/GameClasses.h"

#include "game/CreationSheets.h"
#include "game/Design_13_13_bPlayerShader.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/Design_21_21_bOutlineShader.h"
#include "game/Design_2_2_sbShaders.h"
#include "game/Design_32_32_sbShop.h"
#include "game/EmptySheets.h"
#include "game/Link.h"
#include "game/PauseScreen.h"
#include "game/PointMass.h"
#include "game/SmallBehaviours.h"
#include "kestrum/behavior/ScriptClass.h"
#include "platform/runtime/ClassRegistry.h"

#include <optional>
#include <string>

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
        .staticMethod("getPrice", [](Args a) { return Dynamic(Shop::getPrice(arg(a, 0).toInt())); })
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
}

} // namespace scripts
