#include "kestrum/utils/UtilsClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/utils/ARGB.h"
#include "kestrum/utils/BuildDefines.h"
#include "kestrum/utils/ColorMatrix.h"
#include "kestrum/utils/DynamicLazyMap.h"
#include "kestrum/utils/Mathematics.h"
#include "kestrum/utils/PolyDecompBayazit.h"
#include "kestrum/utils/RGB.h"
#include "kestrum/utils/SoundUtility.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/ClassRegistry.h"

#include <string>

namespace kestrum {

namespace {

using rt::Args;
using rt::Dynamic;

// Argument i as a number; absent and null take the default.
double num(Args a, size_t i, double fallback = 0)
{
    Dynamic d = byname::arg(a, i);
    return d.isNull() ? fallback : d.toFloat();
}

bool flag(Args a, size_t i, bool fallback = false)
{
    Dynamic d = byname::arg(a, i);
    return d.isNull() ? fallback : d.toBool();
}

// Argument i as an object of class T; a missing or wrong one is a thrown text.
template <class T> T& object(Args a, size_t i, const char* what)
{
    T* p = byname::arg(a, i).as<T>();
    if (!p) {
        throw rt::TextError(std::string("Expected ") + what + " argument");
    }
    return *p;
}

std::vector<double> floats(const Dynamic& list)
{
    std::vector<double> out;
    if (list.isList()) {
        for (const Dynamic& d : *list.asList()) {
            out.push_back(d.toFloat());
        }
    }
    return out;
}

// Writes the first `count` values back into a Dynamic list, growing it as needed; later entries stay.
void writeFloats(const Dynamic& list, const std::vector<double>& values, size_t count)
{
    if (!list.isList()) {
        return;
    }
    auto& target = *list.asList();
    if (target.size() < count) {
        target.resize(count);
    }
    for (size_t i = 0; i < count; ++i) {
        target[i] = Dynamic(values[i]);
    }
}

ColorMatrix::Coefficients twenty(Args a)
{
    ColorMatrix::Coefficients c{};
    for (size_t i = 0; i < 20; ++i) {
        c[i] = num(a, i);
    }
    return c;
}

void registerLazyMap()
{
    rt::ClassBuilder<DynamicLazyMap>("com.kestrum.utils.LazyMap")
        .factory([](Args a) {
            Dynamic map = byname::arg(a, 0);
            return std::make_unique<DynamicLazyMap>(map.isMap() ? map.asMap() : nullptr, byname::arg(a, 1));
        })
        .property("map", &DynamicLazyMap::getMap, &DynamicLazyMap::setMap)
        .property("initializer", &DynamicLazyMap::getInitializer, &DynamicLazyMap::setInitializer)
        .method("get", [](DynamicLazyMap& m, Args a) { return m.get(byname::arg(a, 0).toString()); })
        .method("set",
                [](DynamicLazyMap& m, Args a) {
                    m.set(byname::arg(a, 0).toString(), byname::arg(a, 1));
                    return Dynamic();
                })
        .method("exists", [](DynamicLazyMap& m, Args a) { return Dynamic(m.exists(byname::arg(a, 0).toString())); })
        .method("remove", [](DynamicLazyMap& m, Args a) { return Dynamic(m.remove(byname::arg(a, 0).toString())); })
        .method("keys",
                [](DynamicLazyMap& m, Args) {
                    rt::DynamicList keys;
                    for (const auto& k : m.keys()) {
                        keys.emplace_back(k);
                    }
                    return Dynamic::list(std::move(keys));
                })
        .method("iterator", [](DynamicLazyMap& m, Args) { return Dynamic::list(m.iterator()); });
}

// The colour classes' named colours and their static operations on packed colours (given as colour arguments,
// so that 32-bit values above 0x7FFFFFFF may come as floats).
int32_t packed(Args a, size_t i)
{
    return byname::color(a, i).value_or(0);
}

template <class C> void colorStatics(rt::ClassBuilder<C>& b)
{
    auto constant = [&b](const char* name, int32_t value) {
        b.staticProperty(name, [value] { return Dynamic(value); });
    };
    constant("BLACK", C::BLACK);
    constant("WHITE", C::WHITE);
    constant("RED", C::RED);
    constant("GREEN", C::GREEN);
    constant("BLUE", C::BLUE);
    constant("CYAN", C::CYAN);
    constant("MAGENTA", C::MAGENTA);
    constant("YELLOW", C::YELLOW);
    b.staticMethod("getR", [](Args a) { return Dynamic(C::getR(packed(a, 0))); })
        .staticMethod("getG", [](Args a) { return Dynamic(C::getG(packed(a, 0))); })
        .staticMethod("getB", [](Args a) { return Dynamic(C::getB(packed(a, 0))); })
        .staticMethod("getRf", [](Args a) { return Dynamic(C::getRf(packed(a, 0))); })
        .staticMethod("getGf", [](Args a) { return Dynamic(C::getGf(packed(a, 0))); })
        .staticMethod("getBf", [](Args a) { return Dynamic(C::getBf(packed(a, 0))); })
        .staticMethod("setR", [](Args a) { return Dynamic(C::setR(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setG", [](Args a) { return Dynamic(C::setG(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setB", [](Args a) { return Dynamic(C::setB(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setRf", [](Args a) { return Dynamic(C::setRf(packed(a, 0), num(a, 1))); })
        .staticMethod("setGf", [](Args a) { return Dynamic(C::setGf(packed(a, 0), num(a, 1))); })
        .staticMethod("setBf", [](Args a) { return Dynamic(C::setBf(packed(a, 0), num(a, 1))); });
}

void registerColors()
{
    rt::ClassBuilder<RGB> rgb("com.kestrum.utils.RGB");
    colorStatics(rgb);
    rgb.staticMethod("setRGBi",
                     [](Args a) {
                         return Dynamic(
                             RGB::setRGBi(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2)));
                     })
        .staticMethod("setRGBf", [](Args a) { return Dynamic(RGB::setRGBf(num(a, 0), num(a, 1), num(a, 2))); });
    rt::ClassBuilder<ARGB> argb("com.kestrum.utils.ARGB");
    colorStatics(argb);
    argb.staticMethod("getA", [](Args a) { return Dynamic(ARGB::getA(packed(a, 0))); })
        .staticMethod("getAf", [](Args a) { return Dynamic(ARGB::getAf(packed(a, 0))); })
        .staticMethod("getRGB", [](Args a) { return Dynamic(ARGB::getRGB(packed(a, 0))); })
        .staticMethod("setA", [](Args a) { return Dynamic(ARGB::setA(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setAf", [](Args a) { return Dynamic(ARGB::setAf(packed(a, 0), num(a, 1))); })
        .staticMethod("setRGB",
                      [](Args a) {
                          return Dynamic(ARGB::setRGB(packed(a, 0), byname::integer(a, 1), byname::integer(a, 2),
                                                      byname::integer(a, 3)));
                      })
        .staticMethod("setARGBi",
                      [](Args a) {
                          return Dynamic(ARGB::setARGBi(byname::integer(a, 0), byname::integer(a, 1),
                                                        byname::integer(a, 2), byname::integer(a, 3)));
                      })
        .staticMethod("setARGBf",
                      [](Args a) { return Dynamic(ARGB::setARGBf(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); })
        .staticMethod("toARGB",
                      [](Args a) { return Dynamic::owned(std::make_shared<ARGB>(ARGB::toARGB(packed(a, 0)))); });

    rt::ClassBuilder<RGB>("com.kestrum.utils.RGB")
        .factory([](Args a) { return std::make_unique<RGB>(num(a, 0), num(a, 1), num(a, 2)); })
        .field("r", &RGB::r)
        .field("g", &RGB::g)
        .field("b", &RGB::b)
        .method("set",
                [](RGB& c, Args a) {
                    c.set(num(a, 0), num(a, 1), num(a, 2));
                    return Dynamic();
                })
        .method("lerp",
                [](RGB& c, Args a) {
                    c.lerp(object<RGB>(a, 0, "RGB"), object<RGB>(a, 1, "RGB"), num(a, 2));
                    return Dynamic();
                })
        .method("copy", [](RGB& c, Args a) { return Dynamic(&c.copy(object<RGB>(a, 0, "RGB"))); })
        .method("getR8", [](RGB& c, Args) { return Dynamic(c.getR8()); })
        .method("getG8", [](RGB& c, Args) { return Dynamic(c.getG8()); })
        .method("getB8", [](RGB& c, Args) { return Dynamic(c.getB8()); })
        .method("get24", [](RGB& c, Args) { return Dynamic(c.get24()); })
        .method("set24", [](RGB& c, Args a) {
            c.set24(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2));
            return Dynamic();
        });

    rt::ClassBuilder<ARGB>("com.kestrum.utils.ARGB")
        .factory([](Args a) { return std::make_unique<ARGB>(num(a, 0), num(a, 1), num(a, 2), num(a, 3)); })
        .field("a", &ARGB::a)
        .field("r", &ARGB::r)
        .field("g", &ARGB::g)
        .field("b", &ARGB::b)
        .method("set",
                [](ARGB& c, Args a) {
                    c.set(num(a, 0), num(a, 1), num(a, 2), num(a, 3));
                    return Dynamic();
                })
        .method("lerp",
                [](ARGB& c, Args a) {
                    c.lerp(object<ARGB>(a, 0, "ARGB"), num(a, 1), object<ARGB>(a, 2, "ARGB"));
                    return Dynamic();
                })
        .method("copy", [](ARGB& c, Args a) { return Dynamic(&c.copy(object<ARGB>(a, 0, "ARGB"))); })
        .method("getA8", [](ARGB& c, Args) { return Dynamic(c.getA8()); })
        .method("getR8", [](ARGB& c, Args) { return Dynamic(c.getR8()); })
        .method("getG8", [](ARGB& c, Args) { return Dynamic(c.getG8()); })
        .method("getB8", [](ARGB& c, Args) { return Dynamic(c.getB8()); })
        .method("get24", [](ARGB& c, Args) { return Dynamic(c.get24()); })
        .method("get32", [](ARGB& c, Args) { return Dynamic(c.get32()); })
        .method("set24",
                [](ARGB& c, Args a) {
                    c.set24(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2));
                    return Dynamic();
                })
        .method("set32", [](ARGB& c, Args a) {
            c.set32(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2), byname::integer(a, 3));
            return Dynamic();
        });
}

void registerColorMatrix()
{
    using M = ColorMatrix;
    rt::ClassBuilder<M> b("com.kestrum.utils.ColorMatrix");
    b.defaultFactory();
    const char* names[20] = {"m11", "m12", "m13", "m14", "m15", "m21", "m22", "m23", "m24", "m25",
                             "m31", "m32", "m33", "m34", "m35", "m41", "m42", "m43", "m44", "m45"};
    double M::*cells[20] = {&M::m11, &M::m12, &M::m13, &M::m14, &M::m15, &M::m21, &M::m22, &M::m23, &M::m24, &M::m25,
                            &M::m31, &M::m32, &M::m33, &M::m34, &M::m35, &M::m41, &M::m42, &M::m43, &M::m44, &M::m45};
    for (int i = 0; i < 20; ++i) {
        b.field(names[i], cells[i]);
    }
    b.property("matrix", [](M& m) {
        rt::DynamicList values;
        for (double v : *m.matrix) {
            values.emplace_back(v);
        }
        return Dynamic::list(std::move(values));
    });
    b.property("preHue", [](M& m) { return Dynamic(static_cast<rt::Object*>(m.preHue.get())); });
    b.property("postHue", [](M& m) { return Dynamic(static_cast<rt::Object*>(m.postHue.get())); });
    b.field("hueInitialized", &M::hueInitialized);
    b.staticField("LUMA_R", &M::LUMA_R)
        .staticField("LUMA_G", &M::LUMA_G)
        .staticField("LUMA_B", &M::LUMA_B)
        .staticField("LUMA_R2", &M::LUMA_R2)
        .staticField("LUMA_G2", &M::LUMA_G2)
        .staticField("LUMA_B2", &M::LUMA_B2)
        .staticField("INV3", &M::INV3)
        .staticMethod("mulMatrixMatrix",
                      [](Args a) {
                          M& result = object<M>(a, 2, "ColorMatrix");
                          return Dynamic(static_cast<rt::Object*>(&M::mulMatrixMatrix(
                              object<M>(a, 0, "ColorMatrix"), object<M>(a, 1, "ColorMatrix"), result)));
                      })
        .staticMethod("blendMatrixMatrix", [](Args a) {
            M& result = object<M>(a, 2, "ColorMatrix");
            return Dynamic(static_cast<rt::Object*>(&M::blendMatrixMatrix(
                object<M>(a, 0, "ColorMatrix"), object<M>(a, 1, "ColorMatrix"), result, num(a, 3))));
        });
    b.method("getFilter", [](M& m, Args) {
        std::shared_ptr<display::ColorMatrixFilter> filter = m.getFilter();
        return filter ? Dynamic::owned(filter) : Dynamic();
    });

    // Operations that combine (or change in place) and return the matrix itself.
    auto chain = [&b](const char* name, std::function<void(M&, Args)> body) {
        b.method(name, [body = std::move(body)](M& m, Args a) {
            body(m, a);
            return Dynamic(static_cast<rt::Object*>(&m));
        });
    };
    chain("identity", [](M& m, Args) { m.identity(); });
    chain("invert", [](M& m, Args) { m.invert(); });
    chain("adjustSaturation", [](M& m, Args a) { m.adjustSaturation(num(a, 0)); });
    chain("adjustBrightness", [](M& m, Args a) { m.adjustBrightness(num(a, 0)); });
    chain("adjustBrightnessRGB", [](M& m, Args a) { m.adjustBrightnessRGB(num(a, 0), num(a, 1), num(a, 2)); });
    chain("adjustContrast", [](M& m, Args a) { m.adjustContrast(num(a, 0)); });
    chain("adjustContrastRGB", [](M& m, Args a) { m.adjustContrastRGB(num(a, 0), num(a, 1), num(a, 2)); });
    chain("adjustHue", [](M& m, Args a) { m.adjustHue(num(a, 0)); });
    chain("luminance2Alpha", [](M& m, Args) { m.luminance2Alpha(); });
    chain("adjustAlphaContrast", [](M& m, Args a) { m.adjustAlphaContrast(num(a, 0)); });
    chain("colorize", [](M& m, Args a) { m.colorize(byname::integer(a, 0), num(a, 1, 1)); });
    chain("setChannels", [](M& m, Args a) {
        m.setChannels(byname::integer(a, 0, 1), byname::integer(a, 1, 2), byname::integer(a, 2, 4),
                      byname::integer(a, 3, 8));
    });
    chain("average",
          [](M& m, Args a) { m.average(num(a, 0, 0.33333333), num(a, 1, 0.33333333), num(a, 2, 0.33333333)); });
    chain("threshold", [](M& m, Args a) { m.threshold(num(a, 0), num(a, 1, 256)); });
    chain("desaturate", [](M& m, Args) { m.desaturate(); });
    chain("setMultiplicators",
          [](M& m, Args a) { m.setMultiplicators(num(a, 0, 1), num(a, 1, 1), num(a, 2, 1), num(a, 3, 1)); });
    chain("clearChannels", [](M& m, Args a) { m.clearChannels(flag(a, 0), flag(a, 1), flag(a, 2), flag(a, 3)); });
    chain("thresholdAlpha", [](M& m, Args a) { m.thresholdAlpha(num(a, 0), num(a, 1, 256)); });
    chain("averageRGB2Alpha", [](M& m, Args) { m.averageRGB2Alpha(); });
    chain("invertAlpha", [](M& m, Args) { m.invertAlpha(); });
    chain("rgb2Alpha", [](M& m, Args a) { m.rgb2Alpha(num(a, 0), num(a, 1), num(a, 2)); });
    chain("setAlpha", [](M& m, Args a) { m.setAlpha(num(a, 0)); });
    chain("applyColorDeficiency", [](M& m, Args a) {
        Dynamic type = byname::arg(a, 0);
        if (type.isString()) {
            m.applyColorDeficiency(colorDeficiencyFromName(type.asString()));
        } else if (type.isInt()) {
            m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(type.toInt()));
        } else {
            throw rt::TextError("Expected ColorDeficiencyTypes argument");
        }
    });
    chain("rotateRed", [](M& m, Args a) { m.rotateRed(num(a, 0)); });
    chain("rotateGreen", [](M& m, Args a) { m.rotateGreen(num(a, 0)); });
    chain("rotateBlue", [](M& m, Args a) { m.rotateBlue(num(a, 0)); });
    chain("rotateHue", [](M& m, Args a) { m.rotateHue(num(a, 0)); });
    chain("shearRed", [](M& m, Args a) { m.shearRed(num(a, 0), num(a, 1)); });
    chain("shearGreen", [](M& m, Args a) { m.shearGreen(num(a, 0), num(a, 1)); });
    chain("shearBlue", [](M& m, Args a) { m.shearBlue(num(a, 0), num(a, 1)); });

    b.method("set", [](M& m, Args a) {
        m.set(twenty(a));
        return Dynamic();
    });
    b.method("mul", [](M& m, Args a) {
        m.mul(twenty(a));
        return Dynamic();
    });
    b.method("initHue", &M::initHue);
    b.method("applyMatrix", [](M& m, Args a) {
        ARGB& result = object<ARGB>(a, 1, "ARGB");
        return Dynamic(static_cast<rt::Object*>(&m.applyMatrix(object<ARGB>(a, 0, "ARGB"), result)));
    });
    b.method("transformVector", [](M& m, Args a) {
        Dynamic list = byname::arg(a, 0);
        std::vector<double> values = floats(list);
        writeFloats(list, m.transformVector(values), 4);
        return list;
    });
    b.method("toArray", [](M& m, Args a) {
        Dynamic list = byname::arg(a, 0);
        std::vector<double> values = floats(list);
        writeFloats(list, m.toArray(values), 20);
        return list;
    });
}

// A point given by name: a string map with "x" and "y", or an object whose reflected fields are x and y.
PolyDecompBayazit::Point pointFrom(const Dynamic& value)
{
    if (value.isMap()) {
        const Dynamic* x = value.asMap()->find("x");
        const Dynamic* y = value.asMap()->find("y");
        return {x ? x->toFloat() : 0.0, y ? y->toFloat() : 0.0};
    }
    if (rt::Object* o = value.asObject()) {
        auto& registry = rt::ClassRegistry::instance();
        return {registry.getField(*o, "x").toFloat(), registry.getField(*o, "y").toFloat()};
    }
    throw rt::TextError("Expected a point");
}

Dynamic pointTo(const PolyDecompBayazit::Point& p)
{
    Dynamic map = Dynamic::map();
    map.asMap()->set("x", Dynamic(p.x));
    map.asMap()->set("y", Dynamic(p.y));
    return map;
}

// A geometry function of three points, called with three points given by name.
template <auto F> Dynamic ofThreePoints(Args a)
{
    return Dynamic(F(pointFrom(byname::arg(a, 0)), pointFrom(byname::arg(a, 1)), pointFrom(byname::arg(a, 2))));
}

void registerPolyDecomp()
{
    using P = PolyDecompBayazit;
    rt::ClassBuilder<P>("com.kestrum.utils.PolyDecompBayazit")
        .factory([](Args a) {
            std::vector<P::Point> outline;
            Dynamic list = byname::arg(a, 0);
            if (list.isList()) {
                for (const Dynamic& p : *list.asList()) {
                    outline.push_back(pointFrom(p));
                }
            }
            return std::make_unique<P>(std::move(outline));
        })
        .property("points",
                  [](P& p) {
                      rt::DynamicList out;
                      for (const auto& point : p.points) {
                          out.push_back(pointTo(point));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .method("decompose",
                [](P& p, Args a) {
                    Dynamic callback = byname::arg(a, 0);
                    p.decompose([&](const P& piece) {
                        Dynamic pieceArg[] = {Dynamic(const_cast<rt::Object*>(static_cast<const rt::Object*>(&piece)))};
                        callback(pieceArg);
                    });
                    return Dynamic();
                })
        .staticFunction("area", ofThreePoints<&P::area>)
        .staticFunction("left", ofThreePoints<&P::left>)
        .staticFunction("leftOn", ofThreePoints<&P::leftOn>)
        .staticFunction("right", ofThreePoints<&P::right>)
        .staticFunction("rightOn", ofThreePoints<&P::rightOn>)
        .staticMethod(
            "sqdist",
            [](Args a) { return Dynamic(P::sqdist(pointFrom(byname::arg(a, 0)), pointFrom(byname::arg(a, 1)))); })
        .staticMethod("getIntersection",
                      [](Args a) {
                          std::optional<P::Point> hit =
                              P::getIntersection(pointFrom(byname::arg(a, 0)), pointFrom(byname::arg(a, 1)),
                                                 pointFrom(byname::arg(a, 2)), pointFrom(byname::arg(a, 3)));
                          return hit ? pointTo(*hit) : Dynamic();
                      })
        .method("at", [](P& p, Args a) { return pointTo(p.at(byname::integer(a, 0))); })
        .method("isReflex", [](P& p, Args a) { return Dynamic(p.isReflex(byname::integer(a, 0))); })
        .method("polyFromRange",
                [](P& p, Args a) {
                    return Dynamic::owned(
                        std::make_shared<P>(p.polyFromRange(byname::integer(a, 0), byname::integer(a, 1))));
                })
        .method("combineClosePoints", &P::combineClosePoints)
        .method("combineColinearPoints", &P::combineColinearPoints)
        .method("makeCCW", &P::makeCCW);
}

// A list argument; an empty list stands in for one that is missing or no list.
rt::DynamicList& listArg(Args a, size_t i)
{
    static rt::DynamicList none;
    Dynamic d = byname::arg(a, i);
    if (d.isList() && d.asList()) {
        return *d.asList();
    }
    none.clear();
    return none;
}

rt::DynamicStringMap& mapArg(Args a, size_t i)
{
    static rt::DynamicStringMap none;
    Dynamic d = byname::arg(a, i);
    if (d.isMap() && d.asMap()) {
        return *d.asMap();
    }
    none = rt::DynamicStringMap();
    return none;
}

// The callback of a save operation: a function value given by name, or none.
Utils::FlushCallback flushCallback(Args a, size_t i)
{
    Dynamic callback = byname::arg(a, i);
    if (!callback.isFunction()) {
        return {};
    }
    return [callback](bool ok) {
        Dynamic arg[] = {Dynamic(ok)};
        callback(arg);
    };
}

// A range of frames longer than any animation is refused rather than built.
constexpr int64_t kMostFrames = 1 << 20;

void registerUtils()
{
    using U = Utils;
    rt::ClassBuilder<U> b("com.kestrum.utils.Utils");
    auto constant = [&b](const char* name, Dynamic value) { b.staticProperty(name, [value] { return value; }); };
    constant("INTEGER_MAX", Dynamic(U::INTEGER_MAX));
    constant("NUMBER_MAX_VALUE", Dynamic(U::NUMBER_MAX_VALUE));
    constant("blackColor", Dynamic(U::blackColor));
    constant("DEG", Dynamic(U::DEG));
    constant("RAD", Dynamic(U::RAD));
    b.staticField("width", &U::width)
        .staticField("height", &U::height)
        .staticField("elapsed", &U::elapsed)
        .staticField("rate", &U::rate)
        // Written as a property, `time` runs set_time, which leaves `time` itself as it was.
        .staticProperty(
            "time", [] { return Dynamic(U::time); }, [](const Dynamic& v) { U::set_time(v.toFloat()); })
        .staticField("_time", &U::_time)
        .staticField("_updateTime", &U::_updateTime)
        .staticField("_renderTime", &U::_renderTime)
        .staticField("_gameTime", &U::_gameTime)
        .staticField("_flashTime", &U::_flashTime)
        .staticField("_seed", &U::_seed)
        .staticField("_getSeed", &U::_getSeed)
        .staticField("_volume", &U::_volume)
        .staticField("_pan", &U::_pan)
        .staticProperty(
            "volume", [] { return Dynamic(U::get_volume()); }, [](const Dynamic& v) { U::set_volume(v.toFloat()); })
        .staticProperty(
            "pan", [] { return Dynamic(U::get_pan()); }, [](const Dynamic& v) { U::set_pan(v.toFloat()); });

    b.staticMethod("angle", [](Args a) { return Dynamic(U::angle(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); })
        .staticMethod("angleXY",
                      [](Args a) {
                          U::angleXY(object<rt::Object>(a, 0, "object"), num(a, 1), num(a, 2, 1), num(a, 3), num(a, 4));
                          return Dynamic();
                      })
        .staticMethod("rotateAround",
                      [](Args a) {
                          U::rotateAround(object<rt::Object>(a, 0, "object"), object<rt::Object>(a, 1, "object"),
                                          num(a, 2), flag(a, 3, true));
                          return Dynamic();
                      })
        .staticMethod("anchorTo",
                      [](Args a) {
                          U::anchorTo(object<rt::Object>(a, 0, "object"), object<rt::Object>(a, 1, "object"),
                                      num(a, 2));
                          return Dynamic();
                      })
        .staticMethod("stepTowards",
                      [](Args a) {
                          U::stepTowards(object<rt::Object>(a, 0, "object"), num(a, 1), num(a, 2), num(a, 3, 1));
                          return Dynamic();
                      })
        .staticMethod("approach", [](Args a) { return Dynamic(U::approach(num(a, 0), num(a, 1), num(a, 2))); })
        .staticMethod("sign", [](Args a) { return Dynamic(U::sign(num(a, 0))); })
        .staticMethod("distance",
                      [](Args a) { return Dynamic(U::distance(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); })
        .staticMethod("distanceSquared",
                      [](Args a) { return Dynamic(U::distanceSquared(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); })
        .staticMethod("distanceRects",
                      [](Args a) {
                          return Dynamic(U::distanceRects(num(a, 0), num(a, 1), num(a, 2), num(a, 3), num(a, 4),
                                                          num(a, 5), num(a, 6), num(a, 7)));
                      })
        .staticMethod("distanceRectPoint",
                      [](Args a) {
                          return Dynamic(
                              U::distanceRectPoint(num(a, 0), num(a, 1), num(a, 2), num(a, 3), num(a, 4), num(a, 5)));
                      })
        .staticMethod("clamp", [](Args a) { return Dynamic(U::clamp(num(a, 0), num(a, 1), num(a, 2))); })
        .staticMethod("clampInRect",
                      [](Args a) {
                          U::clampInRect(object<rt::Object>(a, 0, "object"), num(a, 1), num(a, 2), num(a, 3), num(a, 4),
                                         num(a, 5));
                          return Dynamic();
                      })
        .staticMethod("lerp", [](Args a) { return Dynamic(U::lerp(num(a, 0), num(a, 1), num(a, 2, 1))); })
        .staticMethod("scale",
                      [](Args a) { return Dynamic(U::scale(num(a, 0), num(a, 1), num(a, 2), num(a, 3), num(a, 4))); })
        .staticMethod(
            "scaleClamp",
            [](Args a) { return Dynamic(U::scaleClamp(num(a, 0), num(a, 1), num(a, 2), num(a, 3), num(a, 4))); })
        .staticMethod("colorLerp",
                      [](Args a) {
                          return Dynamic(U::colorLerp(byname::color(a, 0).value_or(0), byname::color(a, 1).value_or(0),
                                                      num(a, 2, 1)));
                      })
        .staticMethod("getColorRGB",
                      [](Args a) {
                          return Dynamic(
                              U::getColorRGB(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2)));
                      })
        .staticMethod("getRed", [](Args a) { return Dynamic(U::getRed(byname::color(a, 0).value_or(0))); })
        .staticMethod("getGreen", [](Args a) { return Dynamic(U::getGreen(byname::color(a, 0).value_or(0))); })
        .staticMethod("getBlue", [](Args a) { return Dynamic(U::getBlue(byname::color(a, 0).value_or(0))); })
        .staticMethod("convertColor", [](Args a) { return Dynamic(U::convertColor(byname::color(a, 0).value_or(0))); })
        .staticMethod("indexOf", [](Args a) { return Dynamic(U::indexOf(listArg(a, 0), byname::arg(a, 1))); })
        .staticMethod("contains",
                      [](Args a) {
                          Dynamic list = byname::arg(a, 0);
                          return Dynamic(U::contains(list.isList() ? list.asList().get() : nullptr, byname::arg(a, 1)));
                      })
        .staticMethod("removeValueFromArray",
                      [](Args a) {
                          U::removeValueFromArray(listArg(a, 0), byname::arg(a, 1));
                          return Dynamic();
                      })
        .staticMethod("clear",
                      [](Args a) {
                          U::clear(listArg(a, 0));
                          return Dynamic();
                      })
        .staticMethod("next", [](Args a) { return U::next(listArg(a, 0), byname::arg(a, 1), flag(a, 2, true)); })
        .staticMethod("prev", [](Args a) { return U::prev(listArg(a, 0), byname::arg(a, 1), flag(a, 2, true)); })
        .staticMethod("swap", [](Args a) { return U::swap(byname::arg(a, 0), byname::arg(a, 1), byname::arg(a, 2)); })
        .staticMethod("frames",
                      [](Args a) {
                          const int64_t from = byname::integer(a, 0);
                          const int64_t to = byname::integer(a, 1);
                          const int64_t step = std::max<int64_t>(int64_t(byname::integer(a, 2)) + 1, 1);
                          if ((from > to ? from - to : to - from) / step >= kMostFrames) {
                              throw rt::TextError("Too many frames");
                          }
                          rt::DynamicList out;
                          for (int32_t f :
                               U::frames(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2))) {
                              out.emplace_back(f);
                          }
                          return Dynamic::list(std::move(out));
                      })
        .staticMethod("toBoolean", [](Args a) { return Dynamic(U::toBoolean(byname::arg(a, 0))); })
        .staticMethod("clone", [](Args a) { return U::clone(byname::arg(a, 0)); })
        .staticMethod("mapCount", [](Args a) { return Dynamic(U::mapCount(mapArg(a, 0))); })
        .staticMethod("mapContainsValue",
                      [](Args a) { return Dynamic(U::mapContainsValue(mapArg(a, 0), byname::arg(a, 1))); })
        .staticMethod("mapToList", [](Args a) { return Dynamic(U::mapToList(mapArg(a, 0), byname::text(a, 1))); })
        .staticMethod("copyMap", [](Args a) { return Dynamic(U::copyMap(mapArg(a, 0))); })
        .staticMethod("timeFlag", [](Args) { return Dynamic(U::timeFlag()); })
        .staticMethod("set_time", [](Args a) { return Dynamic(U::set_time(num(a, 0))); })
        .staticMethod("setCamera",
                      [](Args a) {
                          U::setCamera(num(a, 0), num(a, 1));
                          return Dynamic();
                      })
        .staticMethod("resetCamera",
                      [](Args) {
                          U::resetCamera();
                          return Dynamic();
                      })
        .staticMethod("convertLegacySharedObject",
                      [](Args a) {
                          U::convertLegacySharedObject(byname::text(a, 0), flag(a, 1));
                          return Dynamic();
                      })
        .staticMethod("applyToAllChildren",
                      [](Args a) {
                          Dynamic function = byname::arg(a, 1);
                          U::applyToAllChildren(object<display::DisplayObjectContainer>(a, 0, "container"),
                                                [&function](display::DisplayObject& child) {
                                                    Dynamic arg[] = {Dynamic(static_cast<rt::Object*>(&child))};
                                                    function(arg);
                                                });
                          return Dynamic();
                      })
        .staticMethod("loadBitmapData",
                      [](Args a) {
                          std::shared_ptr<display::BitmapData> data = U::loadBitmapData(byname::text(a, 0));
                          return data ? Dynamic::owned(data) : Dynamic();
                      })
        .staticMethod("saveImage",
                      [](Args a) {
                          U::saveImage(object<display::BitmapData>(a, 0, "BitmapData"), byname::text(a, 1));
                          return Dynamic();
                      })
        .staticMethod("demouse",
                      [](Args a) {
                          U::demouse(object<display::DisplayObjectContainer>(a, 0, "container"));
                          return Dynamic();
                      })
        .staticMethod("getConfigText", &U::getConfigText)
        .staticMethod("loadText", &U::loadText)
        .staticMethod("get_volume", [](Args) { return Dynamic(U::get_volume()); })
        .staticMethod("set_volume", [](Args a) { return Dynamic(U::set_volume(num(a, 0))); })
        .staticMethod("get_pan", [](Args) { return Dynamic(U::get_pan()); })
        .staticMethod("set_pan", [](Args a) { return Dynamic(U::set_pan(num(a, 0))); })
        .staticMethod("saveMap",
                      [](Args a) {
                          U::saveMap(mapArg(a, 0), byname::text(a, 1), flushCallback(a, 2));
                          return Dynamic();
                      })
        .staticMethod("loadMap",
                      [](Args a) {
                          U::loadMap(mapArg(a, 0), byname::text(a, 1), flushCallback(a, 2));
                          return Dynamic();
                      })
        .staticMethod("resetStatics", [](Args) {
            U::resetStatics();
            return Dynamic();
        });
}

void registerStaticHelpers()
{
    rt::ClassBuilder<Mathematics>("com.kestrum.utils.Mathematics")
        .staticMethod("round", [](Args a) { return Dynamic(Mathematics::round(num(a, 0))); })
        .staticMethod("clamp",
                      [](Args a) {
                          return Dynamic(
                              Mathematics::clamp(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2)));
                      })
        .staticMethod("fclamp", [](Args a) { return Dynamic(Mathematics::fclamp(num(a, 0), num(a, 1), num(a, 2))); });

    // The first argument of each is optional: left out or null, the operation's default applies.
    auto optionalFlag = [](Args a) {
        Dynamic d = byname::arg(a, 0);
        return d.isNull() ? std::nullopt : std::optional<bool>(d.toBool());
    };
    auto optionalNumber = [](Args a) {
        Dynamic d = byname::arg(a, 0);
        return d.isNull() ? std::nullopt : std::optional<double>(d.toFloat());
    };
    rt::ClassBuilder<SoundUtility>("SoundUtility")
        .staticFunction("setLoopAllChannels",
                        [optionalFlag](Args a) {
                            SoundUtility::setLoopAllChannels(optionalFlag(a));
                            return Dynamic();
                        })
        .staticFunction("setLooponChannelWithID",
                        [optionalFlag](Args a) {
                            SoundUtility::setLooponChannelWithID(optionalFlag(a), byname::integer(a, 1));
                            return Dynamic();
                        })
        .staticFunction("setPanonAllChannels",
                        [optionalNumber](Args a) {
                            SoundUtility::setPanonAllChannels(optionalNumber(a));
                            return Dynamic();
                        })
        .staticFunction("setPanonChannelWithID",
                        [optionalNumber](Args a) {
                            SoundUtility::setPanonChannelWithID(optionalNumber(a), byname::integer(a, 1));
                            return Dynamic();
                        })
        .staticFunction("setPitchonAllChannels",
                        [optionalNumber](Args a) {
                            SoundUtility::setPitchonAllChannels(optionalNumber(a));
                            return Dynamic();
                        })
        .staticFunction("setPitchonChannelWithID", [optionalNumber](Args a) {
            SoundUtility::setPitchonChannelWithID(optionalNumber(a), byname::integer(a, 1));
            return Dynamic();
        });
}

} // namespace

void registerUtilsClasses()
{
    registerUtils();
    registerStaticHelpers();
    registerLazyMap();
    rt::ClassBuilder<BuildDefines>("com.kestrum.utils.BuildDefines").defaultFactory();
    registerColors();
    registerColorMatrix();
    registerPolyDecomp();
}

} // namespace kestrum
