/*
 * Checks how resources are read by name, how fonts load and fall back to a shared default, and
 * which reader takes which type name. Most tests run on ModelTest, where Data hands out resources
 * by id and root takes files held in memory. A font comes from Data with its loading already
 * tried, so a test sets Engine::IMG_BASE and adds the files before it first asks for one.
 * Font::defaultFont is shared state: what an unloaded font shows depends on whether a default font
 * has loaded before it.
 */
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/ModelClasses.h"
#include "kestrum/models/scene/ImageBackground.h"
#include "model/ModelFixture.h"
#include "platform/display/PngCodec.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/LogCapture.h"
#include "support/TestSetup.h"
#include "support/gl/HeadlessGl.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdint>

using namespace kestrum;
using tovrin::test::LogCapture;
using tovrin::test::ModelTest;

namespace {

// The constant exists for the sake of its initialiser, which hands the hook over while the
// program's statics are set up. Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool registered = tovrin::test::addSetupHook([] { registerModelClasses(); });

// Describes two glyphs: 65 is `tallest` high and 66 is 3 high. The tests expect getHeight() to
// give the tallest glyph, so fnt(9, true) reads back as 9 and not as the lineHeight of 12. With
// lspace the info element gets the attribute that isBitmapFont is expected to look for.
std::string fnt(int tallest, bool lspace)
{
    return std::string(R"(<?xml version="1.0"?><font><info face="x")") + (lspace ? R"( lspace="1")" : "") +
           R"(/><common lineHeight="12"/><chars count="2"><char id="65" x="0" y="0" width="5" height=")" +
           std::to_string(tallest) +
           R"(" xadvance="6"/><char id="66" x="5" y="0" width="5" height="3"/></chars></font>)";
}

