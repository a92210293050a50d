// The image, sound, maths, input and web families by name give what the direct calls give (the walk of the whole
// operation table is in ScriptOperationTableTest.cpp).
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"


using kestrum::Script;
using kestrum::rt::Dynamic;

namespace tovrin::test {

namespace {

Dynamic call(const std::string& name, std::vector<Dynamic> args = {})
{
    return kestrum::rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", name, args);
}

} // namespace

TEST_F(MediaFixture, CallsByNameGiveWhatTheDirectCallsGive)
{
    start();
    Dynamic image = call("newImage", {3, 2});
    auto* made = image.as<kestrum::display::BitmapData>();
    ASSERT_TRUE(made) << "images are values that keep their surface alive";
    EXPECT_EQ(made->width(), 3);
    call("fillImage", {image, 0x112233});
    EXPECT_EQ(call("imageGetPixel", {image, 1, 1}).toInt(), 0x112233);
    EXPECT_EQ(call("imageToText", {image}).toString(),
              Script::imageToText(kestrum::rt::fromDynamic<Script::Image>(image)));
    Dynamic copy = call("getSubImage", {image, 0, 0, 2, 2});
    EXPECT_EQ(copy.as<kestrum::display::BitmapData>()->getPixel32(1, 1), 0xFF112233u);
    Dynamic resized = call("resizeImage", {image});
    EXPECT_EQ(resized.as<kestrum::display::BitmapData>()->width(), 3) << "left-out scales are 1";
    call("drawImageOnImage", {copy, image, 0, 0, "normal"});
    Dynamic filter = call("createTintFilter", {0xFF0000});
    ASSERT_TRUE(filter.as<kestrum::display::BitmapFilter>());
    call("filterImage", {image, filter});
    const int tinted = call("imageGetPixel", {image, 0, 0}).toInt();
    EXPECT_EQ(tinted & 0x00FFFF, 0) << "tinted fully red";
    EXPECT_GT(tinted >> 16, 0);

    EXPECT_EQ(call("getSoundByName", {"hit"}).asObject(), call("getSound", {21}).asObject());
    EXPECT_EQ(call("charFromCharCode", {65}).toString(), "A");
    EXPECT_EQ(call("toBase64", {"abc"}).toString(), "YWJj");
    EXPECT_EQ(call("fromBase64", {"YWJj"}).toString(), "abc");
    EXPECT_TRUE(call("strCompare", {"a", "b", -1}).toBool());
    EXPECT_TRUE(call("sameAs", {1, 1.0}).toBool());
    EXPECT_EQ(call("convertToPseudoUnicode", {"Caf\xC3\xA9"}).toString(), "Caf~x00E9");
    EXPECT_DOUBLE_EQ(call("getMouseX").toFloat(), Script::getMouseX());
    EXPECT_EQ(call("isKeyDown", {"nothing"}).toBool(), false);
}

} // namespace tovrin::test
