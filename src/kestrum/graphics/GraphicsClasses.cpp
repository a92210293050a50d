/*
 * Enters the graphics classes in the runtime's class registry under dotted names, so that code
 * holding only a name and dynamic values can build objects, reach their members and call their
 * methods. `registerGraphicsClasses` is the entry point and ends by calling
 * `registerGraphicsByName`, which runs three helpers for animations, fonts and shaders. Transition
 * and BasicShader are opened in both stages, the second adding members to the first. Where a
 * member cannot be bound directly, a lambda converts the arguments, calls the C++ method and wraps
 * the result, giving back an empty value when there is none.
 */
#include "kestrum/graphics/GraphicsClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapAnimation.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/GLUtil.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/graphics/ScaleMode.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/graphics/fonts/Label.h"
#include "kestrum/graphics/shaders/BasicShader.h"
#include "kestrum/graphics/shaders/BloomShader.h"
#include "kestrum/graphics/shaders/BlurShader.h"
#include "kestrum/graphics/shaders/CSBShader.h"
#include "kestrum/graphics/shaders/ExternalShader.h"
#include "kestrum/graphics/shaders/GrainShader.h"
#include "kestrum/graphics/shaders/GrayscaleShader.h"
#include "kestrum/graphics/shaders/HueShader.h"
#include "kestrum/graphics/shaders/InlineShader.h"
#include "kestrum/graphics/shaders/InvertShader.h"
#include "kestrum/graphics/shaders/PostProcess.h"
#include "kestrum/graphics/shaders/ScanlineShader.h"
#include "kestrum/graphics/shaders/SepiaShader.h"
#include "kestrum/graphics/shaders/Shader.h"
#include "kestrum/graphics/shaders/SharpenShader.h"
#include "kestrum/graphics/shaders/TintShader.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/graphics/transitions/FadeInTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "kestrum/graphics/transitions/SlideTransition.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Animation.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

// Declared ahead because `registerGraphicsClasses` calls it, while its definition has to follow
// the helpers in the second unnamed namespace further down.
void registerGraphicsByName();

namespace {

/// A font resource given by name, as the resource cache shares it; null for anything else.
std::shared_ptr<Font> sharedFontResource(const rt::Dynamic& value)
{
    // The value only yields a plain pointer, which cannot share ownership. The owning pointer is
    // therefore looked up in the resource cache by the font's ID.
    auto* font = value.as<Font>();
    std::shared_ptr<Font> shared;
    // The existence test comes before `Data::get()`, so a font given while there is no game data
    // simply ends up as null.
    if (font && Data::exists()) {
        shared = std::dynamic_pointer_cast<Font>(Data::get().resources.get(font->ID));
    }
    // Compares the objects and not just their IDs: a separate Font carrying ID 7 is refused when
    // the cache holds another object under 7. On a match the result shares ownership with the
    // cache.
    return shared && shared.get() == font ? shared : nullptr;
}

// Opaque black, with the alpha in the top byte. The literal does not fit a signed 32-bit int,
// hence the cast, which gives -16777216. The transitions that take a colour use it as the
// fallback.
constexpr int kBlack = static_cast<int>(0xFF000000);

} // namespace

