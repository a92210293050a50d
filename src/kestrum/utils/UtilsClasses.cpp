/*
 * Makes the engine's utility classes reachable by name at run time, with arguments and results
 * carried as Dynamic values. registerUtilsClasses runs one registration function per group, and
 * these fill ClassBuilder entries with lambdas that unpack the argument list through the byname
 * readers, call the typed C++ function and wrap its result. Operations without a result hand back
 * a null Dynamic. List and map arguments reach the C++ code by reference, so operations that
 * modify them change the caller's own container. Lookups by name can succeed once
 * registerUtilsClasses has run.
 */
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

using byname::flag;
using byname::number;
using byname::requiredObject;
using rt::Args;
using rt::Dynamic;

// Copies a Dynamic list into plain doubles, converting the elements with toFloat. The copy is
// detached from the list, so the list can be rewritten later while the numbers stay as they were
// read. A value that is no list gives an empty vector, not an error.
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
    // With no list there is nowhere to put the results, so the call quietly changes nothing, and
    // the callers then return the argument just as they got it.
    if (!list.isList()) {
        return;
    }
    auto& target = *list.asList();
    // The list grows but does not shrink. With a count of 4, a list of 3 entries is extended to 4,
    // while a list of 6 keeps its last two entries untouched.
    if (target.size() < count) {
        target.resize(count);
    }
    // The loop reads values[i] unchecked, so the caller must pass at least count numbers.
    for (size_t i = 0; i < count; ++i) {
        target[i] = Dynamic(values[i]);
    }
}

// Gathers a matrix given as twenty separate arguments, where argument i becomes coefficient i. A
// list passed as the first argument is not unpacked, so callers by name have to spread the numbers
// out themselves.
ColorMatrix::Coefficients twenty(Args a)
{
    ColorMatrix::Coefficients c{};
    for (size_t i = 0; i < 20; ++i) {
        c[i] = number(a, i);
    }
    return c;
}

