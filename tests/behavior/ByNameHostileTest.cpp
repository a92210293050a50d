// Every operation, setter and static reachable by name, called with hostile arguments on a live engine and scene:
// none, too few, too many, null, values of the wrong type, NaN, infinities, huge and negative numbers, empty and
// long texts, a killed actor and objects of the wrong class. Each call either works or throws the runtime's text
// error; the frames stepped after each class must run on.
// The whole walk takes minutes and still stops in the static variables (a hostile write to an engine-wide
// setting), so it runs by hand: --gtest_also_run_disabled_tests, best in the sanitized build, with
// TOVRIN_PROBE_VERBOSE=1 to name each member as it goes and TOVRIN_PROBE_CLASS=<prefix> to walk fewer classes.
#include "behavior/ScriptWorldFixture.h"
#include "behavior/TestScripts.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/store/SharedObject.h"
#include "support/LogCapture.h"
#include "support/gl/HeadlessGl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace kestrum;
using rt::Dynamic;

namespace {

struct ByNameHostile : tovrin::test::ScriptWorld {};

// Operations that end the process, rebuild the program through its own main, or reach outside the machine.
const std::set<std::string> kSkipped = {
    "ApplicationMain.main",
    "ApplicationMain.create",
    "ApplicationMain.reloadGame",
    "com.kestrum.app.Universal.reloadGame",
    "com.kestrum.behavior.Script.exitGame",
    "com.kestrum.behavior.Script.openURLInBrowser",
    "com.kestrum.behavior.Script.simpleTweet",
    "com.kestrum.behavior.Script.visitURL",
    "com.kestrum.behavior.Script.postToURL",
    "com.kestrum.behavior.Script.loadImageFromURL",
};

bool skipped(const std::string& cls, const std::string& name)
{
    return kSkipped.count(cls + "." + name) > 0;
}

bool verbose()
{
    return std::getenv("TOVRIN_PROBE_VERBOSE") != nullptr;
}

void note(const std::string& what)
{
    if (verbose()) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::fflush(stderr);
    }
}

// The classes to walk: all, or those whose names start with TOVRIN_PROBE_CLASS.
bool wanted(const std::string& cls)
{
    const char* only = std::getenv("TOVRIN_PROBE_CLASS");
    return !only || cls.rfind(only, 0) == 0;
}

struct Hostile {
    std::vector<Dynamic> values;
    std::vector<std::vector<Dynamic>> argSets;
};

Hostile hostileValues(const Dynamic& killed, const Dynamic& live, const Dynamic& stranger)
{
    Hostile h;
    const double inf = std::numeric_limits<double>::infinity();
    Dynamic nested = Dynamic::list({Dynamic(), Dynamic(-1), Dynamic("x")});
    Dynamic record = Dynamic::map();
    record.asMap()->set("x", Dynamic(std::nan("")));
    record.asMap()->set("id", Dynamic(-1));
    h.values = {Dynamic(),
                Dynamic(true),
                Dynamic(0),
                Dynamic(-1),
                Dynamic(std::numeric_limits<int32_t>::min()),
                Dynamic(std::numeric_limits<int32_t>::max()),
                Dynamic(1e300),
                Dynamic(-1e300),
                Dynamic(std::nan("")),
                Dynamic(inf),
                Dynamic(-inf),
                Dynamic(0.5),
                Dynamic(""),
                Dynamic(std::string(70000, 'w')),
                Dynamic("12"),
                Dynamic::list(),
                nested,
                Dynamic::map(),
                record,
                Dynamic(rt::Function::make([](rt::Args) { return Dynamic(); })),
                Dynamic(rt::Function::make([](rt::Args) -> Dynamic { throw rt::TextError("thrown by a listener"); })),
                killed,
                live,
                stranger};
    h.argSets.push_back({});
    for (const Dynamic& v : h.values) {
        for (size_t n : {1, 2, 3, 5, 8}) {
            h.argSets.emplace_back(n, v);
        }
        h.argSets.push_back({Dynamic(0), v});
        h.argSets.push_back({Dynamic(1), Dynamic(1), v, v});
        h.argSets.push_back({live, v, v});
        h.argSets.push_back({Dynamic("a"), v});
    }
    return h;
}

