#include "kestrum/utils/UtilsClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/utils/ARGB.h"
#include "kestrum/utils/BuildDefines.h"
#include "kestrum/utils/ColorMatrix.h"
#include "kestrum/utils/DynamicLazyMap.h"
#include "kestrum/utils/PolyDecompBayazit.h"
#include "kestrum/utils/RGB.h"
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

void registerColors()
{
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
    b.method("initHue", [](M& m, Args) {
        m.initHue();
        return Dynamic();
    });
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
        .method("at", [](P& p, Args a) { return pointTo(p.at(byname::integer(a, 0))); })
        .method("isReflex", [](P& p, Args a) { return Dynamic(p.isReflex(byname::integer(a, 0))); })
        .method("polyFromRange",
                [](P& p, Args a) {
                    return Dynamic::owned(
                        std::make_shared<P>(p.polyFromRange(byname::integer(a, 0), byname::integer(a, 1))));
                })
        .method("combineClosePoints",
                [](P& p, Args) {
                    p.combineClosePoints();
                    return Dynamic();
                })
        .method("combineColinearPoints",
                [](P& p, Args) {
                    p.combineColinearPoints();
                    return Dynamic();
                })
        .method("makeCCW", [](P& p, Args) {
            p.makeCCW();
            return Dynamic();
        });
}

} // namespace

void registerUtilsClasses()
{
    registerLazyMap();
    rt::ClassBuilder<BuildDefines>("com.kestrum.utils.BuildDefines").defaultFactory();
    registerColors();
    registerColorMatrix();
    registerPolyDecomp();
}

} // namespace kestrum