// Registers the lazy map. Keys are taken by their text form in get, set, exists and remove, so a
// key that isn't a string is looked up under the text that toString gives for it.
void registerLazyMap()
{
    rt::ClassBuilder<DynamicLazyMap>("com.kestrum.utils.LazyMap")
        .factory([](Args a) {
            // The first argument may be left out: whatever is not a map is passed on as a null
            // pointer, and DynamicLazyMap decides what that means. The second argument, the
            // initializer, goes through unchecked.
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
                    // The keys are copied into a new list, so a caller may sort or empty it
                    // without touching the map.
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
    // byname::color returns an optional, and an argument that yields no colour counts as 0. The
    // static colour operations therefore work on 0 in that case instead of failing.
    return byname::color(a, i).value_or(0);
}

// Registers the part that RGB and ARGB have in common: eight named colours and the channel getters
// and setters on packed integers. The calls go through C, so each class supplies its own constants
// and arithmetic under the same names. A name used here must exist in both classes, or the
// template won't compile for one of them.
template <class C> void colorStatics(rt::ClassBuilder<C>& b)
{
    // The getter copies value, because the parameter is gone by the time the property is read. The
    // builder is captured by reference, which is fine as the helper is used up before colorStatics
    // returns. No setter is given for these properties.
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
    // The packed colour comes first and the new channel value second. The setters return the
    // resulting colour as a new integer, since an integer argument can't be changed in place.
    // Names ending in f take or give the channel as a float, the others as an integer.
    b.staticMethod("getR", [](Args a) { return Dynamic(C::getR(packed(a, 0))); })
        .staticMethod("getG", [](Args a) { return Dynamic(C::getG(packed(a, 0))); })
        .staticMethod("getB", [](Args a) { return Dynamic(C::getB(packed(a, 0))); })
        .staticMethod("getRf", [](Args a) { return Dynamic(C::getRf(packed(a, 0))); })
        .staticMethod("getGf", [](Args a) { return Dynamic(C::getGf(packed(a, 0))); })
        .staticMethod("getBf", [](Args a) { return Dynamic(C::getBf(packed(a, 0))); })
        .staticMethod("setR", [](Args a) { return Dynamic(C::setR(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setG", [](Args a) { return Dynamic(C::setG(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setB", [](Args a) { return Dynamic(C::setB(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setRf", [](Args a) { return Dynamic(C::setRf(packed(a, 0), number(a, 1))); })
        .staticMethod("setGf", [](Args a) { return Dynamic(C::setGf(packed(a, 0), number(a, 1))); })
        .staticMethod("setBf", [](Args a) { return Dynamic(C::setBf(packed(a, 0), number(a, 1))); });
}

// Registers RGB and ARGB in two passes: first the static operations on packed integers, then the
// factory, fields and methods of colour objects. Both passes open a builder under the same class
// name, so this relies on a second builder adding to what the first one registered.
void registerColors()
{
    // The builder is a named variable because colorStatics takes it by non-const reference, which
    // a temporary could not bind to.
    rt::ClassBuilder<RGB> rgb("com.kestrum.utils.RGB");
    colorStatics(rgb);
    rgb.staticMethod("setRGBi",
                     [](Args a) {
                         return Dynamic(
                             RGB::setRGBi(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2)));
                     })
        .staticMethod("setRGBf",
                      [](Args a) { return Dynamic(RGB::setRGBf(number(a, 0), number(a, 1), number(a, 2))); });
    rt::ClassBuilder<ARGB> argb("com.kestrum.utils.ARGB");
    colorStatics(argb);
    // These operations exist for ARGB alone, since they read or write the alpha channel or need it
    // as an argument. toARGB turns a packed integer into a new colour object that the returned
    // value owns.
    argb.staticMethod("getA", [](Args a) { return Dynamic(ARGB::getA(packed(a, 0))); })
        .staticMethod("getAf", [](Args a) { return Dynamic(ARGB::getAf(packed(a, 0))); })
        .staticMethod("getRGB", [](Args a) { return Dynamic(ARGB::getRGB(packed(a, 0))); })
        .staticMethod("setA", [](Args a) { return Dynamic(ARGB::setA(packed(a, 0), byname::integer(a, 1))); })
        .staticMethod("setAf", [](Args a) { return Dynamic(ARGB::setAf(packed(a, 0), number(a, 1))); })
        .staticMethod("setRGB",
                      [](Args a) {
                          // Four arguments are expected here: the packed colour to change, then
                          // red, green and blue. This differs from RGB's setRGBi, which takes just
                          // the three channels and no starting colour.
                          return Dynamic(ARGB::setRGB(packed(a, 0), byname::integer(a, 1), byname::integer(a, 2),
                                                      byname::integer(a, 3)));
                      })
        .staticMethod("setARGBi",
                      [](Args a) {
                          return Dynamic(ARGB::setARGBi(byname::integer(a, 0), byname::integer(a, 1),
                                                        byname::integer(a, 2), byname::integer(a, 3)));
                      })
        .staticMethod(
            "setARGBf",
            [](Args a) { return Dynamic(ARGB::setARGBf(number(a, 0), number(a, 1), number(a, 2), number(a, 3))); })
        .staticMethod("toARGB",
                      [](Args a) { return Dynamic::owned(std::make_shared<ARGB>(ARGB::toARGB(packed(a, 0)))); });

    // The second pass for RGB: colour objects whose channels are floating-point fields. The
    // methods set, lerp and set24 return null, while copy returns the object that C++ copy refers
    // to, so calls can go on from it.
    rt::ClassBuilder<RGB>("com.kestrum.utils.RGB")
        .factory([](Args a) { return std::make_unique<RGB>(number(a, 0), number(a, 1), number(a, 2)); })
        .field("r", &RGB::r)
        .field("g", &RGB::g)
        .field("b", &RGB::b)
        .method("set",
                [](RGB& c, Args a) {
                    c.set(number(a, 0), number(a, 1), number(a, 2));
                    return Dynamic();
                })
        .method("lerp",
                [](RGB& c, Args a) {
                    // Both end colours come first and the number last. ARGB's lerp has another
                    // order, so the two calls are not interchangeable.
                    c.lerp(requiredObject<RGB>(a, 0, "RGB"), requiredObject<RGB>(a, 1, "RGB"), number(a, 2));
                    return Dynamic();
                })
        .method("copy", [](RGB& c, Args a) { return Dynamic(&c.copy(requiredObject<RGB>(a, 0, "RGB"))); })
        .method("getR8", [](RGB& c, Args) { return Dynamic(c.getR8()); })
        .method("getG8", [](RGB& c, Args) { return Dynamic(c.getG8()); })
        .method("getB8", [](RGB& c, Args) { return Dynamic(c.getB8()); })
        .method("get24", [](RGB& c, Args) { return Dynamic(c.get24()); })
        .method("set24", [](RGB& c, Args a) {
            // The three channels come as separate integers, not as one packed colour, so the
            // result of get24 can't be passed straight back in.
            c.set24(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2));
            return Dynamic();
        });

    // The same pass for ARGB. Alpha is the first argument wherever four channels are passed, in
    // the factory as well as in set and set32, while set24 takes three integers and no alpha.
    rt::ClassBuilder<ARGB>("com.kestrum.utils.ARGB")
        .factory([](Args a) { return std::make_unique<ARGB>(number(a, 0), number(a, 1), number(a, 2), number(a, 3)); })
        .field("a", &ARGB::a)
        .field("r", &ARGB::r)
        .field("g", &ARGB::g)
        .field("b", &ARGB::b)
        .method("set",
                [](ARGB& c, Args a) {
                    c.set(number(a, 0), number(a, 1), number(a, 2), number(a, 3));
                    return Dynamic();
                })
        .method("lerp",
                [](ARGB& c, Args a) {
                    // The number stands between the two colours here, whereas RGB's lerp takes it
                    // last. A missing or wrong colour is refused by requiredObject before the lerp
                    // starts.
                    c.lerp(requiredObject<ARGB>(a, 0, "ARGB"), number(a, 1), requiredObject<ARGB>(a, 2, "ARGB"));
                    return Dynamic();
                })
        .method("copy", [](ARGB& c, Args a) { return Dynamic(&c.copy(requiredObject<ARGB>(a, 0, "ARGB"))); })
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

// Registers the colour matrix: its twenty cells as fields, the static products, the chained
// adjustments and the conversions to and from lists. Most adjustments go through the chain helper,
// which returns the matrix itself, while set and mul return null and so end a chain.
void registerColorMatrix()
{
    using M = ColorMatrix;
    rt::ClassBuilder<M> b("com.kestrum.utils.ColorMatrix");
    b.defaultFactory();
    // The names run parallel to the member pointers below, row by row with five columns, and both
    // arrays must keep the same order. Cell m23 is at (2 - 1) * 5 + (3 - 1) = 7 in both; a shift
    // in one array would bind names to the wrong cells without a compile error.
    const char* names[20] = {"m11", "m12", "m13", "m14", "m15", "m21", "m22", "m23", "m24", "m25",
                             "m31", "m32", "m33", "m34", "m35", "m41", "m42", "m43", "m44", "m45"};
    // Pointers to members, not addresses, because no matrix exists at registration; the field
    // accessors apply them to whichever matrix is being read or written.
    double M::*cells[20] = {&M::m11, &M::m12, &M::m13, &M::m14, &M::m15, &M::m21, &M::m22, &M::m23, &M::m24, &M::m25,
                            &M::m31, &M::m32, &M::m33, &M::m34, &M::m35, &M::m41, &M::m42, &M::m43, &M::m44, &M::m45};
    for (int i = 0; i < 20; ++i) {
        b.field(names[i], cells[i]);
    }
    // The list is built anew at each read, so writing into it leaves the matrix as it was. To
    // change cells, use the m11 to m45 fields or set. No setter is given for this property.
    b.property("matrix", [](M& m) {
        rt::DynamicList values;
        for (double v : *m.matrix) {
            values.emplace_back(v);
        }
        return Dynamic::list(std::move(values));
    });
    // get() yields the bare pointer, so the owning pointer stays inside m. The cast to rt::Object*
    // presents the hue matrix as a general engine object. No setter is given for either hue
    // matrix.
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
                          // The caller supplies the receiving matrix as the third argument, so no
                          // matrix is allocated here. It is fetched first, which means that a
                          // missing target is reported before the two inputs are looked at.
                          M& result = requiredObject<M>(a, 2, "ColorMatrix");
                          return Dynamic(static_cast<rt::Object*>(&M::mulMatrixMatrix(
                              requiredObject<M>(a, 0, "ColorMatrix"), requiredObject<M>(a, 1, "ColorMatrix"), result)));
                      })
        .staticMethod("blendMatrixMatrix", [](Args a) {
            // As above, the target is the third argument, and the number that controls the blend
            // follows it in fourth place.
            M& result = requiredObject<M>(a, 2, "ColorMatrix");
            return Dynamic(static_cast<rt::Object*>(&M::blendMatrixMatrix(
                requiredObject<M>(a, 0, "ColorMatrix"), requiredObject<M>(a, 1, "ColorMatrix"), result, number(a, 3))));
        });
    b.method("getFilter", [](M& m, Args) {
        // A matrix may yield no filter, which becomes null for the caller. Otherwise the value
        // shares ownership, so the filter stays valid for as long as the caller holds it.
        std::shared_ptr<display::ColorMatrixFilter> filter = m.getFilter();
        return filter ? Dynamic::owned(filter) : Dynamic();
    });

    // Operations that combine (or change in place) and return the matrix itself.
    auto chain = [&b](const char* name, std::function<void(M&, Args)> body) {
        // body is moved into the stored lambda because chain's own parameter ends when chain
        // returns, long before the method is called.
        b.method(name, [body = std::move(body)](M& m, Args a) {
            body(m, a);
            // The returned value refers to the same matrix, not to a copy, so calls can be strung
            // together, such as identity followed by adjustSaturation, and they act on it in the
            // order written.
            return Dynamic(static_cast<rt::Object*>(&m));
        });
    };
    chain("identity", [](M& m, Args) { m.identity(); });
    chain("invert", [](M& m, Args) { m.invert(); });
    chain("adjustSaturation", [](M& m, Args a) { m.adjustSaturation(number(a, 0)); });
    chain("adjustBrightness", [](M& m, Args a) { m.adjustBrightness(number(a, 0)); });
    chain("adjustBrightnessRGB", [](M& m, Args a) { m.adjustBrightnessRGB(number(a, 0), number(a, 1), number(a, 2)); });
    chain("adjustContrast", [](M& m, Args a) { m.adjustContrast(number(a, 0)); });
    chain("adjustContrastRGB", [](M& m, Args a) { m.adjustContrastRGB(number(a, 0), number(a, 1), number(a, 2)); });
    chain("adjustHue", [](M& m, Args a) { m.adjustHue(number(a, 0)); });
    chain("luminance2Alpha", [](M& m, Args) { m.luminance2Alpha(); });
    chain("adjustAlphaContrast", [](M& m, Args a) { m.adjustAlphaContrast(number(a, 0)); });
    // The amount defaults to 1 when it is left out, and the colour is read as an integer.
    chain("colorize", [](M& m, Args a) { m.colorize(byname::integer(a, 0), number(a, 1, 1)); });
    // The defaults 1, 2, 4 and 8 are four different single bits, so a call without arguments
    // passes a separate bit in each position.
    chain("setChannels", [](M& m, Args a) {
        m.setChannels(byname::integer(a, 0, 1), byname::integer(a, 1, 2), byname::integer(a, 2, 4),
                      byname::integer(a, 3, 8));
    });
    // The default weights are three near-thirds that add up to 0.99999999. Defaults fill in one by
    // one and nothing is rescaled here: average(0.5) passes 0.5, 0.33333333 and 0.33333333, a sum
    // of about 1.17.
    chain("average", [](M& m, Args a) {
        m.average(number(a, 0, 0.33333333), number(a, 1, 0.33333333), number(a, 2, 0.33333333));
    });
    chain("threshold", [](M& m, Args a) { m.threshold(number(a, 0), number(a, 1, 256)); });
    chain("desaturate", [](M& m, Args) { m.desaturate(); });
    // Omitted factors count as 1, so setMultiplicators(0.5) passes 0.5, 1, 1, 1.
    chain("setMultiplicators", [](M& m, Args a) {
        m.setMultiplicators(number(a, 0, 1), number(a, 1, 1), number(a, 2, 1), number(a, 3, 1));
    });
    chain("clearChannels", [](M& m, Args a) { m.clearChannels(flag(a, 0), flag(a, 1), flag(a, 2), flag(a, 3)); });
    chain("thresholdAlpha", [](M& m, Args a) { m.thresholdAlpha(number(a, 0), number(a, 1, 256)); });
    chain("averageRGB2Alpha", [](M& m, Args) { m.averageRGB2Alpha(); });
    chain("invertAlpha", [](M& m, Args) { m.invertAlpha(); });
    chain("rgb2Alpha", [](M& m, Args a) { m.rgb2Alpha(number(a, 0), number(a, 1), number(a, 2)); });
    chain("setAlpha", [](M& m, Args a) { m.setAlpha(number(a, 0)); });
    // The kind of deficiency can be given as text, which colorDeficiencyFromName resolves, or as
    // the integer value of the enumerator.
    chain("applyColorDeficiency", [](M& m, Args a) {
        Dynamic type = byname::arg(a, 0);
        if (type.isString()) {
            m.applyColorDeficiency(colorDeficiencyFromName(type.asString()));
        } else if (type.isInt()) {
            // The integer is cast as it is, with no range check at this point, so it must be the
            // value of an existing enumerator.
            m.applyColorDeficiency(static_cast<ColorDeficiencyTypes>(type.toInt()));
        } else {
            // There is no default kind: a missing argument is neither text nor integer and ends
            // here too, before the matrix is changed.
            throw rt::TextError("Expected ColorDeficiencyTypes argument");
        }
    });
    chain("rotateRed", [](M& m, Args a) { m.rotateRed(number(a, 0)); });
    chain("rotateGreen", [](M& m, Args a) { m.rotateGreen(number(a, 0)); });
    chain("rotateBlue", [](M& m, Args a) { m.rotateBlue(number(a, 0)); });
    chain("rotateHue", [](M& m, Args a) { m.rotateHue(number(a, 0)); });
    chain("shearRed", [](M& m, Args a) { m.shearRed(number(a, 0), number(a, 1)); });
    chain("shearGreen", [](M& m, Args a) { m.shearGreen(number(a, 0), number(a, 1)); });
    chain("shearBlue", [](M& m, Args a) { m.shearBlue(number(a, 0), number(a, 1)); });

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
        // The second argument is the colour that receives the result and is required, so a caller
        // has to create it beforehand. The first is the colour to transform.
        ARGB& result = requiredObject<ARGB>(a, 1, "ARGB");
        return Dynamic(static_cast<rt::Object*>(&m.applyMatrix(requiredObject<ARGB>(a, 0, "ARGB"), result)));
    });
    // Works in place on the caller's list. The numbers are copied out, transformed, and the first
    // four results are written back, so [r, g, b, a, 9] keeps its 9. The same list is returned for
    // convenience.
    b.method("transformVector", [](M& m, Args a) {
        Dynamic list = byname::arg(a, 0);
        std::vector<double> values = floats(list);
        writeFloats(list, m.transformVector(values), 4);
        return list;
    });
    // Like transformVector, but twenty entries are written, so an empty list comes back with
    // twenty. Without a list argument nothing is stored and the argument itself is returned, so
    // callers should pass a list.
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
    // A coordinate missing from the map reads as 0, so a map holding just y = 5 gives the point
    // (0, 5).
    if (value.isMap()) {
        const Dynamic* x = value.asMap()->find("x");
        const Dynamic* y = value.asMap()->find("y");
        return {x ? x->toFloat() : 0.0, y ? y->toFloat() : 0.0};
    }
    // Objects are read through the class registry, so a class qualifies by having fields named x
    // and y; it need not be a particular point type.
    if (rt::Object* o = value.asObject()) {
        auto& registry = rt::ClassRegistry::instance();
        return {registry.getField(*o, "x").toFloat(), registry.getField(*o, "y").toFloat()};
    }
    // Null, numbers and other unsuitable values raise an error, so a forgotten argument does not
    // pass for the origin.
    throw rt::TextError("Expected a point");
}

// The counterpart of pointFrom: it returns a new map with x and y, which can be passed back in
// wherever a point is expected. Changing the map does not move the polygon's own point.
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
    // F is a template argument, so each geometry function gets its own captureless function that
    // can be registered directly. The points are passed on in the order given.
    return Dynamic(F(pointFrom(byname::arg(a, 0)), pointFrom(byname::arg(a, 1)), pointFrom(byname::arg(a, 2))));
}

// Registers the polygon decomposition. Points cross the boundary as copies in both directions:
// pointFrom reads them from maps or objects, and pointTo writes them out as maps.
void registerPolyDecomp()
{
    using P = PolyDecompBayazit;
    rt::ClassBuilder<P>("com.kestrum.utils.PolyDecompBayazit")
        .factory([](Args a) {
            std::vector<P::Point> outline;
            Dynamic list = byname::arg(a, 0);
            // Without a list the polygon starts with no points. With one, a single element that is
            // no point makes pointFrom throw, and no polygon is created.
            if (list.isList()) {
                for (const Dynamic& p : *list.asList()) {
                    outline.push_back(pointFrom(p));
                }
            }
            return std::make_unique<P>(std::move(outline));
        })
        .property("points",
                  [](P& p) {
                      // Reading points yields a new list of new maps, so edits to it do not reach
                      // the polygon. The vertices of an existing polygon change through methods
                      // such as makeCCW and the two combine operations.
                      rt::DynamicList out;
                      for (const auto& point : p.points) {
                          out.push_back(pointTo(point));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .method("decompose",
                [](P& p, Args a) {
                    Dynamic callback = byname::arg(a, 0);
                    // The lambda captures callback by reference, so decompose must make its calls
                    // before it returns. The pieces are handed over one at a time and not
                    // collected into a list.
                    p.decompose([&](const P& piece) {
                        // The const_cast is needed because Dynamic takes a non-const object
                        // pointer. The piece is lent, not copied or owned, so the callback should
                        // take what it wants to keep, for example through points, before it
                        // returns.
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
                          // When there is no intersection the result is null and not a point at
                          // (0, 0), so callers must test for null before reading x or y.
                          return hit ? pointTo(*hit) : Dynamic();
                      })
        .method("at", [](P& p, Args a) { return pointTo(p.at(byname::integer(a, 0))); })
        .method("isReflex", [](P& p, Args a) { return Dynamic(p.isReflex(byname::integer(a, 0))); })
        .method("polyFromRange",
                [](P& p, Args a) {
                    // polyFromRange returns a polygon by value, which is moved into shared storage
                    // owned by the returned value. The new polygon therefore doesn't depend on p
                    // staying alive.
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
    // Static so that a reference to it can be returned. It is shared by all calls that fall back
    // to it, so the reference is good until the next fallback and must not be kept.
    static rt::DynamicList none;
    Dynamic d = byname::arg(a, i);
    if (d.isList() && d.asList()) {
        // The reference outlives the local d because the argument list still holds the same list
        // for the length of the call.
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
    // Whatever is not a function becomes an empty FlushCallback, which the save operations accept
    // as no callback.
    if (!callback.isFunction()) {
        return {};
    }
    // The function value is captured by copy, because a flush can report its result after the
    // registered call has returned and its arguments are gone.
    return [callback](bool ok) {
        Dynamic arg[] = {Dynamic(ok)};
        callback(arg);
    };
}

// A range of frames longer than any animation is refused rather than built.
constexpr int64_t kMostFrames = 1 << 20;

// Registers the static helpers of Utils. The lambdas pass the arguments on explicitly, so the
// default arguments declared in the class don't take effect here; where a default differs from
// that of the byname reader it is repeated, and the two must be kept in step.
void registerUtils()
{
    using U = Utils;
    rt::ClassBuilder<U> b("com.kestrum.utils.Utils");
    // The value is captured by copy, and no setter is given for the constants.
    auto constant = [&b](const char* name, Dynamic value) { b.staticProperty(name, [value] { return value; }); };
    constant("INTEGER_MAX", Dynamic(U::INTEGER_MAX));
    constant("NUMBER_MAX_VALUE", Dynamic(U::NUMBER_MAX_VALUE));
    constant("blackColor", Dynamic(U::blackColor));
    constant("DEG", Dynamic(U::DEG));
    constant("RAD", Dynamic(U::RAD));
    // State that changes while the game runs is registered by address, unlike the constants above.
    // Writing volume or pan goes through the setters, so a volume of -0.5 is stored as 0 and a pan
    // of 3 as 1. The names _volume and _pan refer to the stored variables directly.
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

    b.staticMethod("angle",
                   [](Args a) { return Dynamic(U::angle(number(a, 0), number(a, 1), number(a, 2), number(a, 3))); })
        .staticMethod("angleXY",
                      [](Args a) {
                          // length falls back to 1, as in the class. The order is angle, length,
                          // then the starting point: an angle of 90 with length 2 from (10, 20)
                          // puts the object at about (10, 22).
                          U::angleXY(requiredObject<rt::Object>(a, 0, "object"), number(a, 1), number(a, 2, 1),
                                     number(a, 3), number(a, 4));
                          return Dynamic();
                      })
        .staticMethod("rotateAround",
                      [](Args a) {
                          // The turn is relative unless the fourth argument is false, in which
                          // case the angle is the bearing to put the object at. The object to move
                          // comes first and the centre second.
                          U::rotateAround(requiredObject<rt::Object>(a, 0, "object"),
                                          requiredObject<rt::Object>(a, 1, "object"), number(a, 2), flag(a, 3, true));
                          return Dynamic();
                      })
        .staticMethod("anchorTo",
                      [](Args a) {
                          U::anchorTo(requiredObject<rt::Object>(a, 0, "object"),
                                      requiredObject<rt::Object>(a, 1, "object"), number(a, 2));
                          return Dynamic();
                      })
        .staticMethod("stepTowards",
                      [](Args a) {
                          U::stepTowards(requiredObject<rt::Object>(a, 0, "object"), number(a, 1), number(a, 2),
                                         number(a, 3, 1));
                          return Dynamic();
                      })
        .staticMethod("approach", [](Args a) { return Dynamic(U::approach(number(a, 0), number(a, 1), number(a, 2))); })
        .staticMethod("sign", [](Args a) { return Dynamic(U::sign(number(a, 0))); })
        .staticMethod(
            "distance",
            [](Args a) { return Dynamic(U::distance(number(a, 0), number(a, 1), number(a, 2), number(a, 3))); })
        .staticMethod(
            "distanceSquared",
            [](Args a) { return Dynamic(U::distanceSquared(number(a, 0), number(a, 1), number(a, 2), number(a, 3))); })
        .staticMethod("distanceRects",
                      [](Args a) {
                          // The order is x, y, width, height for one rectangle and then for the
                          // other. The rectangles (0, 0, 10, 10) and (13, 0, 5, 5) are 3 apart.
                          return Dynamic(U::distanceRects(number(a, 0), number(a, 1), number(a, 2), number(a, 3),
                                                          number(a, 4), number(a, 5), number(a, 6), number(a, 7)));
                      })
        .staticMethod("distanceRectPoint",
                      [](Args a) {
                          // The point comes first, then the rectangle as x, y, width and height.
                          return Dynamic(U::distanceRectPoint(number(a, 0), number(a, 1), number(a, 2), number(a, 3),
                                                              number(a, 4), number(a, 5)));
                      })
        .staticMethod("clamp", [](Args a) { return Dynamic(U::clamp(number(a, 0), number(a, 1), number(a, 2))); })
        .staticMethod("clampInRect",
                      [](Args a) {
                          // The margin narrows the range at both ends: with x = 0, width = 100 and
                          // margin = 10, the object's x is kept between 10 and 90.
                          U::clampInRect(requiredObject<rt::Object>(a, 0, "object"), number(a, 1), number(a, 2),
                                         number(a, 3), number(a, 4), number(a, 5));
                          return Dynamic();
                      })
        .staticMethod("lerp", [](Args a) { return Dynamic(U::lerp(number(a, 0), number(a, 1), number(a, 2, 1))); })
        .staticMethod("scale",
                      [](Args a) {
                          // The result may leave the target range: 15 mapped from 0..10 to 0..100
                          // gives 150. scaleClamp takes the same arguments and gives 100.
                          return Dynamic(
                              U::scale(number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4)));
                      })
        .staticMethod("scaleClamp",
                      [](Args a) {
                          return Dynamic(
                              U::scaleClamp(number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4)));
                      })
        .staticMethod("colorLerp",
                      [](Args a) {
                          // An argument that yields no colour is blended as 0. The amount defaults
                          // to 1, so a call with just two colours returns the second.
                          return Dynamic(U::colorLerp(byname::color(a, 0).value_or(0), byname::color(a, 1).value_or(0),
                                                      number(a, 2, 1)));
                      })
        .staticMethod("getColorRGB",
                      [](Args a) {
                          // The channels are not masked, so values should lie in 0 to 255: 255,
                          // 128, 0 gives 0xFF8000, while a larger value spills into the next
                          // channel.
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
                          // The list is kept in a local so that the raw pointer stays valid during
                          // the search. A value that is no list becomes a null pointer, for which
                          // contains answers false.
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
                          // The bounds are widened to 64 bits before subtracting, because the
                          // distance from the lowest to the highest 32-bit integer, 4294967295,
                          // does not fit in 32 bits.
                          const int64_t from = byname::integer(a, 0);
                          const int64_t to = byname::integer(a, 1);
                          // The step is skip + 1, also computed in 64 bits so that the largest
                          // skip can't overflow. The floor of 1 keeps the division below from
                          // dividing by zero when skip is -1.
                          const int64_t step = std::max<int64_t>(int64_t(byname::integer(a, 2)) + 1, 1);
                          // The quotient is the index of the last frame, one less than the count.
                          // From 1 to 1048576 without skipping gives 1048575 and is allowed; one
                          // frame more reaches the limit and throws before a list is built.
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
        .staticMethod("set_time", [](Args a) { return Dynamic(U::set_time(number(a, 0))); })
        .staticMethod("setCamera",
                      [](Args a) {
                          U::setCamera(number(a, 0), number(a, 1));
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
                          // The function is captured by reference, which holds because the walk is
                          // finished when applyToAllChildren returns. Children are passed as plain
                          // object pointers, so the display list keeps its ownership of them.
                          Dynamic function = byname::arg(a, 1);
                          U::applyToAllChildren(requiredObject<display::DisplayObjectContainer>(a, 0, "container"),
                                                [&function](display::DisplayObject& child) {
                                                    Dynamic arg[] = {Dynamic(static_cast<rt::Object*>(&child))};
                                                    function(arg);
                                                });
                          return Dynamic();
                      })
        .staticMethod("loadBitmapData",
                      [](Args a) {
                          // The returned value shares ownership of the surface, which lives for as
                          // long as the caller holds it. An unreadable image raises a TextError
                          // that passes straight through to the caller.
                          std::shared_ptr<display::BitmapData> data = U::loadBitmapData(byname::text(a, 0));
                          return data ? Dynamic::owned(data) : Dynamic();
                      })
        .staticMethod("saveImage",
                      [](Args a) {
                          U::saveImage(requiredObject<display::BitmapData>(a, 0, "BitmapData"), byname::text(a, 1));
                          return Dynamic();
                      })
        .staticMethod("demouse",
                      [](Args a) {
                          U::demouse(requiredObject<display::DisplayObjectContainer>(a, 0, "container"));
                          return Dynamic();
                      })
        .staticMethod("getConfigText", &U::getConfigText)
        .staticMethod("loadText", &U::loadText)
        .staticMethod("get_volume", [](Args) { return Dynamic(U::get_volume()); })
        .staticMethod("set_volume", [](Args a) { return Dynamic(U::set_volume(number(a, 0))); })
        .staticMethod("get_pan", [](Args) { return Dynamic(U::get_pan()); })
        .staticMethod("set_pan", [](Args a) { return Dynamic(U::set_pan(number(a, 0))); })
        .staticMethod("saveMap",
                      [](Args a) {
                          // If the first argument is no map, no entries are copied, but the store
                          // is still flushed and the callback still hears the outcome.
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

// Registers two classes made up of static functions, so neither gets a factory. SoundUtility goes
// in under its bare name, without the package prefix used for the other classes, and has to be
// looked up that way.
void registerStaticHelpers()
{
    rt::ClassBuilder<Mathematics>("com.kestrum.utils.Mathematics")
        .staticMethod("round", [](Args a) { return Dynamic(Mathematics::round(number(a, 0))); })
        .staticMethod("clamp",
                      [](Args a) {
                          // The three arguments are read as integers; fclamp is the counterpart
                          // for fractional values.
                          return Dynamic(
                              Mathematics::clamp(byname::integer(a, 0), byname::integer(a, 1), byname::integer(a, 2)));
                      })
        .staticMethod("fclamp",
                      [](Args a) { return Dynamic(Mathematics::fclamp(number(a, 0), number(a, 1), number(a, 2))); });

    // The first argument of each is optional: left out or null, the operation's default applies.
    rt::ClassBuilder<SoundUtility>("SoundUtility")
        .staticFunction("setLoopAllChannels",
                        [](Args a) {
                            SoundUtility::setLoopAllChannels(byname::optionalFlag(a, 0));
                            return Dynamic();
                        })
        .staticFunction("setLooponChannelWithID",
                        [](Args a) {
                            // The optional setting comes first and the channel second, so to use
                            // the default on channel 3 a caller passes null and then 3. The pan
                            // and pitch functions for a single channel have the same order.
                            SoundUtility::setLooponChannelWithID(byname::optionalFlag(a, 0), byname::integer(a, 1));
                            return Dynamic();
                        })
        .staticFunction("setPanonAllChannels",
                        [](Args a) {
                            SoundUtility::setPanonAllChannels(byname::optionalNumber(a, 0));
                            return Dynamic();
                        })
        .staticFunction("setPanonChannelWithID",
                        [](Args a) {
                            SoundUtility::setPanonChannelWithID(byname::optionalNumber(a, 0), byname::integer(a, 1));
                            return Dynamic();
                        })
        .staticFunction("setPitchonAllChannels",
                        [](Args a) {
                            SoundUtility::setPitchonAllChannels(byname::optionalNumber(a, 0));
                            return Dynamic();
                        })
        .staticFunction("setPitchonChannelWithID", [](Args a) {
            SoundUtility::setPitchonChannelWithID(byname::optionalNumber(a, 0), byname::integer(a, 1));
            return Dynamic();
        });
}

} // namespace

// The entry point, and the one function here visible to other sources, as the rest sit in an
// unnamed namespace. Call it during start-up, before code looks these classes up by name.
void registerUtilsClasses()
{
    registerUtils();
    registerStaticHelpers();
    registerLazyMap();
    // BuildDefines gets a default factory here and no members, so through this registration it can
    // be created by name but offers nothing to read or call.
    rt::ClassBuilder<BuildDefines>("com.kestrum.utils.BuildDefines").defaultFactory();
    registerColors();
    registerColorMatrix();
    registerPolyDecomp();
}

} // namespace kestrum
