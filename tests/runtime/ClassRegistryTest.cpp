/*
 * Checks that classes described through ClassBuilder can be created, read, written and called by
 * name through ClassRegistry. Small classes at the top stand for the cases: inheritance, statics,
 * shared ownership and text parameters. RegistryTest registers them once, before the first of its
 * tests, in the one registry that ClassRegistry::instance() returns, so what a test changes in a
 * static stays changed until it is put back. Values travel as Dynamic and are converted to the
 * type of the member or parameter they reach.
 */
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
    // Adds hits to the arguments, so the result shows that a call by name ran on the intended
    // object.
    int add(int a, int b) { return a + b + hits; }
};

// Stands outside the Base family, for the cases where an object of the wrong class must not be
// accepted.
class Unrelated : public Object {};

// Lives in shared ownership and can hand out its owner, as images and filters do.
class Shared : public Object, public std::enable_shared_from_this<Shared> {
public:
    int size = 0;
    // Leaves its argument alone and returns a new object one larger. Null gives -1, which cannot
    // be confused with an object of size 0, for which the result is 1.
    static std::shared_ptr<Shared> grown(const std::shared_ptr<Shared>& s)
    {
        auto bigger = std::make_shared<Shared>();
        bigger->size = s ? s->size + 1 : -1;
        return bigger;
    }
};

class WithStatics : public Object {
public:
    static inline int counter = 0;
    static inline double scale = 1;
    static constexpr int FRONT = 0; // a constant: deliberately not registered
    // Depends on counter, so a call by name also shows that an earlier write by name reached the
    // real variable.
    static int twice(int v) { return 2 * v + counter; }
};

// Takes its texts as views and references, as the input operations do.
class Texts : public Object {
public:
    std::string last;
    // The bar between the texts keeps the result readable when one or both are empty.
    static std::string joined(std::string_view a, const std::string& b) { return std::string(a) + "|" + b; }
    // Copies the characters, so last stays valid once the text behind the view is gone.
    void keep(std::string_view text) { last = text; }
};

void registerTestClasses()
{
    // count gets a getter and no setter, which is what makes it read-only, while hits is bound to
    // the variable itself and can be written.
    ClassBuilder<Base>("test.Base").field("hits", &Base::hits).property("count", &Base::count);
    // The order of the field calls matters, because fieldNames() reports the names in the order
    // they were registered.
    ClassBuilder<Derived>("test.pkg.Derived")
        .extends<Base>()
        .defaultFactory()
        .field("_speed", &Derived::_speed)
        .field("label", &Derived::label)
        .field("other", &Derived::other)
        .method("add", &Derived::add);
    ClassBuilder<Unrelated>("test.Unrelated").defaultFactory();
    ClassBuilder<WithStatics>("test.WithStatics")
        .staticField("counter", &WithStatics::counter)
        .staticField("scale", &WithStatics::scale)
        .staticMethod("twice", &WithStatics::twice)
        .staticProperty("readOnly", [] { return Dynamic("fixed"); });
    ClassBuilder<Shared>("test.Shared").staticMethod("grown", &Shared::grown);
    ClassBuilder<Texts>("test.Texts").staticMethod("joined", &Texts::joined).method("keep", &Texts::keep);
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
    // The text form drops the package, so test.pkg.Derived prints as Derived.
    EXPECT_EQ(object->toString(), "Derived");
    EXPECT_EQ(registry.create("test.Missing"), nullptr);
    EXPECT_TRUE(object->classInfo()->isA(registry.find("test.Base")));
    // The property count is listed among the fields, but the method add is not.
    EXPECT_EQ(object->classInfo()->fieldNames(),
              (std::vector<std::string>{"_speed", "label", "other", "hits", "count"}))
        << "own fields first, then the base's";
}