// First stage of the registration: transitions, the drawing context and the shaders with simple
// constructors. Each base entry is opened before the entries that extend it, an order to keep when
// adding a class.
void registerGraphicsClasses()
{
    // Base entry for the transitions. The members bound here are registered once, and the concrete
    // transitions below reach them through `extends`, so they list only what they add. `active`
    // and `complete` are bound as plain fields beside `isActive` and `isComplete`, so writing them
    // runs none of the steps of `start` or `stop`.
    rt::ClassBuilder<Transition>("com.kestrum.graphics.transitions.Transition")
        .factory([](rt::Args a) { return std::make_unique<Transition>(byname::number(a, 0)); })
        .field("duration", &Transition::duration)
        .field("direction", &Transition::direction)
        .field("active", &Transition::active)
        .field("complete", &Transition::complete)
        .method("start", &Transition::start)
        .method("cleanup", &Transition::cleanup)
        .method("stop", &Transition::stop)
        .method("reset", &Transition::reset)
        .method("deactivate", &Transition::deactivate)
        .method("isActive", [](Transition& t, rt::Args) { return rt::Dynamic(t.isActive()); })
        .method("isComplete", [](Transition& t, rt::Args) { return rt::Dynamic(t.isComplete()); })
        .method("getDuration", [](Transition& t, rt::Args) { return rt::Dynamic(t.getDuration()); })
        // The engine draws with no graphics given; the transition draws on its own shape.
        .method("draw",
                [](Transition& t, rt::Args) {
                    t.draw(nullptr);
                    return rt::Dynamic();
                })
        .method("update", [](Transition& t, rt::Args a) {
            t.update(byname::number(a, 0));
            return rt::Dynamic();
        });

    rt::ClassBuilder<FadeOutTransition>("com.kestrum.graphics.transitions.FadeOutTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // The number comes first and the colour second. The rectangle, circle, blinds and
            // bubbles entries begin with a text instead, so argument lists cannot be swapped
            // between the two groups.
            return std::make_unique<FadeOutTransition>(byname::number(a, 0), byname::integer(a, 1, kBlack));
        })
        .field("color", &FadeOutTransition::color);
    rt::ClassBuilder<FadeInTransition>("com.kestrum.graphics.transitions.FadeInTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<FadeInTransition>(byname::number(a, 0), byname::integer(a, 1, kBlack));
        })
        .field("color", &FadeInTransition::color);
    rt::ClassBuilder<CrossfadeTransition>("com.kestrum.graphics.transitions.CrossfadeTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // The list's size is tested before it is indexed, so an empty call does not read past
            // its end. A missing source, or one that is not a display object, reaches the
            // constructor as null.
            auto* source = !a.empty() ? a[0].as<display::DisplayObject>() : nullptr;
            return std::make_unique<CrossfadeTransition>(source, byname::number(a, 1));
        });
    rt::ClassBuilder<SlideTransition>("com.kestrum.graphics.transitions.SlideTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // Each display object is tested against its own position in the list. A call with a
            // single argument therefore yields that object as `spr` and null as `col`.
            auto* spr = !a.empty() ? a[0].as<display::DisplayObject>() : nullptr;
            auto* col = a.size() > 1 ? a[1].as<display::DisplayObject>() : nullptr;
            // Both objects go in as raw pointers, so this call gives the transition no share in
            // their ownership. The number is third and the direction text last. The four direction
            // names that follow have a getter and no setter, so they can be read by name but not
            // replaced.
            return std::make_unique<SlideTransition>(spr, col, byname::number(a, 2), byname::text(a, 3));
        })
        .field("tx", &SlideTransition::tx)
        .field("ty", &SlideTransition::ty)
        .staticProperty("SLIDE_UP", [] { return rt::Dynamic(SlideTransition::SLIDE_UP); })
        .staticProperty("SLIDE_DOWN", [] { return rt::Dynamic(SlideTransition::SLIDE_DOWN); })
        .staticProperty("SLIDE_LEFT", [] { return rt::Dynamic(SlideTransition::SLIDE_LEFT); })
        .staticProperty("SLIDE_RIGHT", [] { return rt::Dynamic(SlideTransition::SLIDE_RIGHT); });
    rt::ClassBuilder<RectangleTransition>("com.kestrum.graphics.transitions.RectangleTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // The order here is text, number, colour. A call with only the first two arguments
            // builds the transition in opaque black.
            return std::make_unique<RectangleTransition>(byname::text(a, 0), byname::number(a, 1),
                                                         byname::integer(a, 2, kBlack));
        })
        .field("width", &RectangleTransition::width)
        .field("height", &RectangleTransition::height)
        .field("color", &RectangleTransition::color)
        .property("beginWidth", &RectangleTransition::beginWidth)
        .property("endWidth", &RectangleTransition::endWidth)
        .property("beginHeight", &RectangleTransition::beginHeight)
        .property("endHeight", &RectangleTransition::endHeight);
    rt::ClassBuilder<CircleTransition>("com.kestrum.graphics.transitions.CircleTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // Takes the same argument order and colour fallback as the rectangle transition.
            return std::make_unique<CircleTransition>(byname::text(a, 0), byname::number(a, 1),
                                                      byname::integer(a, 2, kBlack));
        })
        .field("radius", &CircleTransition::radius)
        .field("color", &CircleTransition::color)
        .property("beginRadius", &CircleTransition::beginRadius)
        .property("endRadius", &CircleTransition::endRadius);
    rt::ClassBuilder<BlindsTransition>("com.kestrum.graphics.transitions.BlindsTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // The integer sits between the number and the colour, so a caller who wants another
            // colour has to give the integer as well. With only the text and the number, the
            // constructor receives 10 and opaque black.
            return std::make_unique<BlindsTransition>(byname::text(a, 0), byname::number(a, 1),
                                                      byname::integer(a, 2, 10), byname::integer(a, 3, kBlack));
        })
        .field("blindWidth", &BlindsTransition::blindWidth)
        .field("color", &BlindsTransition::color)
        .property("numBlinds", &BlindsTransition::numBlinds)
        .property("beginBlindWidth", &BlindsTransition::beginBlindWidth)
        .property("endBlindWidth", &BlindsTransition::endBlindWidth);
    rt::ClassBuilder<PixelizeTransition>("com.kestrum.graphics.transitions.PixelizeTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // This one takes neither a direction text nor a colour. Its two integers fall back to
            // 0, and a zero is passed on to the constructor as it is, with no check made here.
            return std::make_unique<PixelizeTransition>(byname::number(a, 0), byname::integer(a, 1, 0),
                                                        byname::integer(a, 2, 0));
        })
        .field("pixelSize", &PixelizeTransition::pixelSize)
        .property("beginPixelSize", &PixelizeTransition::beginPixelSize)
        .property("endPixelSize", &PixelizeTransition::endPixelSize)
        .property("c", &PixelizeTransition::c)
        .property("r", &PixelizeTransition::r)
        .property("xOverflow", &PixelizeTransition::xOverflow)
        .property("yOverflow", &PixelizeTransition::yOverflow)
        .property("halfSize", &PixelizeTransition::halfSize);
    rt::ClassBuilder<BubblesTransition>("com.kestrum.graphics.transitions.BubblesTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            // Laid out like the blinds entry but with 50 as the fallback for the integer: two
            // arguments give 50 and opaque black.
            return std::make_unique<BubblesTransition>(byname::text(a, 0), byname::number(a, 1),
                                                       byname::integer(a, 2, 50), byname::integer(a, 3, kBlack));
        })
        .field("radius", &BubblesTransition::radius)
        .field("color", &BubblesTransition::color)
        .property("numBubbles", &BubblesTransition::numBubbles)
        .property("beginRadius", &BubblesTransition::beginRadius)
        .property("endRadius", &BubblesTransition::endRadius)
        .property("screenWidth", &BubblesTransition::screenWidth)
        .property("screenHeight", &BubblesTransition::screenHeight);

    // Entry for the drawing context. The `graphics` pointer is not exposed, so a G made by name
    // cannot be given a surface by name, and its drawing calls need one. `blendMode` comes out as
    // the enumeration's integer and has no setter.
    rt::ClassBuilder<G>("com.kestrum.graphics.G")
        .defaultFactory()
        .field("x", &G::x)
        .field("y", &G::y)
        .field("scaleX", &G::scaleX)
        .field("scaleY", &G::scaleY)
        .field("alpha", &G::alpha)
        .field("strokeSize", &G::strokeSize)
        .field("fillColor", &G::fillColor)
        .field("strokeColor", &G::strokeColor)
        .field("drawPoly", &G::drawPoly)
        .field("pointCounter", &G::pointCounter)
        .field("drawActor", &G::drawActor)
        .field("firstX", &G::firstX)
        .field("firstY", &G::firstY)
        // Fonts are shared with the resource cache and the actor is the one drawn for, so they are set through
        // setFont and translateToActor as drawing goes, and only read by name.
        .property("font", [](G& g) { return rt::Dynamic(dynamic_cast<rt::Object*>(g.font.get())); })
        .property("defaultFont", [](G& g) { return rt::Dynamic(dynamic_cast<rt::Object*>(g.defaultFont.get())); })
        .property("actor",
                  [](G& g) { return rt::Dynamic(dynamic_cast<rt::Object*>(const_cast<DrawnActor*>(g.actor))); })
        .property("blendMode", [](G& g) { return static_cast<int>(g.blendMode); })
        .staticMethod(
            "toARGB",
            [](rt::Args a) { return rt::Dynamic(G::toARGB(byname::color(a, 0).value_or(0), byname::integer(a, 1))); })
        .staticMethod("resetStatics", &G::resetStatics)
        // A font that is not the resource cache's own is ignored, as a null one is.
        .method("setFont",
                [](G& g, rt::Args a) {
                    g.setFont(sharedFontResource(byname::arg(a, 0)));
                    return rt::Dynamic();
                })
        .method("translateToActor",
                [](G& g, rt::Args a) {
                    // Accepts an Actor only, although the C++ method takes the wider DrawnActor. A
                    // value of another type arrives at the method as null.
                    g.translateToActor(byname::arg(a, 0).as<Actor>());
                    return rt::Dynamic();
                })
        .method("drawImage",
                [](G& g, rt::Args a) {
                    // The image is converted to an owning pointer, so it stays alive for the whole
                    // call. After it come x, y and the angle, in the order of the C++ parameters,
                    // with the angle in radians.
                    g.drawImage(rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0)), byname::number(a, 1),
                                byname::number(a, 2), byname::number(a, 3));
                    return rt::Dynamic();
                })
        .method("getCacheKey",
                [](G& g, rt::Args a) {
                    // A plain pointer is enough here, since the font is only read to build the
                    // key. Unlike `setFont`, this accepts a font that is not the resource cache's
                    // own.
                    auto* font = byname::arg(a, 1).as<Font>();
                    if (!font) {
                        // `getCacheKey` takes the font by reference, so a missing or wrong one has
                        // to be stopped before the pointer is dereferenced.
                        throw rt::TextError("Expected Font argument");
                    }
                    return rt::Dynamic(g.getCacheKey(byname::text(a, 0), *font, byname::number(a, 2)));
                })
        .method("resetGraphicsSettings", &G::resetGraphicsSettings)
        .method("resetFont", &G::resetFont)
        .method("translate", &G::translate)
        .method("moveTo", &G::moveTo)
        .method("translateToScreen", &G::translateToScreen)
        .method("startGraphics", &G::startGraphics)
        .method("endGraphics", &G::endGraphics)
        .method("drawLine", &G::drawLine)
        .method("drawRect", &G::drawRect)
        .method("fillRect", &G::fillRect)
        .method("drawRoundRect", &G::drawRoundRect)
        .method("fillRoundRect", &G::fillRoundRect)
        .method("drawCircle", &G::drawCircle)
        .method("fillCircle", &G::fillCircle)
        .method("fillPixel", &G::fillPixel)
        .method("beginDrawPolygon", &G::beginDrawPolygon)
        .method("beginFillPolygon", &G::beginFillPolygon)
        .method("addPointToPolygon", &G::addPointToPolygon)
        .method("endDrawingPolygon", &G::endDrawingPolygon)
        .method("drawString", [](G& g, rt::Args a) {
            // The coordinates are in game pixels and relative to the origin set by `moveTo` or
            // `translate`, as for the other drawing calls.
            g.drawString(byname::text(a, 0), byname::number(a, 1), byname::number(a, 2));
            return rt::Dynamic();
        });

    // First of the two BasicShader entries, placed before the effects that extend it. Its
    // `setProperty` converts the value to one number. `registerShadersByName` binds the same name
    // again with a version that also takes a list, so a change to one of them has to take the
    // other into account.
    rt::ClassBuilder<BasicShader>("com.kestrum.graphics.shaders.BasicShader")
        .defaultFactory()
        .method("getProperty",
                [](BasicShader& s, rt::Args a) { return rt::Dynamic(s.getProperty(byname::text(a, 0))); })
        .method("setProperty",
                [](BasicShader& s, rt::Args a) {
                    s.setProperty(byname::text(a, 0), byname::number(a, 1));
                    return rt::Dynamic();
                })
        .method("enable", &BasicShader::enable)
        .method("disable", &BasicShader::disable)
        .method("setTimeScale", [](BasicShader& s, rt::Args a) {
            // Called without an argument, it passes a time scale of 1.
            s.setTimeScale(byname::number(a, 0, 1));
            return rt::Dynamic();
        });
    // This effect and the next two take no arguments and add no members. What can be done with
    // them by name comes from the BasicShader entry they extend.
    rt::ClassBuilder<GrayscaleShader>("com.kestrum.graphics.shaders.GrayscaleShader")
        .extends<BasicShader>()
        .defaultFactory();
    rt::ClassBuilder<InvertShader>("com.kestrum.graphics.shaders.InvertShader").extends<BasicShader>().defaultFactory();
    rt::ClassBuilder<SepiaShader>("com.kestrum.graphics.shaders.SepiaShader").extends<BasicShader>().defaultFactory();
    rt::ClassBuilder<BlurShader>("com.kestrum.graphics.shaders.BlurShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // Arguments are filled from the left: a single argument of 3 gives the constructor 3,
            // 1 and 1, and an empty call gives 2, 1 and 1.
            return std::make_unique<BlurShader>(byname::number(a, 0, 2.0), byname::number(a, 1, 1.0),
                                                byname::number(a, 2, 1.0));
        });
    rt::ClassBuilder<CSBShader>("com.kestrum.graphics.shaders.CSBShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // All three numbers fall back to 1, so a caller can give the first alone and leave the
            // other two at that value.
            return std::make_unique<CSBShader>(byname::number(a, 0, 1.0), byname::number(a, 1, 1.0),
                                               byname::number(a, 2, 1.0));
        });
    // Comes last because the second stage reopens the Transition and BasicShader entries made
    // above, and its further effects extend BasicShader.
    registerGraphicsByName();
}

