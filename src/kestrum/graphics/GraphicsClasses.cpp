#include "kestrum/graphics/GraphicsClasses.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/shaders/BasicShader.h"
#include "kestrum/graphics/shaders/BlurShader.h"
#include "kestrum/graphics/shaders/CSBShader.h"
#include "kestrum/graphics/shaders/GrayscaleShader.h"
#include "kestrum/graphics/shaders/InvertShader.h"
#include "kestrum/graphics/shaders/SepiaShader.h"
#include "kestrum/graphics/transitions/BlindsTransition.h"
#include "kestrum/graphics/transitions/BubblesTransition.h"
#include "kestrum/graphics/transitions/CircleTransition.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/graphics/transitions/FadeInTransition.h"
#include "kestrum/graphics/transitions/FadeOutTransition.h"
#include "kestrum/graphics/transitions/PixelizeTransition.h"
#include "kestrum/graphics/transitions/RectangleTransition.h"
#include "kestrum/graphics/transitions/SlideTransition.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/ClassRegistry.h"

namespace kestrum {

namespace {

// Constructor arguments by position; an absent one takes the default.
double number(rt::Args args, size_t i, double fallback = 0)
{
    return i < args.size() && !args[i].isNull() ? args[i].toFloat() : fallback;
}

int integer(rt::Args args, size_t i, int fallback)
{
    return i < args.size() && !args[i].isNull() ? args[i].toInt() : fallback;
}

std::string text(rt::Args args, size_t i)
{
    return i < args.size() && !args[i].isNull() ? args[i].toString() : std::string();
}

constexpr int kBlack = static_cast<int>(0xFF000000);

} // namespace

void registerGraphicsClasses()
{
    rt::ClassBuilder<Transition>("com.kestrum.graphics.transitions.Transition")
        .factory([](rt::Args a) { return std::make_unique<Transition>(number(a, 0)); })
        .field("duration", &Transition::duration)
        .field("direction", &Transition::direction)
        .field("active", &Transition::active)
        .field("complete", &Transition::complete)
        .method("start",
                [](Transition& t, rt::Args) {
                    t.start();
                    return rt::Dynamic();
                })
        .method("cleanup",
                [](Transition& t, rt::Args) {
                    t.cleanup();
                    return rt::Dynamic();
                })
        .method("stop",
                [](Transition& t, rt::Args) {
                    t.stop();
                    return rt::Dynamic();
                })
        .method("reset",
                [](Transition& t, rt::Args) {
                    t.reset();
                    return rt::Dynamic();
                })
        .method("deactivate",
                [](Transition& t, rt::Args) {
                    t.deactivate();
                    return rt::Dynamic();
                })
        .method("isActive", [](Transition& t, rt::Args) { return rt::Dynamic(t.isActive()); })
        .method("isComplete", [](Transition& t, rt::Args) { return rt::Dynamic(t.isComplete()); })
        .method("getDuration", [](Transition& t, rt::Args) { return rt::Dynamic(t.getDuration()); });

    rt::ClassBuilder<FadeOutTransition>("com.kestrum.graphics.transitions.FadeOutTransition")
        .extends<Transition>()
        .factory([](rt::Args a) { return std::make_unique<FadeOutTransition>(number(a, 0), integer(a, 1, kBlack)); })
        .field("color", &FadeOutTransition::color);
    rt::ClassBuilder<FadeInTransition>("com.kestrum.graphics.transitions.FadeInTransition")
        .extends<Transition>()
        .factory([](rt::Args a) { return std::make_unique<FadeInTransition>(number(a, 0), integer(a, 1, kBlack)); })
        .field("color", &FadeInTransition::color);
    rt::ClassBuilder<CrossfadeTransition>("com.kestrum.graphics.transitions.CrossfadeTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            auto* source = !a.empty() ? a[0].as<display::DisplayObject>() : nullptr;
            return std::make_unique<CrossfadeTransition>(source, number(a, 1));
        });
    rt::ClassBuilder<SlideTransition>("com.kestrum.graphics.transitions.SlideTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            auto* spr = !a.empty() ? a[0].as<display::DisplayObject>() : nullptr;
            auto* col = a.size() > 1 ? a[1].as<display::DisplayObject>() : nullptr;
            return std::make_unique<SlideTransition>(spr, col, number(a, 2), text(a, 3));
        });
    rt::ClassBuilder<RectangleTransition>("com.kestrum.graphics.transitions.RectangleTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<RectangleTransition>(text(a, 0), number(a, 1), integer(a, 2, kBlack));
        })
        .field("width", &RectangleTransition::width)
        .field("height", &RectangleTransition::height);
    rt::ClassBuilder<CircleTransition>("com.kestrum.graphics.transitions.CircleTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<CircleTransition>(text(a, 0), number(a, 1), integer(a, 2, kBlack));
        })
        .field("radius", &CircleTransition::radius);
    rt::ClassBuilder<BlindsTransition>("com.kestrum.graphics.transitions.BlindsTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<BlindsTransition>(text(a, 0), number(a, 1), integer(a, 2, 10),
                                                      integer(a, 3, kBlack));
        })
        .field("blindWidth", &BlindsTransition::blindWidth);
    rt::ClassBuilder<PixelizeTransition>("com.kestrum.graphics.transitions.PixelizeTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<PixelizeTransition>(number(a, 0), integer(a, 1, 0), integer(a, 2, 0));
        })
        .field("pixelSize", &PixelizeTransition::pixelSize);
    rt::ClassBuilder<BubblesTransition>("com.kestrum.graphics.transitions.BubblesTransition")
        .extends<Transition>()
        .factory([](rt::Args a) {
            return std::make_unique<BubblesTransition>(text(a, 0), number(a, 1), integer(a, 2, 50),
                                                       integer(a, 3, kBlack));
        })
        .field("radius", &BubblesTransition::radius);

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
            g.drawString(text(a, 0), number(a, 1), number(a, 2));
            return rt::Dynamic();
        });

    rt::ClassBuilder<BasicShader>("com.kestrum.graphics.shaders.BasicShader")
        .defaultFactory()
        .method("getProperty", [](BasicShader& s, rt::Args a) { return rt::Dynamic(s.getProperty(text(a, 0))); })
        .method("setProperty",
                [](BasicShader& s, rt::Args a) {
                    s.setProperty(text(a, 0), number(a, 1));
                    return rt::Dynamic();
                })
        .method("enable",
                [](BasicShader& s, rt::Args) {
                    s.enable();
                    return rt::Dynamic();
                })
        .method("disable",
                [](BasicShader& s, rt::Args) {
                    s.disable();
                    return rt::Dynamic();
                })
        .method("setTimeScale", [](BasicShader& s, rt::Args a) {
            s.setTimeScale(number(a, 0, 1));
            return rt::Dynamic();
        });
    rt::ClassBuilder<GrayscaleShader>("com.kestrum.graphics.shaders.GrayscaleShader")
        .extends<BasicShader>()
        .defaultFactory();
    rt::ClassBuilder<InvertShader>("com.kestrum.graphics.shaders.InvertShader").extends<BasicShader>().defaultFactory();
    rt::ClassBuilder<SepiaShader>("com.kestrum.graphics.shaders.SepiaShader").extends<BasicShader>().defaultFactory();
    rt::ClassBuilder<BlurShader>("com.kestrum.graphics.shaders.BlurShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            return std::make_unique<BlurShader>(number(a, 0, 2.0), number(a, 1, 1.0), number(a, 2, 1.0));
        });
    rt::ClassBuilder<CSBShader>("com.kestrum.graphics.shaders.CSBShader")
        .extends<BasicShader>()
        .factory([](rt::Args a) {
            return std::make_unique<CSBShader>(number(a, 0, 1.0), number(a, 1, 1.0), number(a, 2, 1.0));
        });
}

} // namespace kestrum