// Objects reachable from `start` through fields and static variables, each class's first few, held by handle.
class Reachable {
public:
    void add(const Dynamic& value, int depth)
    {
        if (depth > 3) {
            return;
        }
        if (value.isList()) {
            size_t n = 0;
            for (const Dynamic& item : *value.asList()) {
                if (++n > 8) {
                    break;
                }
                add(item, depth + 1);
            }
            return;
        }
        if (value.isMap()) {
            size_t n = 0;
            for (const auto& entry : *value.asMap()) {
                if (++n > 8) {
                    break;
                }
                add(entry.second, depth + 1);
            }
            return;
        }
        rt::Object* object = value.asObject();
        if (!object || !object->classInfo() || seen_.count(object)) {
            return;
        }
        const std::string& cls = object->classInfo()->name();
        if (perClass_[cls]++ >= 2) {
            return;
        }
        seen_.insert(object);
        objects_.push_back(Dynamic(object));
        auto& r = rt::ClassRegistry::instance();
        for (const std::string& field : object->classInfo()->fieldNames()) {
            Dynamic read;
            try {
                read = r.getField(*object, field);
            } catch (const rt::TextError&) {
                continue;
            }
            if (!value.asObject()) {
                return;
            }
            add(read, depth + 1);
        }
    }

    const std::vector<Dynamic>& objects() const { return objects_; }

private:
    std::set<const rt::Object*> seen_;
    std::map<std::string, int> perClass_;
    std::vector<Dynamic> objects_;
};

struct Tally {
    size_t calls = 0;
    size_t errors = 0;
    std::vector<std::string> faults;
};

template <class F> void attempt(Tally& tally, const std::string& what, F&& body)
{
    ++tally.calls;
    try {
        body();
    } catch (const rt::TextError&) {
        ++tally.errors;
    } catch (const std::exception& e) {
        tally.faults.push_back(what + ": " + typeid(e).name() + " " + e.what());
    } catch (...) {
        tally.faults.push_back(what + ": unknown exception");
    }
}

} // namespace

TEST_F(ByNameHostile, DISABLED_EveryMemberSurvivesHostileArguments)
{
    // The program always draws with a GL context current, so the shader operations get one too.
    ASSERT_TRUE(tovrin::test::headlessGl().isOpen());
    tovrin::test::registerTestScripts();
    auto& r = rt::ClassRegistry::instance();
    const std::filesystem::path before = std::filesystem::current_path();
    // Whatever a call writes by a relative name lands in the game folder, and saves go there too.
    std::filesystem::current_path(root->dir);
    store::SharedObject::setDirectory(root->dir / "saves");
    start();

    Actor* live = Script::createActor(crate(), 40, 40, kFrontLayer);
    Actor* doomed = Script::createActor(crate(), 80, 40, kFrontLayer);
    ASSERT_TRUE(live && doomed);
    Dynamic liveRef(static_cast<rt::Object*>(live));
    Dynamic killed(static_cast<rt::Object*>(doomed));
    engine->recycleActor(doomed);
    step();
    std::shared_ptr<rt::Object> stranger = r.createShared("com.kestrum.graphics.Scale", std::vector<Dynamic>{Dynamic(3)});
    Hostile hostile = hostileValues(killed, liveRef, Dynamic::owned(stranger));

    tovrin::test::LogCapture log;
    Tally tally;
    std::vector<std::shared_ptr<rt::Object>> made;
    Reachable reachable;
    reachable.add(Dynamic(static_cast<rt::Object*>(engine.get())), 0);
    reachable.add(liveRef, 0);
    reachable.add(killed, 0);
    for (const std::string& cls : r.classNames()) {
        const rt::ClassInfo* info = r.find(cls);
        for (const std::string& name : info->staticNames()) {
            if (!info->findStatic(name)->isFunction()) {
                reachable.add(r.getStatic(cls, name), 0);
            }
        }
    }

    // Made by name with hostile constructor arguments; one made with none is walked with the rest.
    for (const std::string& cls : r.classNames()) {
        if (!wanted(cls) || !r.find(cls)->canCreate()) {
            continue;
        }
        note("create " + cls);
        for (const auto& args : hostile.argSets) {
            attempt(tally, "new " + cls, [&] {
                std::shared_ptr<rt::Object> object = r.createShared(cls, args);
                if (object && made.size() < 400 && &args == &hostile.argSets.front()) {
                    made.push_back(object);
                }
            });
        }
        step();
    }

    std::vector<Dynamic> targets = reachable.objects();
    for (const auto& object : made) {
        targets.push_back(Dynamic(object.get()));
    }

    // Every member of every object, in class order, then every static.
    for (const Dynamic& target : targets) {
        rt::Object* object = target.asObject();
        if (!object || !wanted(object->classInfo()->name())) {
            continue;
        }
        const rt::ClassInfo* info = object->classInfo();
        const std::string cls = info->name();
        for (const std::string& name : info->methodNames()) {
            if (skipped(cls, name)) {
                continue;
            }
            note(cls + "." + name + "()");
            for (const auto& args : hostile.argSets) {
                if (!target.asObject()) {
                    break;
                }
                attempt(tally, cls + "." + name, [&] { r.call(*target.asObject(), name, args); });
            }
            step();
        }
        for (const std::string& name : info->fieldNames()) {
            note(cls + "." + name + " =");
            for (const Dynamic& v : hostile.values) {
                if (!target.asObject()) {
                    break;
                }
                attempt(tally, cls + "." + name + " =", [&] {
                    rt::Object& self = *target.asObject();
                    const rt::FieldInfo* field = self.classInfo()->findField(name);
                    if (field && field->set) {
                        r.setField(self, name, v);
                    }
                    r.getField(self, name);
                });
            }
            step();
        }
        frame();
    }
    for (const std::string& cls : r.classNames()) {
        if (!wanted(cls)) {
            continue;
        }
        const rt::ClassInfo* info = r.find(cls);
        for (const std::string& name : info->staticNames()) {
            if (skipped(cls, name)) {
                continue;
            }
            const rt::StaticInfo* s = info->findStatic(name);
            if (s->isFunction()) {
                note(cls + "::" + name + "()");
                for (const auto& args : hostile.argSets) {
                    attempt(tally, cls + "::" + name, [&] { r.callStatic(cls, name, args); });
                }
            } else if (s->set) {
                note(cls + "::" + name + " =");
                Dynamic kept = r.getStatic(cls, name);
                for (const Dynamic& v : hostile.values) {
                    attempt(tally, cls + "::" + name + " =", [&] {
                        r.setStatic(cls, name, v);
                        r.getStatic(cls, name);
                        step();
                    });
                }
                attempt(tally, cls + "::" + name + " restored", [&] { r.setStatic(cls, name, kept); });
            }
            step();
        }
        frame();
    }
    frame();
    frame();

    std::string faults;
    for (const std::string& f : tally.faults) {
        faults += f + "\n";
    }
    EXPECT_TRUE(tally.faults.empty()) << faults;
    note(std::to_string(tally.calls) + " calls, " + std::to_string(tally.errors) + " errors");
    std::filesystem::current_path(before);
}

