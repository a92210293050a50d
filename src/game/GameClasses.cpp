/*
 * Enters the game's classes in the runtime's class registry under text names, so that scripts can
 * be created, read, written and called by name. `registerGameClasses` enters the whole set, while
 * `registerPlayClasses` enters the play classes alone; a once-only flag in each makes repeated
 * calls harmless. A `field` is bound straight to a member, a `property` runs a getter and, where
 * one is given, a setter, and a `method` receives its arguments as Dynamic values. The helpers at
 * the top convert between C++ members and Dynamic; their lists and colour maps are built anew for
 * each read, so editing one changes nothing in the object until it is written back through a
 * setter. The text names are the contract with callers: renaming a C++ member is harmless as long
 * as its text stays.
 */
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
#include "game/OutlineShader.h"
#include "game/PauseScreen.h"
#include "game/PointMass.h"
#include "game/SmallBehaviours.h"
#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/behavior/ScriptClass.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/ProgressEvent.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/ClassRegistry.h"

#include <optional>
#include <string>

namespace scripts {

namespace {

using kestrum::rt::Args;
using kestrum::rt::Dynamic;

// A vector of shared pointers as a list by name. The shared pointer itself goes into each value,
// so a reader gets the same object the vector holds, not a copy: moving a rope point taken from
// the list moves the real point. The list around the points is new, so adding or removing entries
// there leaves the vector as it was.
template <class T> Dynamic listOf(const std::vector<std::shared_ptr<T>>& items)
{
    // Filled locally and then moved into the result, so the entries are not copied a second time.
    kestrum::rt::DynamicList list;
    for (const auto& item : items) {
        list.push_back(Dynamic::owned(item));
    }
    return Dynamic::list(std::move(list));
}

// The same for a vector of handles. Here only the plain object pointer is passed on, since the
// vector refers to objects that it does not own through a shared pointer.
template <class T> Dynamic listOf(const std::vector<kestrum::rt::Ref<T>>& items)
{
    kestrum::rt::DynamicList list;
    for (const auto& item : items) {
        // An entry is pushed whether or not the handle still has an object, so position i in the
        // list always matches position i in the vector. The cast to the common base picks the
        // object form of Dynamic, and needs T to be a complete class here.
        list.push_back(Dynamic(static_cast<kestrum::rt::Object*>(item.get())));
    }
    return Dynamic::list(std::move(list));
}

// Texts need no template. As a plain function this overload is preferred for a vector of strings
// when the list of rows below passes one in.
Dynamic listOf(const std::vector<std::string>& texts)
{
    // The round brackets choose the constructor from a range, which makes one value from each
    // text, in order. An empty vector gives an empty list, not null.
    kestrum::rt::DynamicList list(texts.begin(), texts.end());
    return Dynamic::list(std::move(list));
}

// Numbers of whatever arithmetic type the member has. The constraint limits this overload to such
// types, so a vector of some other element type that has no overload here fails to compile instead
// of being converted in an unexpected way.
template <class N>
requires std::is_arithmetic_v<N> Dynamic listOf(const std::vector<N>& numbers)
{
    kestrum::rt::DynamicList list;
    for (N n : numbers) {
        // `toDynamic` is picked by the type N, so one body serves integer and floating-point
        // vectors.
        list.push_back(kestrum::rt::toDynamic(n));
    }
    return Dynamic::list(std::move(list));
}

// A list of lists: {{1, 2}, {3}} becomes a list of two entries, the first of length 2 and the
// second of length 1. Rows may differ in length, and an empty row stays in place as an empty list.
template <class T> Dynamic listOf(const std::vector<std::vector<T>>& rows)
{
    kestrum::rt::DynamicList list;
    for (const auto& row : rows) {
        // The overload is chosen by the row's type. A row of numbers or texts belongs to no
        // namespace of the game, so its overload is found only if it is declared above this point;
        // a new element type needs its `listOf` placed before this function.
        list.push_back(listOf(row));
    }
    return Dynamic::list(std::move(list));
}

// A list of numbers written by name into a list whose length the behaviour relies on: the given numbers replace
// the entries from the start, extra ones are dropped, and entries past a shorter list keep their values.
template <class N> void writeInto(std::vector<N>& numbers, const Dynamic& v)
{
    // Null, a number, a text or any other value that is no list leaves the numbers untouched. Both
    // tests are needed before the dereference below.
    if (!v.isList() || !v.asList()) {
        return;
    }
    // Refers to the caller's list without copying it; `v` outlives the loop.
    const kestrum::rt::DynamicList& given = *v.asList();
    // Both lengths bound the loop. With numbers {10, 20, 30}, a given {1, 2} leaves {1, 2, 30},
    // and a given {1, 2, 3, 4} leaves {1, 2, 3}. The vector is never resized, so indexes that were
    // valid before the write remain valid after it.
    for (size_t i = 0; i < numbers.size() && i < given.size(); ++i) {
        // Converts to the vector's own element type, so a list of integers and a list of doubles
        // can be written in the same way.
        numbers[i] = kestrum::rt::fromDynamic<N>(given[i]);
    }
}

// A colour transform by name: a map of its four multipliers and four offsets; a write takes the numbers the
// map has and keeps the others.
Dynamic transformValue(const kestrum::display::ColorTransform& t)
{
    // A new map for each read. Setting an entry in it does not touch the transform; the changed
    // map has to be written back to the property.
    Dynamic map = Dynamic::map();
    // These eight keys must be spelled as in `writeTransform`. A key that differed there would
    // still be readable, but writing the map back would silently leave that number as it was.
    map.asMap()->set("redMultiplier", Dynamic(t.redMultiplier));
    map.asMap()->set("greenMultiplier", Dynamic(t.greenMultiplier));
    map.asMap()->set("blueMultiplier", Dynamic(t.blueMultiplier));
    map.asMap()->set("alphaMultiplier", Dynamic(t.alphaMultiplier));
    map.asMap()->set("redOffset", Dynamic(t.redOffset));
    map.asMap()->set("greenOffset", Dynamic(t.greenOffset));
    map.asMap()->set("blueOffset", Dynamic(t.blueOffset));
    map.asMap()->set("alphaOffset", Dynamic(t.alphaOffset));
    return map;
}

// Takes over the entries of `v` one at a time, so a partial map is a valid write: a map holding
// only redOffset = 200 sets that offset and leaves the other seven numbers alone.
void writeTransform(kestrum::display::ColorTransform& t, const Dynamic& v)
{
    // Captures `v` by reference, which is enough because the lambda is used only inside this call.
    auto take = [&v](const char* name, double& into) {
        Dynamic n = v.member(name);
        // The type is tested before converting, so that a missing entry, or one that is not a
        // number, keeps the old value instead of turning it into whatever the conversion would
        // give.
        if (n.isNumber()) {
            into = n.toFloat();
        }
    };
    take("redMultiplier", t.redMultiplier);
    take("greenMultiplier", t.greenMultiplier);
    take("blueMultiplier", t.blueMultiplier);
    take("alphaMultiplier", t.alphaMultiplier);
    take("redOffset", t.redOffset);
    take("greenOffset", t.greenOffset);
    take("blueOffset", t.blueOffset);
    take("alphaOffset", t.alphaOffset);
}

using ImagePtr = std::shared_ptr<kestrum::display::BitmapData>;

// Image attributes: a pixel surface reads as the shared image it is, and a write takes an image (anything else
// clears the field).
template <class T> auto imageField(ImagePtr T::*member)
{
    // Getter and setter as a pair. Both capture the member pointer by value, because they are kept
    // by the registry and run long after this function has returned.
    return std::make_pair([member](const T& s) { return kestrum::rt::toDynamic(s.*member); },
                          [member](T& s, const Dynamic& v) { s.*member = kestrum::rt::fromDynamic<ImagePtr>(v); });
}

// Adds one readable and writable image property. The builder is taken by reference and nothing is
// returned, so this cannot stand inside a chain of `field` calls; callers keep the builder in a
// variable and call it between chains.
template <class T> void addImage(kestrum::rt::ClassBuilder<T>& b, const std::string& name, ImagePtr T::*member)
{
    auto [get, set] = imageField(member);
    b.property(name, get, set);
}

// One object as a value, by plain pointer and without a share in its ownership. The parameter's
// type does the conversion to the common base, which works only where the object's full class is
// known; this is why the display headers are included above.
Dynamic objectValue(kestrum::rt::Object* object)
{
    return Dynamic(object);
}

// The rope's two classes: the points and the links between them. They are registered together
// because each refers to the other, a point by its `links` and a link by its two ends.
void registerRope()
{
    // `links` has a getter only and is read as a new list, so adding an entry to that list joins
    // nothing: links are made with `linkTo` and removed with `unlink`. Position, acceleration,
    // mass, damping and gravity are bound directly and can be set at will.
    kestrum::rt::ClassBuilder<PointMass>("scripts.PointMass")
        .factory([](Args a) {
            // Two numbers in the order the constructor takes them. They are read through
            // `byname::arg` instead of by indexing the arguments directly.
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
                    // An empty value stands for a call that returns nothing; the lambda must
                    // return a Dynamic in any case.
                    return Dynamic();
                })
        .method("linkTo",
                [](PointMass& p, Args a) {
                    // The other point comes first, then two optional numbers. These are read as
                    // optional, unlike the plain numbers of `applyForce`.
                    p.linkTo(kestrum::byname::arg(a, 0).as<PointMass>(), kestrum::byname::optionalNumber(a, 1),
                             kestrum::byname::optionalNumber(a, 2));
                    return Dynamic();
                })
        .method("unlink",
                [](PointMass& p, Args a) {
                    // Takes a Link and not the point at its other end, so the caller passes an
                    // entry read from `links`.
                    p.unlink(kestrum::byname::arg(a, 0).as<Link>());
                    return Dynamic();
                })
        .method("solveConstraints", &PointMass::solveConstraints)
        .method("updatePhysics", [](PointMass& p, Args a) {
            p.updatePhysics(kestrum::byname::arg(a, 0).toFloat());
            return Dynamic();
        });
    // A link can be made by name from its two points and two optional numbers, in the same order
    // as in the constructor. Both ends and both numbers stay writable afterwards.
    kestrum::rt::ClassBuilder<Link>("scripts.Link")
        .factory([](Args a) {
            return std::make_unique<Link>(kestrum::byname::arg(a, 0).as<PointMass>(),
                                          kestrum::byname::arg(a, 1).as<PointMass>(),
                                          kestrum::byname::optionalNumber(a, 2), kestrum::byname::optionalNumber(a, 3));
        })
        .field("restingDistance", &Link::restingDistance)
        .field("stiffness", &Link::stiffness)
        .field("p1", &Link::p1)
        .field("p2", &Link::p2)
        .method("solve", &Link::solve);
}

// --- The game's state, screens, effects and small sheets -------------------------------------------------------

template <int N> void registerEmptySheet()
{
    // Builds the name from the number: N = 57 gives "scripts.ActorEvents_57", the same number as
    // in the alias ActorEvents_57. Each N is a class of its own, so each needs its own entry.
    kestrum::registerActorScript<EmptyActorEvents<N>>("scripts.ActorEvents_" + std::to_string(N));
}

// Registers the global scene script, the small actor sheets, the empty sheets, the loading screen
// and the screen effect. Nothing is created here; the calls only describe classes.
void registerStateAndScreens()
{
    // A write to a `field` goes straight into the member and runs no method of the class, so code
    // that needs to react to a change has to be told through one of the `_customEvent_` methods.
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
    {
        // The head-up images: the surfaces are shared values; the display bitmaps and wrappers belong to the
        // layers they are attached to and are read only.
        using G = Design_19_19_sbGlobal;
        // A second builder under the same name adds to the class registered just above; it does
        // not start another one. It has its own variable because `addImage` needs a builder to
        // work on.
        kestrum::rt::ClassBuilder<G> global("scripts.Design_19_19_sbGlobal");
        addImage(global, "numberImg", &G::numberImg);
        addImage(global, "moneyImg", &G::moneyImg);
        addImage(global, "distImg", &G::distImg);
        // Properties with a getter and no setter: by name these display objects can be looked at
        // and used, but the member cannot be pointed at another one.
        global.property("numberBitmap", [](const G& g) { return objectValue(g.numberBitmap); })
            .property("numberImgInst", [](const G& g) { return objectValue(g.numberImgInst); })
            .property("moneyBitmap", [](const G& g) { return objectValue(g.moneyBitmap); })
            .property("moneyImgInst", [](const G& g) { return objectValue(g.moneyImgInst); })
            .property("distBitmap", [](const G& g) { return objectValue(g.distBitmap); })
            .property("distImgInst", [](const G& g) { return objectValue(g.distImgInst); })
            // The held actors in the order they were held, each with the position and velocity it had.
            .property("freezeMap", [](const G& g) {
                // Each read makes a snapshot. Changing x or dy in a record does not change what is
                // stored for the held actor, and dropping a record does not release it.
                kestrum::rt::DynamicList held;
                for (const auto& h : g.freezeMap) {
                    Dynamic record = Dynamic::map();
                    // The actor is taken from its handle at the moment of reading, while the four
                    // numbers are those stored when it was held.
                    record.asMap()->set("actor", objectValue(h.actor.get()));
                    record.asMap()->set("x", Dynamic(h.x));
                    record.asMap()->set("y", Dynamic(h.y));
                    record.asMap()->set("dx", Dynamic(h.dx));
                    record.asMap()->set("dy", Dynamic(h.dy));
                    held.push_back(record);
                }
                return Dynamic::list(std::move(held));
            });
    }

    kestrum::registerActorScript<ActorEvents_28>("scripts.ActorEvents_28")
        .property("_option", [](const ActorEvents_28& s) {
            // Rebuilt on each read with one entry for each button in order, so an index into this
            // list is also the index into `_option`.
            kestrum::rt::DynamicList list;
            for (const auto& button : s._option) {
                list.emplace_back(static_cast<kestrum::rt::Object*>(button.get()));
            }
            return Dynamic::list(std::move(list));
        });
    // A sheet registered with nothing chained to it, here and further down, can still be created
    // by its name; it just offers no members of its own that way.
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
    // `_customEvent_updateEquip` is spelled the same here, in ActorEvents_82 and for the player,
    // the ball and the scarf, so one message name reaches whichever of them is addressed. Renaming
    // it in one place would cut that class off.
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

    // One call for each alias in EmptySheets.h, eleven in all. The number is a template argument
    // and must be known at compile time, so a loop over a list of numbers could not replace these
    // lines. A further empty sheet needs a line here before its name resolves.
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
    // Derived from the plain runtime object and not from a script class, so it goes through the
    // builder directly and gets a factory without arguments.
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

    // The loading screen is not a script either, so its factory is given by hand and ignores
    // arguments. The four getters are wrapped to turn their results into Dynamic values. The class
    // is opened a second time below for its sprites and listeners.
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
        .method("onInit", &KestrumPreloader::onInit);
    // The four sprites are the loading screen's own children: read by name, never replaced. The listeners take
    // the display kit's events; anything else is no event and does nothing.
    kestrum::rt::ClassBuilder<KestrumPreloader>("scripts.KestrumPreloader")
        .property("barBorder", [](const KestrumPreloader& p) { return objectValue(p.barBorder); })
        .property("bar", [](const KestrumPreloader& p) { return objectValue(p.bar); })
        .property("barBackground", [](const KestrumPreloader& p) { return objectValue(p.barBackground); })
        .property("background", [](const KestrumPreloader& p) { return objectValue(p.background); })
        .method("onUpdate",
                [](KestrumPreloader& p, Args a) {
                    // The listener takes a reference, so the pointer has to be tested first. It
                    // asks for a ProgressEvent, the narrower type: a plain Event passed to
                    // `onUpdate` is ignored, while the three listeners below accept one.
                    if (auto* event = kestrum::byname::arg(a, 0).as<kestrum::display::ProgressEvent>()) {
                        p.onUpdate(*event);
                    }
                    return Dynamic();
                })
        .method("onLoaded",
                [](KestrumPreloader& p, Args a) {
                    if (auto* event = kestrum::byname::arg(a, 0).as<kestrum::display::Event>()) {
                        p.onLoaded(*event);
                    }
                    return Dynamic();
                })
        .method("onEnterFrame",
                [](KestrumPreloader& p, Args a) {
                    if (auto* event = kestrum::byname::arg(a, 0).as<kestrum::display::Event>()) {
                        p.onEnterFrame(*event);
                    }
                    return Dynamic();
                })
        .method("onMouseDown", [](KestrumPreloader& p, Args a) {
            if (auto* event = kestrum::byname::arg(a, 0).as<kestrum::display::Event>()) {
                p.onMouseDown(*event);
            }
            return Dynamic();
        });

    // The returned builder can be stored and extended later, as well as chained on the spot. This
    // class has fields only, with no method callable by name.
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
    // The keys of the shader script are the members' own names, and all three members can be
    // replaced by name.
    kestrum::registerSceneScript<Design_2_2_sbShaders>("scripts.Design_2_2_sbShaders")
        .field("_s", &Design_2_2_sbShaders::_s)
        .field("_s1", &Design_2_2_sbShaders::_s1)
        .field("_shaders", &Design_2_2_sbShaders::_shaders);
    // Angle, scale, colour and the picture's handle can be changed by name while the script
    // exists; the next use of the member sees the new value.
    kestrum::registerActorScript<Design_21_21_bOutlineShader>("scripts.Design_21_21_bOutlineShader")
        .field("_angle", &Design_21_21_bOutlineShader::_angle)
        .field("_scale", &Design_21_21_bOutlineShader::_scale)
        .field("_color", &Design_21_21_bOutlineShader::_color)
        .field("_actorImgInst", &Design_21_21_bOutlineShader::_actorImgInst);
    kestrum::registerActorScript<Design_13_13_bPlayerShader>("scripts.Design_13_13_bPlayerShader");
    // The outline programs are read-only texts.
    kestrum::rt::ClassBuilder<OutlineShader>("scripts.OutlineShader")
        .staticProperty("vertex", [] { return Dynamic(std::string(OutlineShader::vertex)); })
        .staticProperty("source", [] { return Dynamic(std::string(OutlineShader::source)); });
    using Shop = Design_32_32_sbShop;
    // `getPrice` is entered twice, once on the class and once on an object, so that both ways of
    // calling it resolve. Both go to the same static function with the first argument as an
    // integer, and the object plays no part in the result.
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
        .staticMethod("getPrice", [](Args a) { return Dynamic(Shop::getPrice(kestrum::byname::arg(a, 0).toInt())); })
        .method("getPrice", [](Shop&, Args a) { return Dynamic(Shop::getPrice(kestrum::byname::arg(a, 0).toInt())); })
        .method("pressButton", &Shop::pressButton)
        .method("buyItem", &Shop::buyItem)
        .method("equipItem", &Shop::equipItem)
        .method("_customEvent_update", &Shop::_customEvent_update)
        .method("_customEvent_updateEquipped", &Shop::_customEvent_updateEquipped)
        .method("_customEvent_open", &Shop::_customEvent_open)
        .method("_customEvent_close", &Shop::_customEvent_close)
        .method("_customEvent_changeSection", &Shop::_customEvent_changeSection)
        .method("_customEvent_snapScroll", &Shop::_customEvent_snapScroll);
    {
        // The layout and the per-section lists. The lists keep their length (one entry a section): a write by
        // name changes their entries only. The actors, item names and pictures are built by init and read only.
        kestrum::rt::ClassBuilder<Shop> shop("scripts.Design_32_32_sbShop");
        // Registers one list of numbers, whatever its element type. `shop` is captured by
        // reference, as this helper is used only within the block; `member` is captured by value
        // in the inner lambdas, because those stay in the registry after the block has ended.
        auto numbers = [&shop](const char* name, auto Shop::*member) {
            shop.property(
                name, [member](const Shop& s) { return listOf(s.*member); },
                [member](Shop& s, const Dynamic& v) { writeInto(s.*member, v); });
        };
        // The section sizes are the layout the paintings were made for: read only.
        shop.property("sectW", [](const Shop& s) { return Dynamic(s.sectW); })
            .property("sectH", [](const Shop& s) { return Dynamic(s.sectH); })
            .property("collapsedW", [](const Shop& s) { return Dynamic(s.collapsedW); })
            .property("sectBorder", [](const Shop& s) { return Dynamic(s.sectBorder); })
            // The expanded section indexes the per-section lists: a number that is no section is not taken.
            .property(
                "activeSection", [](const Shop& s) { return Dynamic(s.activeSection); },
                [](Shop& s, const Dynamic& v) {
                    // Converted once, then checked; the member is written only after the checks
                    // have passed.
                    const int section = v.toInt();
                    // The number must fit both lists, since they are separate vectors. With four
                    // entries in each, 3 is taken, while 4 and -1 leave the current section in
                    // place. As long as either list is empty no number is taken, not even 0. The
                    // sign is tested before the casts, which would turn -1 into a huge unsigned
                    // number.
                    if (section >= 0 && static_cast<size_t>(section) < s.sections.size() &&
                        static_cast<size_t>(section) < s.sectXs.size()) {
                        s.activeSection = section;
                    }
                });
        // Fourteen lists, written entry by entry through `writeInto`. To move only the first
        // section, a list of one number is enough: the positions of the others stay.
        numbers("sectXs", &Shop::sectXs);
        numbers("sectYs", &Shop::sectYs);
        numbers("sectWidths", &Shop::sectWidths);
        numbers("sectHeights", &Shop::sectHeights);
        numbers("sectScrollXs", &Shop::sectScrollXs);
        numbers("sectXLerps", &Shop::sectXLerps);
        numbers("sectScrollXLerps", &Shop::sectScrollXLerps);
        numbers("sectWidthLerps", &Shop::sectWidthLerps);
        numbers("sectXTargets", &Shop::sectXTargets);
        numbers("sectScrollXTargets", &Shop::sectScrollXTargets);
        numbers("sectWidthTargets", &Shop::sectWidthTargets);
        numbers("sectScrollMins", &Shop::sectScrollMins);
        numbers("sectScrollMaxs", &Shop::sectScrollMaxs);
        numbers("selectedCards", &Shop::selectedCards);
        // Getters only, so these lists cannot be replaced by name. The matching `listOf` is picked
        // at compile time from the member's type, so changing such a member to a new kind of
        // element needs an overload for it.
        shop.property("cards", [](const Shop& s) { return listOf(s.cards); })
            .property("buttons", [](const Shop& s) { return listOf(s.buttons); })
            .property("separators", [](const Shop& s) { return listOf(s.separators); })
            .property("sections", [](const Shop& s) { return listOf(s.sections); })
            .property("items", [](const Shop& s) { return listOf(s.items); })
            .property("prices", [](const Shop& s) { return listOf(s.prices); })
            .property("priceImgs", [](const Shop& s) { return listOf(s.priceImgs); })
            .property("sectImgInsts", [](const Shop& s) { return listOf(s.sectImgInsts); })
            .property("sectTitleImgs", [](const Shop& s) { return listOf(s.sectTitleImgs); });
    }
}

// --- Play: the player, the ball, the coins and the rope ornaments -------------------------------------------------

void registerPlayer()
{
    using P = Design_7_7_bPlayerMovement;
    // The builder is kept in a variable and extended on the next line. The player's state is bound
    // directly, including the flags for what is equipped and the values saved for the freeze, so a
    // write by name takes effect without any check.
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

// The ball needs more than plain fields: its image goes through `addImage`, its coin list and two
// colour transforms have converting setters, and `getCoins` builds its result as a list.
void registerBall()
{
    using B = Design_16_16_bBall;
    auto b = kestrum::registerActorScript<B>("scripts.Design_16_16_bBall");
    // Stands before the chain because it returns no builder to continue from. The order of the
    // entries does not matter, only that `b` exists.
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
        .property(
            "spewCoins", [](const B& ball) { return listOf(ball.spewCoins); },
            [](B& ball, const Dynamic& v) {
                // Emptied before looking at the value, so a write always replaces the whole list,
                // unlike `writeInto`, which keeps the length. Writing {3, 7} leaves two entries
                // whatever was there before; writing null or a number leaves none. A list read
                // from this property earlier is separate, so writing it back is not disturbed by
                // the clearing.
                ball.spewCoins.clear();
                if (v.isList() && v.asList()) {
                    for (const Dynamic& coin : *v.asList()) {
                        // Each entry is converted to an integer and appended, so order and
                        // duplicates are kept.
                        ball.spewCoins.push_back(coin.toInt());
                    }
                }
            })
        .field("trailImgInst", &B::trailImgInst)
        .property(
            "ballFGtransform", [](const B& ball) { return transformValue(ball.ballFGtransform); },
            [](B& ball, const Dynamic& v) { writeTransform(ball.ballFGtransform, v); })
        .property(
            "ballBGtransform", [](const B& ball) { return transformValue(ball.ballBGtransform); },
            [](B& ball, const Dynamic& v) { writeTransform(ball.ballBGtransform, v); })
        .field("curColor", &B::curColor)
        .field("colorStart", &B::colorStart)
        .method("_customEvent_hit", &B::_customEvent_hit)
        .method("_customEvent_land", &B::_customEvent_land)
        .method("_customEvent_playTone", &B::_customEvent_playTone)
        .method("_customEvent_trailOn", &B::_customEvent_trailOn)
        .method("_customEvent_trailOff", &B::_customEvent_trailOff)
        .method("_customEvent_updateEquip", &B::_customEvent_updateEquip)
        .method("getCoins", [](B&, Args a) {
            // `getCoins` does not use the ball it is called on: the result depends on the amount
            // alone. The values are copied into a list in the order they are returned.
            kestrum::rt::DynamicList coins;
            for (int value : B::getCoins(kestrum::byname::arg(a, 0).toFloat())) {
                coins.push_back(Dynamic(value));
            }
            return Dynamic::list(std::move(coins));
        });
}

// The scarf, the ears and the coin. The scarf and the ears hold rope points, and those come back
// from their point lists as objects of the class registered in `registerRope`.
void registerOrnamentsAndCoins()
{
    using S = Design_3_3_bScarf;
    auto scarf = kestrum::registerActorScript<S>("scripts.Design_3_3_bScarf");
    addImage(scarf, "_scarfImg", &S::_scarfImg);
    addImage(scarf, "screenImg", &S::screenImg);
    // `scarfPoints` can be read but not replaced, so its number of points cannot be changed by
    // name. The points in it are the real ones, however, and setting x on one bends the scarf.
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
    // The ears' shapes, their enlarged frames and the key of the last painting are private to the
    // class and are not registered.
    auto ears = kestrum::registerActorScript<E>("scripts.Design_8_8_bEars");
    addImage(ears, "_earFrontImg", &E::_earFrontImg);
    addImage(ears, "_earBackImg", &E::_earBackImg);
    addImage(ears, "_playerImg", &E::_playerImg);
    // Radii and colours can be changed by name. `earBackAnchor` is tested before it is wrapped, so
    // a reader gets an empty value while there is no anchor. A colour write goes through
    // `writeTransform`: a map with only alphaOffset = -50 fades that ear and keeps its colour.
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
        .property("earBackPoints", [](const E& e) { return listOf(e.earBackPoints); })
        .property(
            "earFrontColor", [](const E& e) { return transformValue(e.earFrontColor); },
            [](E& e, const Dynamic& v) { writeTransform(e.earFrontColor, v); })
        .property(
            "earBackColor", [](const E& e) { return transformValue(e.earBackColor); },
            [](E& e, const Dynamic& v) { writeTransform(e.earBackColor, v); })
        .property("earBackAnchor",
                  [](const E& e) { return e.earBackAnchor ? Dynamic::owned(e.earBackAnchor) : Dynamic(); })
        .field("playerBitmap", &E::playerBitmap);

    using C = ActorEvents_26;
    // The coin offers four fields and no method. Its player is a field like the others, so it can
    // be read and set by name.
    kestrum::registerActorScript<C>("scripts.ActorEvents_26")
        .field("_player", &C::_player)
        .field("_magnetised", &C::_magnetised)
        .field("_dist", &C::_dist)
        .field("_speed", &C::_speed);
}

// Has no guard of its own: it is called only from `registerPlayClasses`, whose flag lets it run
// once.
void registerPlay()
{
    registerPlayer();
    registerBall();
    registerOrnamentsAndCoins();
}

} // namespace

// The full registration. It can be called from several places without harm, since calls after the
// first return at once. A class has to be registered before anything asks for it by name, so this
// belongs ahead of creating scripts.
void registerGameClasses()
{
    // A plain flag without a lock: calls must not overlap on two threads.
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the work, so that a call coming back here during the registration returns instead
    // of starting over.
    done = true;
    registerRope();
    registerStateAndScreens();
    registerShopAndShaders();
    // Goes through the guarded function and not straight to `registerPlay`. If the play classes
    // were registered earlier on their own, this call does nothing and the rest is still entered.
    registerPlayClasses();
    // This class describes itself to the registry, so its names are kept with its own code and not
    // here.
    ColorConverter::registerClass();
}

// Registers the player, ball, scarf, ears and coin only. PointMass and Link are not among them:
// they come with `registerGameClasses`, so a caller that needs to use rope points by name has to
// call that one.
void registerPlayClasses()
{
    // Separate from the flag in `registerGameClasses`. A call here leaves that one false, so the
    // full registration can still follow; after the full one, this flag is already true and the
    // call returns.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    registerPlay();
}

} // namespace scripts
