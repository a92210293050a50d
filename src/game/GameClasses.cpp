#include "game/GameClasses.h"

#include "game/ActorEvents_11.h"
#include "game/ColorConverter.h"
#include "game/CreationSheets.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/EmptySheets.h"
#include "game/HitDecorations.h"
#include "game/KestrumPreloader.h"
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
    ColorConverter::registerClass();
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
}

} // namespace scripts
