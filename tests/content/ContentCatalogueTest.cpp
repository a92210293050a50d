// The generated content against what the game's code addresses: every file the engine opens at start-up,
// every actor type, animation, layer, font, sound, behaviour class, game attribute and control by its name.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/ZrbFont.h"
#include "kestrum/io/zrb/ZrbMusic.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/io/zrb/actortype/ZrbSprite.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/scene/layers/ZrbInteractiveLayer.h"
#include "kestrum/io/zrb/snippet/ZrbSnippetDef.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbReader.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kestrum;

namespace {

// The generated content and the zrbdump tool are both looked up below this folder, so the build
// must have filled it before these tests run.
fs::path binDir()
{
    return tovrin::test::buildDir() / "bin";
}

// Width and height from a PNG's header; {0, 0} when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& path)
{
    // The first 24 bytes are enough: an 8-byte signature, the length and name of the IHDR chunk at
    // 8 and 12, then the width at 16 and the height at 20. A missing file or one shorter than 24
    // bytes leaves the stream failed, which takes the same {0, 0} way out as a wrong signature.
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    // PNG stores numbers with the highest byte first, so they are put together by hand whatever
    // the machine's own order: the bytes 0, 0, 1, 64 give 1 * 256 + 64 = 320.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

// The order of the members matters, because the catalogue fills this type from a plain braced list
// of ID, width and height.
struct Animation {
    int id, width, height;
};

// Everything the compiled resources say, read back through the engine's reader.
struct Catalogue {
    std::map<int, std::string> actorTypes;                 // id -> name
    std::map<int, int> spriteOfType;                       // actor type id -> sprite id
    std::map<int, std::map<std::string, Animation>> anims; // sprite id -> animation name -> animation
    // Only the IDs are kept, since the files of fonts and sounds are named by ID alone.
    std::set<int> fonts, sounds;
    std::map<std::string, std::string> behaviorsByClass; // class name -> behaviour name
    std::map<std::string, int> layerOrders;              // layer name -> order
    std::set<std::string> gameAttributes;

    // Reads four of the data files one after the other, each with its own reader, and copies what
    // the tests need into plain maps and sets. Nothing in the maps refers back to a reader, so the
    // readers may go when the constructor ends.
    Catalogue()
    {
        const fs::path data = binDir() / "assets" / "data";
        ZrbReader resources(Typedefs::get(), false, true);
        resources.readFile((data / "resources.zrb").string());
        rt::Dynamic root = resources.getRoot();
        auto& list = *root.as<ZrbDynamicList>();
        for (int i = 0, n = list.length(); i < n; ++i) {
            // The list takes no index and hands out its next element on each call, so there must
            // be exactly one call per turn. The result is kept in a variable and then tried
            // against each type; a resource that is none of the four kinds is passed over.
            rt::Dynamic r = list.readObject();
            if (auto* t = r.as<ZrbActorType>()) {
                actorTypes[t->getId()] = std::string(t->getName());
                spriteOfType[t->getId()] = t->getSprite();
            } else if (auto* s = r.as<ZrbSprite>()) {
                auto& animations = s->getAnimations();
                for (int a = 0, m = animations.length(); a < m; ++a) {
                    ZrbAnimation& anim = animations.getNextObject();
                    // Animations are filed by name within their sprite, so of two with the same
                    // name the later one would stay. A sprite without animations gets no entry
                    // here at all.
                    anims[s->getId()][std::string(anim.getName())] = {anim.getId(), anim.getWidth(), anim.getHeight()};
                }
            } else if (auto* f = r.as<ZrbFont>()) {
                fonts.insert(f->getId());
            } else if (auto* m = r.as<ZrbMusic>()) {
                sounds.insert(m->getId());
            }
        }
        ZrbReader behaviors(Typedefs::get(), false, true);
        behaviors.readFile((data / "behaviors.zrb").string());
        rt::Dynamic defs = behaviors.getRoot();
        auto& defList = *defs.as<ZrbList>();
        for (int i = 0, n = defList.length(); i < n; ++i) {
            // The cast is not checked at run time: it relies on the list in behaviors.zrb holding
            // nothing but behaviour definitions.
            auto& def = static_cast<ZrbSnippetDef&>(defList.getNextObject());
            // The class name is the key because the tests start from the class and ask for the
            // behaviour's name.
            behaviorsByClass[std::string(def.getClassname())] = std::string(def.getName());
        }
        ZrbReader scene(Typedefs::get(), false, true);
        scene.readFile((data / "scene-0.zrb").string());
        rt::Dynamic sceneRoot = scene.getRoot();
        auto& layers = sceneRoot.as<ZrbScene>()->getLayers();
        for (int i = 0, n = layers.length(); i < n; ++i) {
            rt::Dynamic l = layers.readObject();
            // Backgrounds and other layers that are not interactive fail this cast, so the map of
            // orders holds interactive layers only.
            if (auto* layer = l.as<ZrbInteractiveLayer>())
                layerOrders[std::string(layer->getName())] = layer->getOrder();
        }
        ZrbReader game(Typedefs::get(), false, true);
        game.readFile((data / "game.zrb").string());
        rt::Dynamic gameRoot = game.getRoot();
        auto& attrs = gameRoot.as<ZrbGame>()->getGameAttributes();
        for (int i = 0, n = attrs.length(); i < n; ++i)
            gameAttributes.insert(std::string(attrs.getNextObject().getKey()));
    }

    // An unknown actor type throws here, while a sprite without animations yields an empty map.
    // That lookup may insert the empty map, which is why the method is not const; references
    // handed out earlier stay valid, as std::map does not move its entries.
    const std::map<std::string, Animation>& animationsOf(int actorType) { return anims[spriteOfType.at(actorType)]; }
};

// Built on the first call and then shared by the tests of this process, so the files are read
// once. It is handed out as changeable because the tests index its maps with [], and that adds a
// zero or empty entry for a missing key. Check with count() before trusting a value read with [].
Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

// Builds each combination of six movements, two facings and the given suffixes. Three suffixes
// give 6 * 2 * 3 = 36 names, beginning with "swingR", "swingR-scarf", "swingR-hat" when the
// suffixes are "", "-scarf" and "-hat". An empty suffix stands for the plain animation, and an
// empty list of suffixes would give no names.
std::vector<std::string> characterAnimations(const std::vector<std::string>& suffixes)
{
    std::vector<std::string> out;
    for (const char* base : {"swing", "run", "still", "jump", "fall", "air"})
        for (const char* facing : {"R", "L"})
            for (const auto& suffix : suffixes)
                out.push_back(std::string(base) + facing + suffix);
    return out;
}

// These must match the animation names of actor type 57 letter for letter, spaces included.
const std::vector<std::string> kItems = {"slugger",     "trusty stick", "slam hammer",  "bouncy ball",
                                         "heavy ball",  "money ball",   "multiball",    "crimson scarf",
                                         "speed shoes", "metal scarf",  "christmas cap"};

} // namespace

// Plain files are only checked for being there. The .zrb files are read in full, and the type
// table hash in their header must equal the one built into this program, so that files written
// with another set of types are noticed.
TEST(ContentFiles, EveryStartUpFileIsBuiltAndReadsBackWhole)
{
    const fs::path bin = binDir();
    for (const char* file :
         {"config/game-config.json", "config/preloadPaths.txt", "manifest/default.json", "assets/data/sky.png",
          "assets/data/scene-0.scn", "assets/graphics/default-font.fnt", "assets/graphics/default-font.png"})
        EXPECT_TRUE(fs::is_regular_file(bin / file)) << file;
    for (const char* file : {"game.zrb", "scenes.zrb", "resources.zrb", "behaviors.zrb", "scene-0.zrb"}) {
        ZrbReader reader(Typedefs::get(), false, true);
        EXPECT_NO_THROW(reader.readFile((bin / "assets" / "data" / file).string())) << file;
        EXPECT_EQ(reader.header().getTypeTableHash(), Typedefs::HASH) << file;
    }
}

TEST(ContentFiles, ZrbdumpPrintsEveryGameDataFile)
{
    const fs::path bin = binDir();
    for (const char* file : {"game.zrb", "scenes.zrb", "resources.zrb", "behaviors.zrb", "scene-0.zrb"}) {
        // The printed text is thrown away: the test asks only that the tool gets through each file
        // and ends with status 0.
        const std::string command =
            (bin / "zrbdump").string() + " " + (bin / "assets" / "data" / file).string() + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }
}

// Walks the tile file by hand. It starts with one 4-byte length per layer of depth, and the blocks
// follow in the same order. A block is a 4-byte layer ID, 4 more bytes and then runs of 8 bytes,
// each ending in a 2-byte count of cells.
TEST(ContentFiles, TheTileFileHasOneWholeBlockPerRawLayer)
{
    const fs::path data = binDir() / "assets" / "data";
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readFile((data / "scene-0.zrb").string());
    rt::Dynamic root = reader.getRoot();
    const ZrbScene& scene = *root.as<ZrbScene>();
    // The number of cells each block must cover: a scene of 320 x 160 pixels with tiles of 16 x 16
    // would have 20 * 10 = 200.
    const int cells = (scene.getWidth() / scene.getTileWidth()) * (scene.getHeight() / scene.getTileHeight());
    std::ifstream in(data / "scene-0.scn", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto be32 = [&](size_t o) {
        return int32_t(bytes[o] << 24 | bytes[o + 1] << 16 | bytes[o + 2] << 8 | bytes[o + 3]);
    };
    auto be16 = [&](size_t o) { return int16_t(bytes[o] << 8 | bytes[o + 1]); };
    // With a depth of 0 the loop over the blocks would check nothing, so this stops the test
    // first.
    ASSERT_GT(scene.getDepth(), 0);
    // The first block begins right after the table of lengths; with a depth of 3 that is byte 12.
    size_t at = 4 * scene.getDepth();
    std::set<int> interactive;
    rt::Dynamic layersRoot = reader.getRoot();
    auto& layers = layersRoot.as<ZrbScene>()->getLayers();
    for (int i = 0, n = layers.length(); i < n; ++i) {
        rt::Dynamic l = layers.readObject();
        if (auto* layer = l.as<ZrbInteractiveLayer>())
            interactive.insert(layer->getId());
    }
    for (int b = 0; b < scene.getDepth(); ++b) {
        const int32_t length = be32(4 * b);
        // The length counts the 8 bytes before the runs as well, so a smaller one cannot be right.
        // The test stops here because the length also decides where the runs end and where the
        // next block starts.
        ASSERT_GE(length, 8);
        EXPECT_EQ((length - 8) % 8, 0);
        EXPECT_TRUE(interactive.count(be32(at))) << "block " << b << " names no interactive layer";
        int covered = 0;
        // A block of length 24 has runs at 8 and 16 from its start. If their counts are 150 and
        // 50, they cover the 200 cells of a 20 x 10 grid with neither a gap nor a surplus.
        for (size_t run = at + 8; run < at + length; run += 8)
            covered += be16(run + 6);
        EXPECT_EQ(covered, cells) << "block " << b;
        at += length;
    }
    // The blocks must end exactly at the end of the file, with no bytes left over.
    EXPECT_EQ(at, bytes.size());
}

// Compares in both directions: each listed path must be a file of the listed size, and each file
// found below assets must be listed.
TEST(ContentFiles, TheManifestListsExactlyTheFilesUnderAssets)
{
    const fs::path bin = binDir();
    std::ifstream in(bin / "manifest" / "default.json");
    const auto manifest = nlohmann::json::parse(in);
    EXPECT_EQ(manifest["name"], "default");
    std::set<std::string> listed;
    for (const auto& a : manifest["assets"]) {
        const std::string path = a["path"];
        listed.insert(path);
        EXPECT_TRUE(fs::is_regular_file(bin / path)) << path;
        // file_size throws when the file is missing, so the check before it is the one that
        // reports the path.
        EXPECT_EQ(a["size"].get<uintmax_t>(), fs::file_size(bin / path)) << path;
    }
    for (const auto& entry : fs::recursive_directory_iterator(bin / "assets")) {
        if (entry.is_regular_file()) {
            // Manifest paths are relative to the bin folder and use forward slashes, so the path
            // found on disk is brought into that form before it is looked up.
            EXPECT_TRUE(listed.count(fs::relative(entry.path(), bin).generic_string())) << entry.path();
        }
    }
}

TEST(ContentCatalogue, ActorTypesCarryTheAnimationsTheGameSets)
{
    // Only types whose animations are looked for by name stand here. The other types in the list
    // below need just one animation of any name, and extra animations are allowed everywhere.
    const std::map<int, std::vector<std::string>> expected = {
        {2, characterAnimations({"", "-scarf", "-hat"})},
        {4, characterAnimations({"", "-hammer", "-stick"})},
        {6, {"R", "L"}},
        {24, {"snow", "grass"}},
        {82, {"snow", "grass"}},
        {26, {"100", "30", "10"}},
        {30, {"100", "30", "10"}},
        {57, kItems},
        {59,
         {"buy", "off", "equip", "equipped", "on", "buy-down", "off-down", "equip-down", "equipped-down", "on-down"}},
        {63, {"L", "R"}},
        {70, {"bats", "balls", "other"}},
        {76, {"on", "off"}},
        {84, {"on", "off"}},
        {86, {"on", "off"}},
    };
    Catalogue& c = catalogue();
    for (int type :
         {0, 2, 4, 6, 9, 11, 14, 19, 24, 26, 28, 30, 32, 36, 57, 59, 61, 63, 65, 68, 70, 72, 76, 82, 84, 86}) {
        // Stops the test for an unknown type, because animationsOf() would throw for it.
        ASSERT_TRUE(c.actorTypes.count(type)) << "actor type " << type;
        EXPECT_EQ(c.spriteOfType[type], type + 1) << "actor type " << type << ": the sprite is the next ID";
        EXPECT_FALSE(c.animationsOf(type).empty()) << "actor type " << type;
    }
    EXPECT_EQ(c.actorTypes[0], "aBall");
    for (const auto& [type, names] : expected)
        for (const auto& name : names)
            EXPECT_TRUE(c.animationsOf(type).count(name)) << "actor type " << type << " lacks \"" << name << "\"";
    // The bat's frame is set from the player's every step: the two must match animation by animation.
    for (const auto& base : characterAnimations({""})) {
        // at() throws if either side lacks the animation, which the loop above will by then have
        // reported by name.
        const auto& player = c.animationsOf(2).at(base);
        EXPECT_EQ(player.width, c.animationsOf(4).at(base).width) << base;
    }
}

TEST(ContentCatalogue, EveryAnimationHasItsSheetAtItsSize)
{
    const fs::path graphics = binDir() / "assets" / "graphics" / "1x";
    // The sheet's file name is made of the sprite ID and the animation ID: animation 0 of sprite
    // 27 would be sprite-27-0.png. The animation's name appears only in the message. A missing
    // sheet reads as {0, 0} and so shows up as a wrong size.
    for (const auto& [sprite, animations] : catalogue().anims)
        for (const auto& [name, anim] : animations) {
            const fs::path file =
                graphics / ("sprite-" + std::to_string(sprite) + "-" + std::to_string(anim.id) + ".png");
            EXPECT_EQ(pngSize(file), std::make_pair(anim.width, anim.height)) << file << " (\"" << name << "\")";
        }
}

TEST(ContentCatalogue, LayersAreThereInTheirDrawingOrder)
{
    Catalogue& c = catalogue();
    // Presence comes first, since the comparisons below use [] and a missing layer would read as
    // order 0, which is just what "pause" is expected to have.
    for (const char* layer : {"bat", "ball", "ballBelow", "player", "playerAbove", "playerBelow", "scarf", "landFlash",
                              "hitStreak", "shop", "shopTop", "shopMoney", "pause"})
        EXPECT_TRUE(c.layerOrders.count(layer)) << layer;
    // Order 0 is the front: the pause screen over the shop over play; the trail behind the ball.
    EXPECT_EQ(c.layerOrders["pause"], 0);
    EXPECT_LT(c.layerOrders["shopTop"], c.layerOrders["shop"]);
    EXPECT_LT(c.layerOrders["shopMoney"], c.layerOrders["shop"]);
    EXPECT_LT(c.layerOrders["ball"], c.layerOrders["ballBelow"]);
    EXPECT_LT(c.layerOrders["bat"], c.layerOrders["ball"]);
    EXPECT_LT(c.layerOrders["playerAbove"], c.layerOrders["bat"]);
    EXPECT_LT(c.layerOrders["bat"], c.layerOrders["playerBelow"]);
}

TEST(ContentCatalogue, FontsHaveTheirFilesAndTheHeightsTheirUsesNeed)
{
    Catalogue& c = catalogue();
    const fs::path graphics = binDir() / "assets" / "graphics" / "1x";
    for (int id : {13, 16, 17, 18, 38, 56, 67, 74, 75, 78, 79, 80}) {
        ASSERT_TRUE(c.fonts.count(id)) << "font " << id;
        const fs::path fnt = graphics / ("font-" + std::to_string(id) + ".fnt");
        std::ifstream in(fnt);
        // A missing file gives an empty text, so it fails the search for "<chars" instead of
        // needing a check of its own.
        const std::string xml((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(xml.find("<chars"), std::string::npos) << fnt;
        // The font file names characters by their decimal code, so '0' is sought as id="48". The
        // closing quote belongs to the search: without it '+', code 43, would also be found in
        // 430.
        for (char ch : std::string("0123456789$.,+-em")) // digits, money, distance, prices, "%.15g" extremes
            EXPECT_NE(xml.find("<char id=\"" + std::to_string(int(ch)) + "\""), std::string::npos)
                << fnt << " '" << ch << "'";
        EXPECT_NE(pngSize(graphics / ("font-" + std::to_string(id) + ".png")).first, 0) << "font " << id;
        if (id == 13 || id == 16 || id == 17 || id == 18) {
            // The hit streak's progress band runs from y 26 to the height - 7: the line must be taller than 33.
            const auto at = xml.find("lineHeight=\"");
            ASSERT_NE(at, std::string::npos);
            // The 12 skips the text lineHeight=" itself, and atoi stops at the closing quote. The
            // limit comes from the band: 26 at the top and 7 at the bottom make 33, which would
            // leave it no height.
            EXPECT_GT(std::atoi(xml.c_str() + at + 12), 33) << "font " << id;
        }
    }
}

TEST(ContentCatalogue, SoundsHaveTheirOggFiles)
{
    Catalogue& c = catalogue();
    for (int id : {23, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 81}) {
        ASSERT_TRUE(c.sounds.count(id)) << "sound " << id;
        std::ifstream in(binDir() / "assets" / "sfx" / ("sound-" + std::to_string(id) + ".ogg"), std::ios::binary);
        // Zeroed so that a missing or too short file compares unequal to the four letters each Ogg
        // file begins with.
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "OggS") << "sound " << id;
    }
}

TEST(ContentCatalogue, BehaviourClassesAndNamesTheGameAddresses)
{
    Catalogue& c = catalogue();
    // For these classes the behaviour's name is checked as well as the class; for those further
    // down it is enough that the class exists.
    const std::map<std::string, std::string> named = {
        {"scripts.Design_16_16_bBall", "bBall"},       {"scripts.Design_7_7_bPlayerMovement", "bPlayerMovement"},
        {"scripts.Design_19_19_sbGlobal", "sbGlobal"}, {"scripts.Design_21_21_bOutlineShader", "bOutlineShader"},
        {"scripts.Design_8_8_bEars", "bEars"},         {"scripts.Design_3_3_bScarf", "bScarf"},
    };
    for (const auto& [cls, name] : named)
        EXPECT_EQ(c.behaviorsByClass[cls], name) << cls;
    for (const char* cls :
         {"scripts.Design_2_2_sbShaders", "scripts.Design_32_32_sbShop", "scripts.Design_11_11_bAnimKill",
          "scripts.Design_12_12_bScaleActor", "scripts.Design_13_13_bPlayerShader",
          "scripts.Design_14_14_CannotExitScene", "scripts.Design_15_15_CannotExitScreen", "scripts.SceneEvents_0"})
        EXPECT_TRUE(c.behaviorsByClass.count(cls)) << cls;
    // The same actor types as in the animation test: each needs an event class whose name ends in
    // its ID, such as scripts.ActorEvents_26.
    for (int type : {0, 2, 4, 6, 9, 11, 14, 19, 24, 26, 28, 30, 32, 36, 57, 59, 61, 63, 65, 68, 70, 72, 76, 82, 84, 86})
        EXPECT_TRUE(c.behaviorsByClass.count("scripts.ActorEvents_" + std::to_string(type))) << type;
}

TEST(ContentCatalogue, GameAttributesAndControls)
{
    Catalogue& c = catalogue();
    for (const char* name :
         {"hitStreak", "recordHitStreak", "totalHits", "hitDelay", "freeze", "collectedAmount", "money", "distance",
          "recordDistance", "boughtItems", "equippedItems", "optionTrail", "xInput", "right"})
        EXPECT_TRUE(c.gameAttributes.count(name)) << name;
    std::ifstream in(binDir() / "config" / "game-config.json");
    const auto config = nlohmann::json::parse(in);
    EXPECT_EQ(config["initSceneID"], 0);
    EXPECT_EQ(config["physicsMode"], "NORMAL_PHYSICS");
    EXPECT_FALSE(config["scales"].empty());
    for (const char* control : {"left", "right", "up", "action1", "pause", "Shop", "fullscreen", "debug"}) {
        // The test has to stop here if the control is missing: config is const, and looking up an
        // absent key with [] in a const JSON object is undefined.
        ASSERT_TRUE(config["keys"].contains(control)) << control;
        EXPECT_FALSE(config["keys"][control].empty()) << control;
    }
}