TEST_F(RegistryTest, FieldsConvertOnWriteAndFailOnUnknownNames)
{
    auto& registry = ClassRegistry::instance();
    Derived d;
    registry.setField(d, "_speed", Dynamic(3));
    EXPECT_DOUBLE_EQ(d._speed, 3.0);
    // The fraction is cut off, not rounded: 2.9 becomes 2. Null, written next, becomes 0.
    registry.setField(d, "hits", Dynamic(2.9));
    EXPECT_EQ(d.hits, 2);
    registry.setField(d, "hits", Dynamic());
    EXPECT_EQ(d.hits, 0);
    // The type read back is that of the member: _speed was written as the integer 3 and still
    // comes out as a float.
    EXPECT_TRUE(registry.getField(d, "_speed").isFloat());
    EXPECT_TRUE(registry.getField(d, "count").isInt());

    Unrelated u;
    Derived target;
    registry.setField(d, "other", Dynamic(&u));
    EXPECT_EQ(d.other, nullptr) << "an object of the wrong class is stored as null";
    registry.setField(d, "other", Dynamic(&target));
    EXPECT_EQ(d.other, &target);

    // Caught by hand because the message is compared too, not just the type of the exception.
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
    // 2 + 3 + hits of 1 gives 6. With one argument the second counts as 0, so 2 + 0 + 1 gives 3.
    EXPECT_EQ(registry.call(d, "add", args).toInt(), 6);
    EXPECT_EQ(registry.call(d, "add", std::span(args, 1)).toInt(), 3) << "missing arguments read as null";

    // Two bindings of the same method to the same object are equal though made separately; the
    // same method on another object is a different value.
    Dynamic a(registry.bind(d, "add"));
    Dynamic b(registry.bind(d, "add"));
    Derived e;
    Dynamic c(registry.bind(e, "add"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RegistryTest, HandlesResolveToNullAfterDestruction)
{
    // Both are declared outside the block so that they outlive the object. Neither owns it, and
    // after its destruction they must read as null instead of keeping a stale address.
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

TEST_F(RegistryTest, StaticsReadWriteAndCallByName)
{
    auto& registry = ClassRegistry::instance();
    const char* cls = "test.WithStatics";
    // Variables, functions and properties share one list, in the order of registration.
    EXPECT_EQ(registry.find(cls)->staticNames(), (std::vector<std::string>{"counter", "scale", "twice", "readOnly"}));
    registry.setStatic(cls, "counter", Dynamic(3.7));
    EXPECT_EQ(WithStatics::counter, 3) << "converted to the variable's type";
    EXPECT_EQ(registry.getStatic(cls, "counter").toInt(), 3);
    registry.setStatic(cls, "scale", Dynamic());
    EXPECT_DOUBLE_EQ(WithStatics::scale, 0.0) << "null reads 0";

    Dynamic fn = registry.getStatic(cls, "twice");
    ASSERT_TRUE(fn.isFunction());
    EXPECT_EQ(fn, registry.getStatic(cls, "twice")) << "one function value per static function";
    Dynamic five[] = {Dynamic(5)};
    // With counter at 3 this is 2 * 5 + 3 = 13; without an argument it is 2 * 0 + 3 = 3.
    EXPECT_EQ(fn(five).toInt(), WithStatics::twice(5)) << "the same result as the direct call";
    EXPECT_EQ(registry.callStatic(cls, "twice").toInt(), 3) << "a missing argument reads 0";

    // Reading an unknown static or class yields null, whereas writing one that is not registered
    // throws, as checked below.
    EXPECT_TRUE(registry.getStatic(cls, "FRONT").isNull()) << "constants are not reachable";
    EXPECT_TRUE(registry.getStatic("test.Missing", "counter").isNull());
    EXPECT_EQ(registry.getStatic(cls, "readOnly").toString(), "fixed");
    EXPECT_THROW(registry.setStatic(cls, "readOnly", Dynamic(1)), TextError);
    EXPECT_THROW(registry.setStatic(cls, "twice", Dynamic(1)), TextError) << "functions cannot be written";
    EXPECT_THROW(registry.setStatic(cls, "FRONT", Dynamic(1)), TextError);
    // Statics outlive the test, so their first values are put back for whatever runs next in the
    // same process.
    WithStatics::counter = 0;
    WithStatics::scale = 1;
}

TEST_F(RegistryTest, TextParametersTakeTextsOfTheirOwnForTheCall)
{
    auto& registry = ClassRegistry::instance();
    // The number 7 goes to a string parameter and arrives as the text 7.
    Dynamic args[] = {Dynamic("left"), Dynamic(7)};
    EXPECT_EQ(registry.callStatic("test.Texts", "joined", args).toString(), "left|7");
    EXPECT_EQ(registry.callStatic("test.Texts", "joined").toString(), "|") << "missing texts read empty";
    Texts texts;
    // A text long enough to live outside the string object, so a view of a text freed too early would read
    // freed memory.
    Dynamic longText[] = {Dynamic(std::string(64, 'x'))};
    registry.call(texts, "keep", longText);
    EXPECT_EQ(texts.last, std::string(64, 'x'));
}

TEST_F(RegistryTest, MemberReadsYieldNullForUnknownNames)
{
    auto& registry = ClassRegistry::instance();
    Derived d;
    d.hits = 4;
    EXPECT_EQ(registry.readMember(d, "hits").toInt(), 4) << "a base field";
    // A method read as a member comes back as a function value, not as the result of a call.
    EXPECT_TRUE(registry.readMember(d, "add").isFunction());
    EXPECT_TRUE(registry.readMember(d, "nothing").isNull());
    Unrelated u;
    EXPECT_TRUE(registry.readMember(u, "hits").isNull());
}

TEST_F(RegistryTest, SharedObjectsTravelAsValuesThatKeepThemAlive)
{
    auto& registry = ClassRegistry::instance();
    auto start = std::make_shared<Shared>();
    start->size = 4;
    Dynamic result = registry.callStatic("test.Shared", "grown", std::vector<Dynamic>{toDynamic(start)});
    // The shared pointer converted here is a temporary that dies with this statement, so from then
    // on the Dynamic alone keeps the new object alive.
    std::weak_ptr<Shared> watch = fromDynamic<std::shared_ptr<Shared>>(result);
    ASSERT_FALSE(watch.expired()) << "the value holds the new object";
    EXPECT_EQ(watch.lock()->size, 5);
    result = Dynamic();
    EXPECT_TRUE(watch.expired()) << "and lets it go with the value";

    Shared onStack; // not shared by anyone: no owner to hand out
    // An object on the stack has no shared owner to join, so the conversion gives null and must
    // not invent a second owner.
    EXPECT_EQ(fromDynamic<std::shared_ptr<Shared>>(Dynamic(&onStack)), nullptr);
    Unrelated other;
    EXPECT_EQ(fromDynamic<std::shared_ptr<Shared>>(Dynamic(&other)), nullptr);
    EXPECT_EQ(registry.callStatic("test.Shared", "grown").as<Shared>()->size, -1) << "a missing argument is null";
    EXPECT_TRUE(toDynamic(std::shared_ptr<Shared>()).isNull());
}

TEST_F(RegistryTest, ANameRegisteredAgainReplacesTheFirstInItsPlace)
{
    class Twice : public Object {
    public:
        int a = 1, b = 2;
    };
    // Registers a first as a field and then as a property. The later getter wins, so 1 reads as
    // 10, but the name keeps its place before b. The method registered twice answers 2 for the
    // same reason.
    ClassBuilder<Twice>("test.Twice")
        .field("a", &Twice::a)
        .field("b", &Twice::b)
        .property("a", [](Twice& t) { return Dynamic(t.a * 10); })
        .method("twice", [](Twice&, Args) { return Dynamic(1); })
        .method("twice", [](Twice&, Args) { return Dynamic(2); });
    auto& registry = ClassRegistry::instance();
    const ClassInfo* info = registry.find("test.Twice");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fieldNames(), (std::vector<std::string>{"a", "b"}));
    Twice t;
    EXPECT_EQ(registry.getField(t, "a").toInt(), 10);
    EXPECT_EQ(registry.getField(t, "twice")(std::vector<Dynamic>{}).toInt(), 2);
}
