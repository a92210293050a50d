#include "platform/runtime/ClassRegistry.h"

#include <gtest/gtest.h>

using namespace kestrum::rt;

namespace {

class Base : public Object {
public:
    int hits = 0;
    int count() const { return hits; }
};

class Derived : public Base {
public:
    double _speed = 1.5;
    std::string label;
    Derived* other = nullptr;
    int add(int a, int b) { return a + b + hits; }
};

class Unrelated : public Object {};

void registerTestClasses()
{
    ClassBuilder<Base>("test.Base").field("hits", &Base::hits).property("count", &Base::count);
    ClassBuilder<Derived>("test.pkg.Derived")
        .extends<Base>()
        .defaultFactory()
        .field("_speed", &Derived::_speed)
        .field("label", &Derived::label)
        .field("other", &Derived::other)
        .method("add", &Derived::add);
    ClassBuilder<Unrelated>("test.Unrelated").defaultFactory();
}

struct RegistryTest : ::testing::Test {
    static void SetUpTestSuite() { registerTestClasses(); }
};

} // namespace

TEST_F(RegistryTest, CreatesByDottedNameAndNamesShortly)
{
    auto& registry = ClassRegistry::instance();
    auto object = registry.create("test.pkg.Derived");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->toString(), "Derived");
    EXPECT_EQ(registry.create("test.Missing"), nullptr);
    EXPECT_TRUE(object->classInfo()->isA(registry.find("test.Base")));
    EXPECT_EQ(object->classInfo()->fieldNames(),
              (std::vector<std::string>{"hits", "count", "_speed", "label", "other"}));
}

TEST_F(RegistryTest, FieldsConvertOnWriteAndFailOnUnknownNames)
{
    auto& registry = ClassRegistry::instance();
    Derived d;
    registry.setField(d, "_speed", Dynamic(3));
    EXPECT_DOUBLE_EQ(d._speed, 3.0);
    registry.setField(d, "hits", Dynamic(2.9));
    EXPECT_EQ(d.hits, 2);
    registry.setField(d, "hits", Dynamic());
    EXPECT_EQ(d.hits, 0);
    EXPECT_TRUE(registry.getField(d, "_speed").isFloat());
    EXPECT_TRUE(registry.getField(d, "count").isInt());

    Unrelated u;
    Derived target;
    registry.setField(d, "other", Dynamic(&u));
    EXPECT_EQ(d.other, nullptr) << "an object of the wrong class is stored as null";
    registry.setField(d, "other", Dynamic(&target));
    EXPECT_EQ(d.other, &target);

    try {
        registry.setField(d, "nope", Dynamic(1));
        FAIL();
    } catch (const TextError& e) {
        EXPECT_STREQ(e.text(), "Invalid field:nope");
    }
    EXPECT_THROW(registry.setField(d, "count", Dynamic(1)), TextError) << "read-only property";
}

TEST_F(RegistryTest, MethodsCallAndBindWithIdentity)
{
    auto& registry = ClassRegistry::instance();
    Derived d;
    d.hits = 1;
    Dynamic args[] = {Dynamic(2), Dynamic(3)};
    EXPECT_EQ(registry.call(d, "add", args).toInt(), 6);
    EXPECT_EQ(registry.call(d, "add", std::span(args, 1)).toInt(), 3) << "missing arguments read as null";

    Dynamic a(registry.bind(d, "add"));
    Dynamic b(registry.bind(d, "add"));
    Derived e;
    Dynamic c(registry.bind(e, "add"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RegistryTest, HandlesResolveToNullAfterDestruction)
{
    Dynamic ref;
    ObjectHandle handle;
    {
        Derived d;
        ref = Dynamic(&d);
        handle = d.handle();
        EXPECT_EQ(ref.as<Derived>(), &d);
    }
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(ref.toString(), "null");
}