TEST(ByNameHostileArguments, ObjectsMadeByNameRefuseWhatTheyCannotHold)
{
    tovrin::test::registerTestScripts();
    auto& r = rt::ClassRegistry::instance();
    const Dynamic most(std::numeric_limits<int32_t>::max());
    auto tiles = [&](Dynamic cols, Dynamic rows) {
        return r.createShared("com.kestrum.models.scene.TileLayer",
                              std::vector<Dynamic>{Dynamic(0), Dynamic(0), Dynamic(), cols, rows});
    };
    EXPECT_THROW(tiles(most, most), rt::TextError);
    EXPECT_THROW(tiles(Dynamic(1e300), Dynamic(5000)), rt::TextError);
    std::shared_ptr<rt::Object> thin = tiles(most, Dynamic(0));
    ASSERT_TRUE(thin) << "no rows hold no cells, however wide";
    EXPECT_EQ(r.call(*thin, "getTileAt", std::vector<Dynamic>{Dynamic(0), Dynamic(0)}).asObject(), nullptr);
    // The cell counts are the shape the cells were laid out for.
    std::shared_ptr<rt::Object> small = tiles(Dynamic(2), Dynamic(2));
    EXPECT_THROW(r.setField(*small, "numRows", Dynamic(100000)), rt::TextError);
    EXPECT_EQ(r.getField(*small, "numRows").toInt(), 2);
    EXPECT_EQ(r.call(*small, "getTileAt", std::vector<Dynamic>{Dynamic(1), Dynamic(1)}).asObject(), nullptr);
    for (int edge : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        r.call(*small, "updateAutotilesNear", std::vector<Dynamic>{Dynamic(edge), Dynamic(edge)});
    }

    // A drawing context made by name has nothing to draw on until the engine hands it a surface.
    std::shared_ptr<rt::Object> g = r.createShared("com.kestrum.graphics.G");
    ASSERT_TRUE(g);
    for (const char* op : {"startGraphics", "endGraphics", "drawLine", "fillRect", "drawCircle", "fillPixel",
                           "drawString"}) {
        EXPECT_THROW(r.call(*g, op, std::vector<Dynamic>{Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4)}),
                     rt::TextError)
            << op;
    }
    EXPECT_EQ(r.getField(*g, "x").toFloat(), 0) << "a refused drawing moves nothing";

    // A lazy map made without a map to fill.
    std::shared_ptr<rt::Object> lazy = r.createShared("com.kestrum.utils.LazyMap");
    ASSERT_TRUE(lazy);
    for (const char* op : {"get", "set", "exists", "remove", "keys"}) {
        EXPECT_THROW(r.call(*lazy, op, std::vector<Dynamic>{Dynamic("k"), Dynamic(1)}), rt::TextError) << op;
    }
}