// --- By name: animation, placed images, fonts, labels, shader programs, passes and effects ------------------

namespace {

// Builds a new list with one element for each integer. The receiver gets a copy, so changing the
// list does not change the vector it came from; for durations the altered list has to be assigned
// back.
rt::Dynamic intList(const std::vector<int32_t>& values)
{
    return rt::Dynamic::list(rt::DynamicList(values.begin(), values.end()));
}

// Reads a list into integers, keeping its order. A value that is not a list, null included, gives
// an empty vector and no error, so assigning a bare number to an animation's `durations` empties
// them.
std::vector<int32_t> intsOf(const rt::Dynamic& v)
{
    std::vector<int32_t> out;
    if (v.isList()) {
        for (const rt::Dynamic& e : *v.asList()) {
            out.push_back(e.toInt());
        }
    }
    return out;
}

// A uniform or shader property: a number, or a list of numbers.
std::variant<double, std::vector<double>> uniformValue(const rt::Dynamic& v)
{
    // The shape of the value picks the variant's alternative, not its length. The list [3] becomes
    // a vector holding one number, while a plain 3 becomes a double, and an empty list stays a
    // vector.
    if (v.isList()) {
        std::vector<double> values;
        for (const rt::Dynamic& e : *v.asList()) {
            values.push_back(e.toFloat());
        }
        return values;
    }
    return v.toFloat();
}

// An easing given by name as a function value of the progress; none is linear.
tween::Easing easingOf(const rt::Dynamic& v)
{
    // Covers a missing argument as well as a value that cannot be called.
    if (!v.isFunction()) {
        return tween::Linear::easeNone;
    }
    // The function value is captured by copy because the easing goes on being called after the
    // argument list of the tween call is gone. Each step passes the progress as the only argument
    // and reads the answer as a number: a function that squares its input turns 0.5 into 0.25.
    return [v](double k) { return v(std::vector<rt::Dynamic>{rt::Dynamic(k)}).toFloat(); };
}

// Turns a font value into an owning pointer, or null when it is not a bitmap font.
// `shared_from_this` works only on an object that a shared pointer already owns, which is why the
// BitmapFont entry below builds its objects through `sharedFactory`. A font made in another way
// would make this throw.
BitmapFont::Ptr sharedFont(const rt::Dynamic& v)
{
    auto* font = v.as<BitmapFont>();
    return font ? font->shared_from_this() : nullptr;
}

// Wraps a plain pointer as an object value through its rt::Object base; a null pointer stays null.
// No owning pointer is involved, so the object must be kept alive elsewhere. Results that come as
// shared pointers go through `rt::Dynamic::owned` instead.
template <class T> rt::Dynamic object(T* p)
{
    return rt::Dynamic(static_cast<rt::Object*>(p));
}

// Copies a point into a new map with the keys x and y: (3, 4) becomes x 3 and y 4. A null point
// reads as (0, 0), so the reader need not test for it. Writing to the map does not move the point.
rt::Dynamic pointValue(const display::Point* p)
{
    rt::Dynamic m = rt::Dynamic::map();
    m.asMap()->set("x", p ? p->x : 0.0);
    m.asMap()->set("y", p ? p->y : 0.0);
    return m;
}

// Registers the frame animation and the wrapper that places an image. Nothing here extends an
// earlier entry, so it does not depend on the other two helpers.
void registerAnimationByName()
{
    rt::ClassBuilder<BitmapAnimation>("com.kestrum.graphics.BitmapAnimation")
        // A value made by name may outlive whatever owns the model it is given (a model made by name goes with
        // the last value that holds it), so it holds its model.
        .factory([](rt::Args a) -> std::unique_ptr<BitmapAnimation> {
            auto model = rt::fromDynamic<std::shared_ptr<Animation>>(byname::arg(a, 0));
            // `fromDynamic` yields null when the value is no animation model. The constructor is
            // not reached in that case, because the object is built around the model it is given.
            if (!model) {
                throw rt::TextError("A bitmap animation needs its animation model");
            }
            // The plain pointer is taken while `model` still owns the object. Moving `model` into
            // `holdModel` first would leave nothing to pass to the constructor.
            auto made = std::make_unique<BitmapAnimation>(model.get());
            made->holdModel(std::move(model));
            return made;
        })
        .property(
            "model", [](const BitmapAnimation& b) { return object(dynamic_cast<Animation*>(b.model)); },
            [](BitmapAnimation& b, rt::Dynamic v) {
                // Only another model can take its place: an animation always has one.
                if (auto model = rt::fromDynamic<std::shared_ptr<Animation>>(v)) {
                    b.holdModel(std::move(model));
                }
            })
        .field("frameIndex", &BitmapAnimation::frameIndex)
        .field("timer", &BitmapAnimation::timer)
        .field("finished", &BitmapAnimation::finished)
        .field("needsUpdate", &BitmapAnimation::needsUpdate)
        .property(
            "durations", [](const BitmapAnimation& b) { return intList(b.durations); },
            [](BitmapAnimation& b, rt::Dynamic v) { b.durations = intsOf(v); })
        .field("individualDurations", &BitmapAnimation::individualDurations)
        .field("numFrames", &BitmapAnimation::numFrames)
        .method("update",
                [](BitmapAnimation& b, rt::Args a) {
                    b.update(byname::arg(a, 0).toFloat());
                    return rt::Dynamic();
                })
        .method("getCurrentFrame", [](BitmapAnimation& b, rt::Args) { return rt::Dynamic(b.getCurrentFrame()); })
        .method("getNumFrames", [](BitmapAnimation& b, rt::Args) { return rt::Dynamic(b.getNumFrames()); })
        .method("setFrame",
                [](BitmapAnimation& b, rt::Args a) {
                    b.setFrame(byname::arg(a, 0).toInt());
                    return rt::Dynamic();
                })
        .method("isFinished", [](BitmapAnimation& b, rt::Args) { return rt::Dynamic(b.isFinished()); })
        .method("activate", &BitmapAnimation::activate)
        .method("reset", &BitmapAnimation::reset)
        .method("draw",
                [](BitmapAnimation& b, rt::Args a) {
                    // The first argument must be a drawing context; with anything else the call
                    // does nothing and reports no error. The four numbers after it go on in the
                    // order given.
                    if (auto* g = byname::arg(a, 0).as<G>()) {
                        b.draw(*g, byname::arg(a, 1).toFloat(), byname::arg(a, 2).toFloat(),
                               byname::arg(a, 3).toFloat(), byname::arg(a, 4).toFloat());
                    }
                    return rt::Dynamic();
                })
        .method("getFrameDurations", [](BitmapAnimation& b, rt::Args) { return intList(b.getFrameDurations()); })
        .method("setFrameDurations", &BitmapAnimation::setFrameDurations)
        .method("setFrameDuration", &BitmapAnimation::setFrameDuration)
        .method("needsBitmapUpdate", [](BitmapAnimation& b, rt::Args) { return rt::Dynamic(b.needsBitmapUpdate()); })
        .method("updateBitmap", &BitmapAnimation::updateBitmap)
        .method("framesUpdated", &BitmapAnimation::framesUpdated);

    // `imgX`, `imgY` and `smoothing` can be reached as properties and through `get_` and `set_`
    // methods. Both routes call the same C++ accessors, so a step added to an accessor applies to
    // both. The `set_` methods also give back what the accessor returns.
    rt::ClassBuilder<BitmapWrapper>("com.kestrum.graphics.BitmapWrapper")
        .factory([](rt::Args a) {
            // The wrapper owns its image: it shows the given bitmap's picture in a bitmap of its own.
            auto* given = byname::arg(a, 0).as<display::Bitmap>();
            // Without a usable bitmap the wrapper is still made, around a bitmap that has no
            // picture.
            auto img = display::makeOwned<display::Bitmap>(given ? given->bitmapData() : nullptr);
            // Smoothing is a setting of the bitmap and not of its picture, so the new bitmap would
            // not take it over by sharing the image data.
            if (given) {
                img->setSmoothing(given->smoothing());
            }
            // Ownership of the new bitmap passes to the wrapper here, and `img` is empty
            // afterwards.
            return std::make_unique<BitmapWrapper>(std::move(img));
        })
        .property("img", [](const BitmapWrapper& w) { return object(w.img); })
        .field("offsetX", &BitmapWrapper::offsetX)
        .field("offsetY", &BitmapWrapper::offsetY)
        .property("cacheParentAnchor", [](const BitmapWrapper& w) { return pointValue(w.cacheParentAnchor); })
        .property(
            "smoothing", [](const BitmapWrapper& w) { return rt::Dynamic(w.get_smoothing()); },
            [](BitmapWrapper& w, rt::Dynamic v) { w.set_smoothing(v.toBool()); })
        .property(
            "imgX", [](const BitmapWrapper& w) { return rt::Dynamic(w.get_imgX()); },
            [](BitmapWrapper& w, rt::Dynamic v) { w.set_imgX(v.toFloat()); })
        .property(
            "imgY", [](const BitmapWrapper& w) { return rt::Dynamic(w.get_imgY()); },
            [](BitmapWrapper& w, rt::Dynamic v) { w.set_imgY(v.toFloat()); })
        .method("get_imgX", [](BitmapWrapper& w, rt::Args) { return rt::Dynamic(w.get_imgX()); })
        .method("set_imgX",
                [](BitmapWrapper& w, rt::Args a) { return rt::Dynamic(w.set_imgX(byname::arg(a, 0).toFloat())); })
        .method("get_imgY", [](BitmapWrapper& w, rt::Args) { return rt::Dynamic(w.get_imgY()); })
        .method("set_imgY",
                [](BitmapWrapper& w, rt::Args a) { return rt::Dynamic(w.set_imgY(byname::arg(a, 0).toFloat())); })
        .method("get_smoothing", [](BitmapWrapper& w, rt::Args) { return rt::Dynamic(w.get_smoothing()); })
        .method("set_smoothing",
                [](BitmapWrapper& w, rt::Args a) { return rt::Dynamic(w.set_smoothing(byname::arg(a, 0).toBool())); })
        .method("setOrigin",
                [](BitmapWrapper& w, rt::Args a) {
                    // Both coordinates go in one call, x first.
                    w.setOrigin(byname::arg(a, 0).toFloat(), byname::arg(a, 1).toFloat());
                    return rt::Dynamic();
                })
        .method("updatePosition", &BitmapWrapper::updatePosition)
        .method("updateScale", &BitmapWrapper::updateScale);
}

// Argument i as an image; a missing or wrong one is a thrown text.
display::BitmapData& bitmapArg(rt::Args a, size_t i)
{
    // The pointer refers to the caller's own image. The GLUtil bindings below therefore upload or
    // clear that very image and not a copy of it.
    auto* image = byname::arg(a, i).as<display::BitmapData>();
    if (!image) {
        throw rt::TextError("Expected BitmapData argument");
    }
    return *image;
}

/// The registry's entry for the scale modes, which are named numbers with no objects of their own.
struct ScaleModeNames {};

// Registers bitmap fonts and the text label that draws with them. The two meet in `sharedFont`,
// which turns a font value into the owning pointer that the label and the font store take.
void registerFontsByName()
{
    // Fonts are built as shared objects because the store and the labels hold them by shared
    // pointer. The underscored names bind the fields themselves, while `numLetters` goes through
    // its accessor and can only be read.
    rt::ClassBuilder<BitmapFont>("com.kestrum.graphics.fonts.BitmapFont")
        .sharedFactory([](rt::Args) { return std::make_shared<BitmapFont>(); })
        .field("_num_letters", &BitmapFont::_num_letters)
        .property(
            "_glyphString",
            [](const BitmapFont& f) { return f._glyphString ? rt::Dynamic(*f._glyphString) : rt::Dynamic(); },
            [](BitmapFont& f, rt::Dynamic v) {
                // Null removes the stored string, and any other value is kept as its text. The
                // getter mirrors this by returning null when no string is held.
                f._glyphString = v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
            })
        .field("_maxHeight", &BitmapFont::_maxHeight)
        .field("isDefault", &BitmapFont::isDefault)
        .field("lineSpacing", &BitmapFont::lineSpacing)
        .field("disposed", &BitmapFont::disposed)
        .property("numLetters", [](const BitmapFont& f) { return rt::Dynamic(f.get_numLetters()); })
        .method("get_numLetters", [](BitmapFont& f, rt::Args) { return rt::Dynamic(f.get_numLetters()); })
        .method("getTextWidth",
                [](BitmapFont& f, rt::Args a) {
                    // The scale is the third argument, and a missing or null one counts as 1.0. It
                    // is fetched on its own so that leaving it out does not turn into a conversion
                    // of null to a number.
                    rt::Dynamic scale = byname::arg(a, 2);
                    return rt::Dynamic(f.getTextWidth(byname::arg(a, 0).toString(), byname::arg(a, 1).toFloat(),
                                                      scale.isNull() ? 1.0 : scale.toFloat()));
                })
        .method("getFontHeight", [](BitmapFont& f, rt::Args) { return rt::Dynamic(f.getFontHeight()); })
        .method(
            "containsCharacter",
            [](BitmapFont& f, rt::Args a) { return rt::Dynamic(f.containsCharacter(byname::arg(a, 0).toString())); })
        .method("reset", &BitmapFont::reset)
        .method("dispose", &BitmapFont::dispose)
        .staticMethod("store",
                      [](rt::Args a) {
                          // The name comes first and the font second. A second argument that is
                          // not a bitmap font reaches `store` as null.
                          BitmapFont::store(byname::arg(a, 0).toString(), sharedFont(byname::arg(a, 1)));
                          return rt::Dynamic();
                      })
        .staticMethod("fetch",
                      [](rt::Args a) { return rt::Dynamic::owned(BitmapFont::fetch(byname::arg(a, 0).toString())); })
        .staticMethod("clearStore", &BitmapFont::clearStore)
        .staticMethod("toARGB", &BitmapFont::toARGB)
        .method("loadPixelizer",
                [](BitmapFont& f, rt::Args a) {
                    auto image = rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0));
                    // Tested before the pointer is moved into the font, so a wrong argument leaves
                    // the font untouched.
                    if (!image) {
                        throw rt::TextError("Expected BitmapData argument");
                    }
                    // The method returns a reference to a font, which is handed back as an object
                    // so that the caller can go on calling methods on the result.
                    return rt::Dynamic(
                        static_cast<rt::Object*>(&f.loadPixelizer(std::move(image), byname::text(a, 1))));
                })
        .method("render",
                [](BitmapFont& f, rt::Args a) {
                    // `render` takes its target by reference, so a value that is not a tilemap has
                    // to be refused before it is dereferenced.
                    auto* tilemap = byname::arg(a, 0).as<display::Tilemap>();
                    if (!tilemap) {
                        throw rt::TextError("Expected Tilemap argument");
                    }
                    // After the target come the text, a number, three integers and a last number
                    // that falls back to 1. The C++ call takes them in the same order, so a
                    // parameter added in the middle would shift the positions for callers by name.
                    f.render(*tilemap, byname::text(a, 1), byname::number(a, 2), byname::integer(a, 3),
                             byname::integer(a, 4), byname::integer(a, 5), byname::number(a, 6, 1));
                    return rt::Dynamic();
                })
        .method("renderToImg", [](BitmapFont& f, rt::Args a) {
            auto* target = byname::arg(a, 0).as<display::BitmapData>();
            if (!target) {
                throw rt::TextError("Expected BitmapData argument");
            }
            // Fetched on its own because a missing flag has to count as true here.
            rt::Dynamic useColor = byname::arg(a, 9);
            // A colour that cannot be read becomes 0. Position 8 of the argument list is not read:
            // a fixed 0 is passed in its place, so the flag stays at position 9. The number at
            // position 7 falls back to 1.
            f.renderToImg(*target, byname::text(a, 1), byname::color(a, 2).value_or(0), byname::number(a, 3),
                          byname::integer(a, 4), byname::integer(a, 5), byname::integer(a, 6), byname::number(a, 7, 1),
                          0, useColor.isNull() || useColor.toBool());
            return rt::Dynamic();
        });

    // Kept in a variable rather than written as one chain, because the helper below and the
    // separate statements after it all add to the same entry.
    rt::ClassBuilder<Label> b("com.kestrum.graphics.fonts.Label");
    // By name the font is the first argument; an empty list counts as none (the built-in font).
    b.factory([](rt::Args a) { return std::make_unique<Label>(sharedFont(byname::arg(a, 0))); });
    // Adds three members for one setting: for "text" they are the property `text` and the methods
    // `get_text` and `set_text`. The accessors are copied into the stored lambdas, which outlive
    // this function. The builder is captured by reference and used only while registering. Each
    // setting has to bring a getter and a setter.
    auto textProperty = [&b](const char* name, auto get, auto set) {
        b.property(
            name, [get](const Label& l) { return rt::Dynamic(get(l)); }, [set](Label& l, rt::Dynamic v) { set(l, v); });
        b.method(std::string("get_") + name, [get](Label& l, rt::Args) { return rt::Dynamic(get(l)); });
        b.method(std::string("set_") + name, [set, get](Label& l, rt::Args a) {
            set(l, byname::arg(a, 0));
            // The answer is read back from the label and is not an echo of the argument, so the
            // caller sees the value after the setter's conversion or adjustment.
            return rt::Dynamic(get(l));
        });
    };
    // Null is turned into empty text explicitly and does not go through the general conversion to
    // a string.
    textProperty(
        "text", [](const Label& l) { return l.get_text(); },
        [](Label& l, const rt::Dynamic& v) { l.set_text(v.isNull() ? std::string() : v.toString()); });
    // Written out instead of using `textProperty`, because a font goes out through
    // `Dynamic::owned`, so that the reader shares its ownership. A value that is not a bitmap font
    // reaches `set_font` as null.
    b.property(
        "font", [](const Label& l) { return rt::Dynamic::owned(l.get_font()); },
        [](Label& l, rt::Dynamic v) { l.set_font(sharedFont(v)); });
    b.method("get_font", [](Label& l, rt::Args) { return rt::Dynamic::owned(l.get_font()); });
    b.method("set_font", [](Label& l, rt::Args a) {
        l.set_font(sharedFont(byname::arg(a, 0)));
        // Reports the font the label has after the change, which is the way to see what a null
        // argument led to.
        return rt::Dynamic::owned(l.get_font());
    });
    // Same pattern for the font resource, with a stricter conversion: only the font object that
    // the resource cache itself holds is passed on, and any other value arrives as null.
    b.property(
        "kestrumFont", [](const Label& l) { return rt::Dynamic::owned(l.get_kestrumFont()); },
        [](Label& l, rt::Dynamic v) { l.set_kestrumFont(sharedFontResource(v)); });
    b.method("get_kestrumFont", [](Label& l, rt::Args) { return rt::Dynamic::owned(l.get_kestrumFont()); });
    b.method("set_kestrumFont", [](Label& l, rt::Args a) {
        l.set_kestrumFont(sharedFontResource(byname::arg(a, 0)));
        return rt::Dynamic::owned(l.get_kestrumFont());
    });
    // A static call that works on the given tilemap and needs no label. Its colour goes through
    // `byname::color`, with 0 when none can be read.
    b.staticMethod("tint", [](rt::Args a) {
        auto* target = byname::arg(a, 0).as<display::Tilemap>();
        if (!target) {
            throw rt::TextError("Expected Tilemap argument");
        }
        Label::tint(*target, byname::color(a, 1).value_or(0));
        return rt::Dynamic();
    });
    // Unlike `tint` above, the colour settings of a label take their value with a plain integer
    // conversion.
    textProperty(
        "color", [](const Label& l) { return l.get_color(); },
        [](Label& l, const rt::Dynamic& v) { l.set_color(v.toInt()); });
    textProperty(
        "useColor", [](const Label& l) { return l.get_useColor(); },
        [](Label& l, const rt::Dynamic& v) { l.set_useColor(v.toBool()); });
    // Outline, shadow and background follow one pattern: a flag that switches the feature and a
    // colour beside it, set separately. Setting a colour here does not set its flag.
    textProperty(
        "outline", [](const Label& l) { return l.get_outline(); },
        [](Label& l, const rt::Dynamic& v) { l.set_outline(v.toBool()); });
    textProperty(
        "outlineColor", [](const Label& l) { return l.get_outlineColor(); },
        [](Label& l, const rt::Dynamic& v) { l.set_outlineColor(v.toInt()); });
    textProperty(
        "shadow", [](const Label& l) { return l.get_shadow(); },
        [](Label& l, const rt::Dynamic& v) { l.set_shadow(v.toBool()); });
    textProperty(
        "shadowColor", [](const Label& l) { return l.get_shadowColor(); },
        [](Label& l, const rt::Dynamic& v) { l.set_shadowColor(v.toInt()); });
    textProperty(
        "background", [](const Label& l) { return l.get_background(); },
        [](Label& l, const rt::Dynamic& v) { l.set_background(v.toBool()); });
    textProperty(
        "backgroundColor", [](const Label& l) { return l.get_backgroundColor(); },
        [](Label& l, const rt::Dynamic& v) { l.set_backgroundColor(v.toInt()); });
    // The alignment travels as a bare integer. No range is checked here, so any number is passed
    // on to `set_alignment`.
    textProperty(
        "alignment", [](const Label& l) { return l.get_alignment(); },
        [](Label& l, const rt::Dynamic& v) { l.set_alignment(v.toInt()); });
    textProperty(
        "padding", [](const Label& l) { return l.get_padding(); },
        [](Label& l, const rt::Dynamic& v) { l.set_padding(v.toInt()); });
    // Line spacing, letter spacing and font scale are read as floating-point numbers and may hold
    // fractions, whereas alignment and padding are integers.
    textProperty(
        "lineSpacing", [](const Label& l) { return l.get_lineSpacing(); },
        [](Label& l, const rt::Dynamic& v) { l.set_lineSpacing(v.toFloat()); });
    textProperty(
        "letterSpacing", [](const Label& l) { return l.get_letterSpacing(); },
        [](Label& l, const rt::Dynamic& v) { l.set_letterSpacing(v.toFloat()); });
    textProperty(
        "fontScale", [](const Label& l) { return l.get_fontScale(); },
        [](Label& l, const rt::Dynamic& v) { l.set_fontScale(v.toFloat()); });
    textProperty(
        "autoUpperCase", [](const Label& l) { return l.get_autoUpperCase(); },
        [](Label& l, const rt::Dynamic& v) { l.set_autoUpperCase(v.toBool()); });
    // Word wrap, fixed width and multiple lines are registered as three independent flags. This
    // code links none of them to another, so a caller who needs a combination sets each one.
    textProperty(
        "wordWrap", [](const Label& l) { return l.get_wordWrap(); },
        [](Label& l, const rt::Dynamic& v) { l.set_wordWrap(v.toBool()); });
    textProperty(
        "fixedWidth", [](const Label& l) { return l.get_fixedWidth(); },
        [](Label& l, const rt::Dynamic& v) { l.set_fixedWidth(v.toBool()); });
    textProperty(
        "multiLine", [](const Label& l) { return l.get_multiLine(); },
        [](Label& l, const rt::Dynamic& v) { l.set_multiLine(v.toBool()); });
    // The position is exposed as `labelX` and `labelY`, with the matching `get_` and `set_`
    // methods made by the helper.
    textProperty(
        "labelX", [](const Label& l) { return l.get_labelX(); },
        [](Label& l, const rt::Dynamic& v) { l.set_labelX(v.toFloat()); });
    textProperty(
        "labelY", [](const Label& l) { return l.get_labelY(); },
        [](Label& l, const rt::Dynamic& v) { l.set_labelY(v.toFloat()); });
    // The fields under the properties, for code that reads or sets them without the properties' steps. The
    // fonts are only read: a label always draws with one.
    b.property("_kestrumFont",
               [](Label& l) { return l._kestrumFont ? rt::Dynamic::owned(l._kestrumFont) : rt::Dynamic(); })
        .property("_font", [](Label& l) { return rt::toDynamic(l._font); })
        .field("_text", &Label::_text)
        .field("_color", &Label::_color)
        .field("_useColor", &Label::_useColor)
        .field("_outline", &Label::_outline)
        .field("_outlineColor", &Label::_outlineColor)
        .field("_shadow", &Label::_shadow)
        .field("_shadowColor", &Label::_shadowColor)
        .field("_background", &Label::_background)
        .field("_backgroundColor", &Label::_backgroundColor)
        .field("_alignment", &Label::_alignment)
        .field("_padding", &Label::_padding)
        .field("_lineSpacing", &Label::_lineSpacing)
        .field("_letterSpacing", &Label::_letterSpacing)
        .field("_fontScale", &Label::_fontScale)
        .field("_autoUpperCase", &Label::_autoUpperCase)
        .field("_wordWrap", &Label::_wordWrap)
        .field("_fixedWidth", &Label::_fixedWidth)
        .field("_multiLine", &Label::_multiLine);
    // Continues on the same builder, so these members join the ones above. Width and alpha have
    // methods with names of their own here and not the `get_` and `set_` pairs of `textProperty`.
    // `setWidth` passes back what the C++ method returns, while writing `_fieldWidth` or `_alpha`
    // directly bypasses those methods.
    b.field("_pendingTextChange", &Label::_pendingTextChange)
        .field("_fieldWidth", &Label::_fieldWidth)
        .field("_alpha", &Label::_alpha)
        .method("setWidth", [](Label& l, rt::Args a) { return rt::Dynamic(l.setWidth(byname::arg(a, 0).toInt())); })
        .method("setAlpha", &Label::setAlpha)
        .method("getAlpha", [](Label& l, rt::Args) { return rt::Dynamic(l.getAlpha()); })
        .method("updatePosition", &Label::updatePosition)
        .method("updateScale", &Label::updateScale)
        .method("update", &Label::update)
        .method("updateBitmapData", &Label::updateBitmapData)
        .method("destroy", &Label::destroy);
}

