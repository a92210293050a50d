/*
 * Pins down the numeric edge cases of Mathematics, the caching rules of LazyMap and its dynamic
 * form, and the agreement between the define table and the configuration. The lazy map tests pass
 * in a backing store and a loader that counts or reenters, so they can tell a cached value from a
 * reloaded one and see what remains after a failure. The reflected test goes through the class
 * registry by name and shows that the backing map is shared with the caller. The define tests
 * first establish unique names, which the comparison with the keyed configuration depends on.
 */
#include "kestrum/utils/Mathematics.h"
#include "kestrum/models/Config.h"
#include "kestrum/utils/BuildDefines.h"
#include "kestrum/utils/DynamicLazyMap.h"
#include "kestrum/utils/LazyMap.h"
#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace kestrum;
using rt::Dynamic;

TEST(MathematicsTest, RoundsHalfAwayFromZeroAndSaturates)
{
    struct Case {
        double value;
        int32_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Halves move away from zero, so -2.5 gives -3 and not -2. NaN becomes 0, and values beyond
    // the int32 range stop at its ends. The last two rows sit at the edge: 2147483646.6 rounds up
    // to exactly INT32_MAX, and -2147483648.4 rounds back to exactly INT32_MIN.
    const Case cases[] = {{2.5, 3},
                          {-2.5, -3},
                          {-0.4, 0},
                          {0.49, 0},
                          {1.5, 2},
                          {0.0, 0},
                          {std::nan(""), 0},
                          {1e300, INT32_MAX},
                          {inf, INT32_MAX},
                          {-inf, INT32_MIN},
                          {2147483646.6, INT32_MAX},
                          {-2147483648.4, INT32_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathematics::round(c.value), c.expected) << c.value;
    }
}

TEST(MathematicsTest, ClampTestsTheLowerBoundFirst)
{
    // The bounds are reversed here. Since 5 is below the lower bound 10, that bound is returned
    // before the upper bound 0 is looked at; testing the upper bound first would give 0.
    EXPECT_EQ(Mathematics::clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathematics::clamp(20, 0, 10), 10);
    EXPECT_EQ(Mathematics::clamp(-5, 0, 10), 0);
    EXPECT_EQ(Mathematics::clamp(INT32_MIN, 0, 10), 0);
    EXPECT_DOUBLE_EQ(Mathematics::fclamp(5, 10, 0), 10);
    EXPECT_DOUBLE_EQ(Mathematics::fclamp(0.5, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(Mathematics::fclamp(2, 0, 1), 1);
    // Comparisons with NaN are false, so neither bound applies and the NaN comes back unchanged.
    EXPECT_TRUE(std::isnan(Mathematics::fclamp(std::nan(""), 0, 1)));
}

TEST(LazyMapTest, LoadsOnceAndRetriesNullResults)
{
    int calls = 0;
    auto store = std::make_shared<std::map<int, std::shared_ptr<std::string>>>();
    LazyMap<int, std::shared_ptr<std::string>> map(store, [&](const int& key) -> std::shared_ptr<std::string> {
        ++calls;
        // Negative keys stand for a load that yields nothing, and other keys give a fresh string
        // each time, so pointer equality below proves caching.
        return key < 0 ? nullptr : std::make_shared<std::string>("v" + std::to_string(key));
    });

    EXPECT_FALSE(map.exists(7)) << "a key never fetched";
    auto first = map.get(7);
    auto second = map.get(7);
    EXPECT_EQ(*first, "v7");
    EXPECT_EQ(first, second) << "the same object, loaded once";
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(map.exists(7));

    EXPECT_EQ(map.get(-1), nullptr);
    EXPECT_EQ(map.get(-1), nullptr);
    // One call was for key 7 and two were for key -1, which makes 3.
    EXPECT_EQ(calls, 3) << "a null result is loaded again on every get";

    map.set(3, std::make_shared<std::string>("direct"));
    EXPECT_EQ(*map.get(3), "direct");
    EXPECT_EQ(calls, 3);
    // The keys come out in the order of the std::map behind them. Key -1 is listed because its
    // null result was stored, even though get does not treat it as loaded.
    EXPECT_EQ(map.keys(), (std::vector<int>{-1, 3, 7}));
    auto values = map.iterator();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], nullptr) << "a null loaded value stays in the map";
    EXPECT_EQ(*values[1], "direct");
    EXPECT_TRUE(map.remove(3));
    EXPECT_FALSE(map.remove(3));
}

TEST(LazyMapTest, LoaderErrorsPassOnAndStoreNothing)
{
    auto store = std::make_shared<std::map<int, int*>>();
    // Both maps in this test share one store, so anything the failing loader left behind would be
    // visible to the second.
    LazyMap<int, int*> failing(store, [](const int&) -> int* { throw rt::TextError("broken"); });
    EXPECT_THROW(failing.get(1), rt::TextError);
    EXPECT_FALSE(failing.exists(1));

    LazyMap<int, int*> noLoader(store, nullptr);
    try {
        noLoader.get(1);
        FAIL();
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "Null Function Pointer");
    }
}