// The page has to hold both glyph boxes: they reach x = 10 and, with the tallest value used here,
// y = 9, so 16 by 16 is enough.
std::string png()
{
    std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
    auto bytes = display::PngCodec::encode(pixels.data(), 16, 16);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// The text is the id, a comma and the name. An empty name still leaves the comma, as in "-1,".
TEST(Resource, TheTextFormIsFixedAtConstruction)
{
    const struct {
        int id;
        std::string name;
        std::string sID;
    } cases[] = {{0, "Player", "0,Player"}, {-1, "", "-1,"}, {12, "Ball", "12,Ball"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Resource(c.id, c.name, 0).toString(), c.sID);
    }
    auto& registry = rt::ClassRegistry::instance();
    // The arguments go in constructor order, id, name and atlas, so the 2 is read back as atlasID.
    auto made = registry.create("com.kestrum.models.Resource", std::vector<rt::Dynamic>{7, "Gem", 2});
    ASSERT_TRUE(made);
    EXPECT_EQ(registry.getField(*made, "atlasID").toInt(), 2);
    registry.setField(*made, "name", "Other");
    EXPECT_EQ(made->toString(), "7,Gem"); // a new name leaves the text form alone
    // Setting an unknown field throws instead of adding it to the object.
    EXPECT_THROW(registry.setField(*made, "nope", 1), rt::TextError);
    // The base graphics operations do nothing, whatever the argument.
    registry.call(*made, "reloadGraphics", std::vector<rt::Dynamic>{3});
}

TEST_F(ModelTest, ResourcesAnswerByName)
{
    auto& registry = rt::ClassRegistry::instance();
    ResourcePtr sound = Data::get().resources.get(6);
    EXPECT_EQ(registry.getField(*sound, "ext").toString(), "ogg");
    EXPECT_EQ(registry.getField(*sound, "ID").toInt(), 6);
    EXPECT_DOUBLE_EQ(registry.getField(*sound, "panning").toFloat(), -100);
    ResourcePtr type = Data::get().resources.get(1);
    EXPECT_EQ(registry.getField(*type, "spriteID").toInt(), 2);
    // An actor type answers with its bare name, not with the "1,Ball" that a plain Resource would
    // give.
    EXPECT_EQ(registry.call(*type, "toString").toString(), "Ball");
    ResourcePtr sprite = Data::get().resources.get(2);
    EXPECT_EQ(registry.getField(*sprite, "width").toInt(), 32);
}

TEST_F(ModelTest, FontsLoadFromTheScaleFolderAndFallBackToTheDefault)
{
    Engine::IMG_BASE = "1x";
    // A scale other than 1 tells the two kinds of font apart: one read from the scale folder keeps
    // fontScale 1, the default font takes the engine's 2.
    Engine::SCALE = 2;
    root->addFile("assets/graphics/1x/font-30.fnt", fnt(9, true));
    root->addFile("assets/graphics/1x/font-30.png", png());
    root->addFile("assets/graphics/default-font.fnt", fnt(4, false));
    root->addFile("assets/graphics/default-font.png", png());

    auto hit = std::dynamic_pointer_cast<Font>(Data::get().resources.get(30));
    ASSERT_TRUE(hit->graphicsLoaded);
    EXPECT_EQ(hit->getHeight(), 9);
    EXPECT_DOUBLE_EQ(hit->fontScale, 1);
    EXPECT_TRUE(hit->isBitmapFont());
    // The fraction is dropped towards zero: 2.9 gives 2 and -1.5 gives -1, where rounding down
    // would give -2.
    hit->setLetterSpacing(2.9);
    EXPECT_EQ(hit->letterSpacing, 2);
    hit->setLetterSpacing(-1.5);
    EXPECT_EQ(hit->letterSpacing, -1);
    // A script may hand over any number: out of range it saturates, NaN gives no spacing.
    hit->setLetterSpacing(1e12);
    EXPECT_EQ(hit->letterSpacing, INT32_MAX);
    hit->setLetterSpacing(std::nan(""));
    EXPECT_EQ(hit->letterSpacing, 0);

    // Before the default font has loaded, an unloaded font has nothing to show.
    hit->unloadGraphics();
    EXPECT_EQ(hit->font, nullptr);
    EXPECT_EQ(hit->getHeight(), 0);
    EXPECT_EQ(hit->letterSpacing, 0);

    // With the last argument true the constructor loads the default files at once and puts its
    // bitmap font into Font::defaultFont. From here on an unloaded font has something to show.
    Font fallback(-1, 0, "", true);
    ASSERT_TRUE(fallback.graphicsLoaded);
    EXPECT_DOUBLE_EQ(fallback.fontScale, 2);
    EXPECT_TRUE(fallback.font->isDefault);
    EXPECT_EQ(Font::defaultFont, fallback.font);

    hit->loadGraphics();
    hit->setLetterSpacing(3);
    // A reload starts from the font's own settings again, so the spacing of 3 set just before is
    // lost.
    hit->reloadGraphics(5);
    EXPECT_EQ(hit->letterSpacing, 0);
    // The same call as earlier now ends differently: a default font has loaded since, so the font
    // points to it instead of null. Its fontScale is still 1, not the 2 of the default resource.
    hit->unloadGraphics();
    EXPECT_EQ(hit->font, Font::defaultFont);
    EXPECT_DOUBLE_EQ(hit->fontScale, 1);

    // A document passed in is judged in place of the font's own description, so the answer is
    // false here although the font itself gave true above.
    tinyxml2::XMLDocument plain;
    plain.Parse(fnt(3, false).c_str());
    EXPECT_FALSE(hit->isBitmapFont(&plain));
}

// With a GL context the page goes to the GPU as the font is read (with the scene): uploaded at its first text,
// it cost that frame a millisecond or more.
TEST_F(ModelTest, AFontsPageIsOnTheGpuOnceTheFontIsRead)
{
    // The context must exist before Data reads the font, since the upload under test is part of
    // that reading.
    tovrin::test::headlessGl();
    Engine::IMG_BASE = "1x";
    root->addFile("assets/graphics/1x/font-30.fnt", fnt(9, true));
    root->addFile("assets/graphics/1x/font-30.png", png());
    auto hit = std::dynamic_pointer_cast<Font>(Data::get().resources.get(30));
    ASSERT_TRUE(hit && hit->graphicsLoaded && hit->font && hit->font->getTileset());
    const auto& page = hit->font->getTileset()->bitmapData();
    ASSERT_TRUE(page);
    // No text has been drawn yet, so a current texture can come only from loading.
    EXPECT_TRUE(page->textureUpToDate());
    EXPECT_TRUE(page->readable()) << "the page keeps its pixels";
}

TEST_F(ModelTest, TheDrawingContextDrawsWithTheGamesDefaultFontResource)
{
    Engine::IMG_BASE = "1x";
    Engine::SCALE = 2;
    GameModel::get();
    {
        // Without the game's default font files the context draws in the built-in font.
        G g;
        // The cast tells the cases apart: the built-in font is not a Font resource. The failed
        // attempt also leaves Font::defaultFont null.
        EXPECT_EQ(dynamic_cast<Font*>(g.defaultFont.get()), nullptr);
        EXPECT_EQ(g.defaultFont->font, BitmapFont::fetch("default"));
        EXPECT_EQ(Font::defaultFont, nullptr);
    }
    root->addFile("assets/graphics/default-font.fnt", fnt(4, false));
    root->addFile("assets/graphics/default-font.png", png());
    // The choice is made when a context is constructed, so a new one is needed to pick up the
    // files just added.
    G g;
    auto* resource = dynamic_cast<Font*>(g.defaultFont.get());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->ID, -1);
    EXPECT_TRUE(resource->isDefault);
    EXPECT_TRUE(resource->graphicsLoaded);
    EXPECT_DOUBLE_EQ(resource->fontScale, 2);
    // The height is that of the glyph, 4, and is not multiplied by the fontScale of 2.
    EXPECT_EQ(resource->getHeight(), 4);
    EXPECT_EQ(g.font, g.defaultFont);
    // A font resource without its own files now shows the default font instead of nothing.
    auto score = std::dynamic_pointer_cast<Font>(Data::get().resources.get(7));
    // The flag speaks of the font's own files, so it stays false even though there is now a font
    // to draw with.
    EXPECT_FALSE(score->graphicsLoaded);
    EXPECT_EQ(score->font, resource->font);
}