// Registers shader programs, the passes that run them and the remaining effects. The second
// BasicShader entry stands between the passes and the effects, so what it adds is in place before
// the classes that extend it.
void registerShadersByName()
{
    rt::ClassBuilder<Shader>("com.kestrum.graphics.shaders.Shader")
        .factory([](rt::Args a) {
            // Source records: each with its text `src` and whether it is the `fragment` program.
            std::vector<Shader::Source> sources;
            // Without a list the sources stay empty, and the shader is still constructed from that
            // empty set.
            rt::Dynamic list = byname::arg(a, 0);
            if (list.isList()) {
                for (const rt::Dynamic& record : *list.asList()) {
                    // The records keep the order of the list. Each field is looked up by its name,
                    // so the order of the fields within a record does not matter.
                    sources.push_back({record.member("src").toString(), record.member("fragment").toBool()});
                }
            }
            return std::make_unique<Shader>(sources);
        })
        .property("program", [](const Shader& s) { return rt::Dynamic(static_cast<int>(s.program)); })
        .method("bind",
                [](Shader& s, rt::Args) {
                    s.bind();
                    return rt::Dynamic();
                })
        .method("uniform", [](Shader& s, rt::Args a) { return rt::Dynamic(s.uniform(byname::arg(a, 0).toString())); })
        .method("attribute",
                [](Shader& s, rt::Args a) { return rt::Dynamic(s.attribute(byname::arg(a, 0).toString())); })
        .method("compile",
                [](Shader&, rt::Args a) {
                    // `compile` is offered on an object and as a static, and both call the same
                    // static function. The object it is called on is not used, so its own program
                    // stays as it was. The numeric argument goes through int to unsigned, and the
                    // result comes back as int.
                    return rt::Dynamic(static_cast<int>(Shader::compile(
                        byname::arg(a, 0).toString(), static_cast<unsigned>(byname::arg(a, 1).toInt()))));
                })
        .staticMethod("compile", [](rt::Args a) {
            return rt::Dynamic(static_cast<int>(
                Shader::compile(byname::arg(a, 0).toString(), static_cast<unsigned>(byname::arg(a, 1).toInt()))));
        });

    // Passes are created as shared objects because one pass can be given to another as its target:
    // `set_to` and `enable` below get the owning pointer through `shared_from_this`. The handles,
    // slots and uniform locations are bound as plain fields, so writing them by name runs no GL
    // call.
    rt::ClassBuilder<PostProcess>("com.kestrum.graphics.shaders.PostProcess")
        .sharedFactory(
            [](rt::Args a) { return PostProcess::create(byname::arg(a, 0).toString(), byname::arg(a, 1).toBool()); })
        .field("framebuffer", &PostProcess::framebuffer)
        .field("renderbuffer", &PostProcess::renderbuffer)
        .field("texture", &PostProcess::texture)
        .field("buffer", &PostProcess::buffer)
        .property("renderTo",
                  [](const PostProcess& p) {
                      return p.renderTo ? rt::Dynamic(static_cast<int>(*p.renderTo)) : rt::Dynamic();
                  })
        .property("fullScreenShader", [](const PostProcess& p) { return object(p.fullScreenShader.get()); })
        .field("time", &PostProcess::time)
        .field("timeScale", &PostProcess::timeScale)
        .field("vertexSlot", &PostProcess::vertexSlot)
        .field("texCoordSlot", &PostProcess::texCoordSlot)
        .field("imageUniform", &PostProcess::imageUniform)
        .field("resolutionUniform", &PostProcess::resolutionUniform)
        .field("resolutionUsUniform", &PostProcess::resolutionUsUniform)
        .field("timeUniform", &PostProcess::timeUniform)
        .property(
            "to", [](const PostProcess&) { return rt::Dynamic(); },
            [](PostProcess& p, rt::Dynamic v) {
                // A value that is not a pass becomes null, and `set_to` is called with it all the
                // same. The property is for writing only in effect: its getter returns an empty
                // value whatever was set.
                auto* next = v.as<PostProcess>();
                p.set_to(next ? next->shared_from_this() : nullptr);
            })
        .method("set_to",
                [](PostProcess& p, rt::Args a) {
                    auto* next = byname::arg(a, 0).as<PostProcess>();
                    // Gives back the pass that the C++ method returns, with shared ownership, so
                    // the caller can hold it independently of this pass.
                    return rt::Dynamic::owned(p.set_to(next ? next->shared_from_this() : nullptr));
                })
        .method("enable",
                [](PostProcess& p, rt::Args a) {
                    // The argument is optional: without a pass to hand on to, `enable` is called
                    // with null.
                    auto* next = byname::arg(a, 0).as<PostProcess>();
                    p.enable(next ? next->shared_from_this() : nullptr);
                    return rt::Dynamic();
                })
        .method("capture", &PostProcess::capture)
        .method("_render", &PostProcess::_render)
        .method("rebuild", &PostProcess::rebuild)
        .method("setUniform",
                [](PostProcess& p, rt::Args a) {
                    // The value may be a number or a list, as `uniformValue` decides: 0.5 arrives
                    // as one number and [1, 2] as a vector of two.
                    p.setUniform(byname::arg(a, 0).toString(), uniformValue(byname::arg(a, 1)));
                    return rt::Dynamic();
                })
        .method("getUniform",
                [](PostProcess& p, rt::Args a) { return rt::Dynamic(p.getUniform(byname::arg(a, 0).toString())); })
        .method("tweenUniform",
                [](PostProcess& p, rt::Args a) {
                    // Only the name and the target value are needed. A call giving "x" and 5 runs
                    // to 5 with a duration of 1.0 and linear easing. The duration is tested for
                    // null so that a caller can skip it and still give an easing.
                    rt::Dynamic duration = byname::arg(a, 2);
                    p.tweenUniform(byname::arg(a, 0).toString(), byname::arg(a, 1).toFloat(),
                                   duration.isNull() ? 1.0 : duration.toFloat(), easingOf(byname::arg(a, 3)));
                    return rt::Dynamic();
                })
        .method("detach", &PostProcess::detach)
        .staticProperty("UNIFORM_NOT_FOUND", [] { return rt::Dynamic(PostProcess::UNIFORM_NOT_FOUND); })
        .staticMethod("get_vertices", [](rt::Args) {
            // The shared vertex array is copied into a new list, so a caller who changes the list
            // does not alter the vertices that the passes use.
            const auto& vertices = PostProcess::get_vertices();
            return rt::Dynamic::list(rt::DynamicList(vertices.begin(), vertices.end()));
        });

    // Members every effect shares; the effects add their constructors and their own setters.
    rt::ClassBuilder<BasicShader>("com.kestrum.graphics.shaders.BasicShader")
        .property("model", [](const BasicShader& s) { return rt::Dynamic::owned(s.model); })
        .method("combine",
                [](BasicShader& s, rt::Args a) {
                    // An argument that is not a shader is passed over silently, and nothing is
                    // combined.
                    if (auto* other = byname::arg(a, 0).as<BasicShader>()) {
                        s.combine(*other);
                    }
                    // Returns the shader the method was called on, whether or not anything was
                    // combined, so that calls can be chained.
                    return object(&s);
                })
        .method("tweenProperty",
                [](BasicShader& s, rt::Args a) {
                    // Follows the rules of `tweenUniform`: a missing duration counts as 1.0 and a
                    // missing easing as linear.
                    rt::Dynamic duration = byname::arg(a, 2);
                    s.tweenProperty(byname::arg(a, 0).toString(), byname::arg(a, 1).toFloat(),
                                    duration.isNull() ? 1.0 : duration.toFloat(), easingOf(byname::arg(a, 3)));
                    return rt::Dynamic();
                })
        .method("setProperty", [](BasicShader& s, rt::Args a) {
            // Accepts a list as well as a number, which properties made of several components
            // need; the binding in the first stage converts to a single number.
            s.setProperty(byname::arg(a, 0).toString(), uniformValue(byname::arg(a, 1)));
            return rt::Dynamic();
        });

    // This effect and the next are each built from one text argument and add no members of their
    // own, so properties and tweens come from BasicShader.
    rt::ClassBuilder<InlineShader>("com.kestrum.graphics.shaders.InlineShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) { return std::make_unique<InlineShader>(byname::arg(a, 0).toString()); });
    rt::ClassBuilder<ExternalShader>("com.kestrum.graphics.shaders.ExternalShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) { return std::make_unique<ExternalShader>(byname::arg(a, 0).toString()); });
    rt::ClassBuilder<TintShader>("com.kestrum.graphics.shaders.TintShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // The colour has no fallback of its own here, while the amount falls back to 1.0: a
            // call with only a colour passes that colour and 1.0.
            return std::make_unique<TintShader>(byname::arg(a, 0).toInt(), byname::number(a, 1, 1.0));
        })
        .method("setAmount", &TintShader::setAmount)
        .method("setColor", &TintShader::setColor);
    // Built with 2.0 when no amount is given. `setAmount` can change it later without making a new
    // effect.
    rt::ClassBuilder<SharpenShader>("com.kestrum.graphics.shaders.SharpenShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) { return std::make_unique<SharpenShader>(byname::number(a, 0, 2.0)); })
        .method("setAmount", &SharpenShader::setAmount);
    // Same shape as the sharpen entry, with 1.0 as the fallback for its one number.
    rt::ClassBuilder<ScanlineShader>("com.kestrum.graphics.shaders.ScanlineShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) { return std::make_unique<ScanlineShader>(byname::number(a, 0, 1.0)); })
        .method("setScale", &ScanlineShader::setScale);
    rt::ClassBuilder<HueShader>("com.kestrum.graphics.shaders.HueShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // The flag counts as true when it is missing, so a call with just 180 passes 180 and
            // true. A caller using the other unit has to pass false explicitly.
            rt::Dynamic degrees = byname::arg(a, 1);
            return std::make_unique<HueShader>(byname::number(a, 0, 0), degrees.isNull() ? true : degrees.toBool());
        })
        .method("setHue", [](HueShader& s, rt::Args a) {
            // The same default is applied afresh on each call and the flag given at construction
            // is not consulted. For an effect built with false, a later `setHue` without the flag
            // passes true.
            rt::Dynamic degrees = byname::arg(a, 1);
            s.setHue(byname::arg(a, 0).toFloat(), degrees.isNull() ? true : degrees.toBool());
            return rt::Dynamic();
        });
    rt::ClassBuilder<GrainShader>("com.kestrum.graphics.shaders.GrainShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // Four numbers have fallbacks, and the flag at the second position is converted as it
            // stands. A caller who gives only 0.1 gets 0.1 for the first number, then 0.6, 1.6 and
            // 1.0 for the others.
            return std::make_unique<GrainShader>(byname::number(a, 0, 0.05), byname::arg(a, 1).toBool(),
                                                 byname::number(a, 2, 0.6), byname::number(a, 3, 1.6),
                                                 byname::number(a, 4, 1.0));
        })
        .method("enableColor", &GrainShader::enableColor)
        .method("disableColor", &GrainShader::disableColor)
        .method("setGrainAmount", &GrainShader::setGrainAmount)
        .method("setColorAmount", &GrainShader::setColorAmount)
        .method("setGrainSize", &GrainShader::setGrainSize)
        .method("setLuminance", &GrainShader::setLuminance);
    rt::ClassBuilder<BloomShader>("com.kestrum.graphics.shaders.BloomShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            // Nine numbers matched by position, each with its own fallback. Changing only the
            // fifth still means giving the four before it. The entry adds no setters, so later
            // changes go through the inherited `setProperty` or `tweenProperty`.
            return std::make_unique<BloomShader>(
                byname::number(a, 0, 0.25), byname::number(a, 1, 0.004), byname::number(a, 2, 4),
                byname::number(a, 3, 3), byname::number(a, 4, 0.4), byname::number(a, 5, 0.6),
                byname::number(a, 6, 0.012), byname::number(a, 7, 0.009), byname::number(a, 8, 0.0075));
        });
}

} // namespace