TEST(LazyMapTest, ALoaderMayReplaceOrDropItselfWhileItRuns)
{
    auto lazy = std::make_shared<DynamicLazyMap>(std::make_shared<rt::DynamicStringMap>());
    DynamicLazyMap* map = lazy.get();
    // At 64 characters the text is longer than the short strings libraries usually keep inside the
    // object, so the captured copy lives on the heap. The loader reads it after replacing itself,
    // which works only while the map keeps the running loader alive.
    const std::string prefix(64, 'p'); // held by the running loader
    map->setInitializer(rt::Function::make([map, prefix](rt::Args a) {
        map->setInitializer(rt::Function::make([](rt::Args) { return Dynamic("second"); }));
        return Dynamic(prefix + a[0].toString());
    }));
    EXPECT_EQ(map->get("k").toString(), prefix + "k");
    EXPECT_EQ(map->get("other").toString(), "second");

    map->setInitializer(rt::Function::make([map](rt::Args) {
        // A null initializer removes the loader, yet the call in progress still finishes and its
        // result 1 is returned.
        map->setInitializer(Dynamic());
        return Dynamic(1);
    }));
    EXPECT_EQ(map->get("last").toInt(), 1);
    EXPECT_THROW(map->get("none"), rt::TextError) << "no loader left";
}

TEST(LazyMapTest, ALoaderThatAsksForItsOwnKeyIsRefusedAndOthersStillLoad)
{
    auto store = std::make_shared<std::map<int, std::shared_ptr<int>>>();
    LazyMap<int, std::shared_ptr<int>>* self = nullptr;
    // The loader reaches the map through the pointer self, which is set after construction; the
    // loader must not run before that.
    LazyMap<int, std::shared_ptr<int>> map(store, [&](const int& key) -> std::shared_ptr<int> {
        if (key == 0) {
            return std::make_shared<int>(0);
        }
        if (key == 5) {
            self->set(5, std::make_shared<int>(50)); // stored first, so asking again finds it
            return self->get(5);
        }
        // Each key is made from the one below it; 3 asks for itself.
        return std::make_shared<int>(key == 3 ? *self->get(3) : *self->get(key - 1) + 1);
    });
    self = &map;
    // Loading 2 asks for 1, which asks for 0, so the values build up as 0, 1, 2.
    EXPECT_EQ(*map.get(2), 2) << "a loader may ask for other keys";
    try {
        // Loading 4 asks for 3, and 3 asks for itself. The error raised there passes through both
        // loads, so neither key is stored.
        map.get(4);
        FAIL() << "no error";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.text(), "LazyMap - the loader asked for the value it is loading");
    }
    EXPECT_FALSE(map.exists(3));
    EXPECT_FALSE(map.exists(4));
    EXPECT_EQ(*map.get(5), 50);
    EXPECT_EQ(*map.get(1), 1);
}

TEST(LazyMapTest, ReflectedFormCallsADynamicLoaderByName)
{
    auto& registry = rt::ClassRegistry::instance();
    int calls = 0;
    auto loader = rt::Function::make([&](rt::Args a) {
        ++calls;
        return Dynamic("loaded:" + a[0].toString());
    });
    auto backing = std::make_shared<rt::DynamicStringMap>();
    Dynamic ctor[] = {Dynamic(backing), Dynamic(loader)};
    auto object = registry.create("com.kestrum.utils.LazyMap", ctor);
    ASSERT_NE(object, nullptr);

    Dynamic key[] = {Dynamic("a")};
    EXPECT_EQ(registry.call(*object, "get", key).toString(), "loaded:a");
    EXPECT_EQ(registry.call(*object, "get", key).toString(), "loaded:a");
    EXPECT_EQ(calls, 1);
    // The entry is read from the caller's own map, not through the object.
    EXPECT_EQ(backing->find("a")->toString(), "loaded:a") << "the map is shared, not copied";
    EXPECT_EQ(registry.getField(*object, "initializer"), Dynamic(loader));
    EXPECT_EQ(registry.getField(*object, "map"), Dynamic(backing));

    ASSERT_NE(registry.create("com.kestrum.utils.BuildDefines"), nullptr);
}

TEST(BuildDefinesTest, TableHoldsThePlatformDefinesAndNotHtml5)
{
    const auto& table = BuildDefines::table();
    EXPECT_EQ(table.size(), 47u);
    // Scans the table in order and returns a pointer to the value inside it, or null when no entry
    // has the name.
    auto find = [&](const std::string& name) -> const std::string* {
        for (const auto& [k, v] : table) {
            if (k == name) {
                return &v;
            }
        }
        return nullptr;
    };
    ASSERT_NE(find("windows"), nullptr);
    EXPECT_EQ(*find("windows"), "1");
    EXPECT_EQ(*find("desktop"), "1");
    EXPECT_EQ(*find("kit"), "8.0.0");
    EXPECT_EQ(*find("containers-printf"), "1.0.0-beta");
    EXPECT_EQ(find("html5"), nullptr);
    std::set<std::string> names;
    for (const auto& entry : table) {
        // The insert reports false for a name already in the set, which is how a duplicate shows
        // up.
        EXPECT_TRUE(names.insert(entry.first).second) << "duplicate define " << entry.first;
    }
}

TEST(BuildDefinesTest, ConfigurationMatchesTheSameDefines)
{
    const auto& configDefines = Config::defines();
    // Equal sizes together with a match for each table entry rule out extra names in the
    // configuration, given that the table's names are unique.
    EXPECT_EQ(configDefines.size(), BuildDefines::table().size());
    for (const auto& [name, value] : BuildDefines::table()) {
        const rt::Dynamic* found = configDefines.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->toString(), value) << name;
    }
}