TEST_F(ModelTest, AMissingFontIsTracedAndStaysUnloaded)
{
    Engine::IMG_BASE = "1x";
    // The capture has to be running before Data is asked for the font, because the message comes
    // during that load.
    LogCapture log;
    auto score = std::dynamic_pointer_cast<Font>(Data::get().resources.get(7));
    EXPECT_FALSE(score->graphicsLoaded);
    EXPECT_TRUE(log.contains("Font - Missing font description: assets/graphics/1x/font-7.fnt"));
    EXPECT_DOUBLE_EQ(score->fontScale, 1) << "it draws at the size of an unloaded font, not at none";
    root->addFile("assets/graphics/1x/font-7.fnt", fnt(5, false));
    // The description is now found but the image is not. A font needs both, so it stays unloaded,
    // and this time the message names the png.
    score->loadGraphics();
    EXPECT_FALSE(score->graphicsLoaded);
    EXPECT_TRUE(log.contains("Font - Missing font image: assets/graphics/1x/font-7.png"));
}

#include "kestrum/io/ActorTypeReader.h"
#include "kestrum/io/BackgroundReader.h"
#include "kestrum/io/FontReader.h"
#include "kestrum/io/SoundReader.h"
#include "kestrum/io/SpriteReader.h"
#include "kestrum/io/TilesetReader.h"

TEST(ResourceReaders, EachAcceptsExactlyItsOwnTypeName)
{
    // A reader's position in this list is the number the cases below refer to, so both must be
    // kept in the same order.
    const std::vector<std::unique_ptr<AbstractReader>> readers = [] {
        std::vector<std::unique_ptr<AbstractReader>> r;
        r.push_back(std::make_unique<BackgroundReader>());
        r.push_back(std::make_unique<SoundReader>());
        r.push_back(std::make_unique<TilesetReader>());
        r.push_back(std::make_unique<ActorTypeReader>());
        r.push_back(std::make_unique<SpriteReader>());
        r.push_back(std::make_unique<FontReader>());
        return r;
    }();
    // An expected -1 matches no index, so all six readers must refuse that name. "zrbfont" is
    // among them because the comparison minds upper and lower case.
    const std::pair<const char*, int> cases[] = {{"ZrbBackground", 0}, {"ZrbMusic", 1},        {"ZrbTileset", 2},
                                                 {"ZrbActorType", 3},  {"ZrbSprite", 4},       {"ZrbFont", 5},
                                                 {"zrbfont", -1},      {"ZrbCustomBlock", -1}, {"", -1}};
    for (const auto& [name, expected] : cases) {
        for (size_t i = 0; i < readers.size(); ++i) {
            EXPECT_EQ(readers[i]->accepts(name), static_cast<int>(i) == expected) << name << " " << i;
        }
    }
}