// Second stage, called at the end of `registerGraphicsClasses`. It adds to the Transition entry,
// registers the classes used mainly through statics, and then runs the three helpers.
void registerGraphicsByName()
{
    // The transitions' direction names are constants of this program: readable by name, not writable.
    rt::ClassBuilder<Transition>("com.kestrum.graphics.transitions.Transition")
        .staticProperty("IN", [] { return rt::Dynamic(Transition::IN); })
        .staticProperty("OUT", [] { return rt::Dynamic(Transition::OUT); })
        .staticProperty("THROUGH", [] { return rt::Dynamic(Transition::THROUGH); });
    // Has no factory: the class consists of statics. `textureMaxSize` reads as null until it is
    // set, so callers have to allow for that.
    rt::ClassBuilder<GLUtil>("com.kestrum.graphics.GLUtil")
        .staticProperty(
            "textureMaxSize",
            [] { return GLUtil::textureMaxSize ? rt::Dynamic(*GLUtil::textureMaxSize) : rt::Dynamic(); },
            [](const rt::Dynamic& v) {
                // Writing null returns the limit to its unset state. Calling `initialize`
                // afterwards does not work it out again once a context has been taken, because
                // that function returns early in that case.
                GLUtil::textureMaxSize = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
            })
        .staticMethod("initialize", &GLUtil::initialize)
        .staticProperty("MAX_TEXTURE_CAP", [] { return rt::Dynamic(GLUtil::MAX_TEXTURE_CAP); })
        .staticMethod("uploadTexture",
                      [](rt::Args a) {
                          GLUtil::uploadTexture(bitmapArg(a, 0), byname::arg(a, 1).toBool());
                          return rt::Dynamic();
                      })
        .staticMethod("disposeSoftwareBuffer",
                      [](rt::Args a) {
                          // Goes through an upload with the drop flag set, so the texture is
                          // brought up to date before the CPU pixels are given up.
                          GLUtil::disposeSoftwareBuffer(bitmapArg(a, 0));
                          return rt::Dynamic();
                      })
        .staticMethod("createNewTexture",
                      [](rt::Args a) {
                          const int size = byname::integer(a, 0);
                          // Twice the cap of 4096 makes 8192 the largest size accepted: 1 and 8192
                          // pass, while 0 and 8193 are refused. The check stands here because
                          // `createNewTexture` itself allocates whatever size it is given.
                          if (size < 1 || size > GLUtil::MAX_TEXTURE_CAP * 2) {
                              throw rt::TextError("Texture size out of range: " + std::to_string(size));
                          }
                          return rt::toDynamic(GLUtil::createNewTexture(size));
                      })
        .staticMethod("clearTexture", [](rt::Args a) {
            // Works at the image's present width and height, so the size does not change.
            GLUtil::clearTexture(bitmapArg(a, 0));
            return rt::Dynamic();
        });
    // The scale modes are named numbers: their names and the two conversions are statics of the class.
    rt::ClassBuilder<ScaleModeNames> modes("com.kestrum.graphics.ScaleMode");
    // One row for each mode, pairing the name with the value of the C++ constant, so the numbers
    // are not repeated here. A new mode needs a row to become readable by name.
    const std::pair<const char*, int> modeValues[] = {{"NO_SCALING", ScaleMode::NO_SCALING},
                                                      {"FULLSCREEN", ScaleMode::FULLSCREEN},
                                                      {"STRETCH_TO_FIT", ScaleMode::STRETCH_TO_FIT},
                                                      {"SCALE_TO_FIT_LETTERBOX", ScaleMode::SCALE_TO_FIT_LETTERBOX},
                                                      {"SCALE_TO_FIT_FILL", ScaleMode::SCALE_TO_FIT_FILL},
                                                      {"SCALE_TO_FIT_FULLSCREEN", ScaleMode::SCALE_TO_FIT_FULLSCREEN}};
    for (const auto& [name, value] : modeValues) {
        // Copied into a plain constant for the lambda, which lives on in the registry after this
        // table is gone. Before C++20 a structured binding could not be captured directly either.
        const int mode = value;
        modes.staticProperty(name, [mode] { return rt::Dynamic(mode); });
    }
    // Both conversions go to the C++ functions. `_new` returns the integer it is given, since a
    // mode is nothing more than its number, and no range is checked.
    modes.staticMethod("fromString", [](rt::Args a) { return rt::Dynamic(ScaleMode::fromString(byname::text(a, 0))); })
        .staticMethod("toString", [](rt::Args a) { return rt::Dynamic(ScaleMode::toString(byname::integer(a, 0))); })
        .staticMethod("_new", [](rt::Args a) { return rt::Dynamic(byname::integer(a, 0)); });
    // The asset scales: made by name with their value; the five shared ones readable by name.
    auto shared = [](const Scale& scale) { return rt::Dynamic(static_cast<rt::Object*>(const_cast<Scale*>(&scale))); };
    // The factory makes a new object at each call, while the named statics hand out the shared
    // ones. A Scale made by name with the value 2 is therefore a different object from `_2X`, so
    // compare `value` and not the objects.
    rt::ClassBuilder<Scale>("com.kestrum.graphics.Scale")
        .factory([](rt::Args a) { return std::make_unique<Scale>(byname::arg(a, 0).toFloat()); })
        .field("value", &Scale::value)
        .staticProperty("_1X", [shared] { return shared(Scale::_1X); })
        .staticProperty("_1_5X", [shared] { return shared(Scale::_1_5X); })
        .staticProperty("_2X", [shared] { return shared(Scale::_2X); })
        .staticProperty("_3X", [shared] { return shared(Scale::_3X); })
        .staticProperty("_4X", [shared] { return shared(Scale::_4X); })
        .staticMethod("fromString", [](rt::Args a) {
            // The const is cast away only because the dynamic value holds a non-const object
            // pointer. No ownership is passed to the caller.
            return rt::Dynamic(
                static_cast<rt::Object*>(const_cast<Scale*>(Scale::fromString(byname::arg(a, 0).toString()))));
        });
    // Statics only. `fontData` calls its C++ function at each read and has no setter.
    rt::ClassBuilder<DefaultFontGenerator>("com.kestrum.graphics.fonts.DefaultFontGenerator")
        .staticProperty("fontData", [] { return rt::Dynamic(DefaultFontGenerator::fontData()); })
        .staticMethod("generateAndStoreDefaultFont", &DefaultFontGenerator::generateAndStoreDefaultFont);
    // The three helpers register different classes and do not call one another. Any class they
    // extend is opened earlier, either in the first stage or within the same helper.
    registerAnimationByName();
    registerFontsByName();
    registerShadersByName();
}

} // namespace kestrum
