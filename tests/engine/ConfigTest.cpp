/*
 * Loads JSON texts into the static Config and checks what comes of them: the converted values, the
 * messages logged or written to stderr, and the reload hooks called. The fixture empties Config's
 * data and hooks around each of its tests and lets the hooks note their names in a list, which
 * shows which ran and in what order. A load replaces the previous configuration, and one passed
 * false calls no hooks, though the next load still compares against it. The command line test at
 * the end is independent of all this and checks parsed flags and error texts.
 */
#include "kestrum/models/Config.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using kestrum::Config;
using kestrum::Scale;

namespace {

struct ConfigFixture : ::testing::Test {
    std::vector<std::string> reactions;

    void SetUp() override
    {
        // Config is static, so data left by an earlier test would count as the previous
        // configuration, and the first load here would be taken for a reload.
        Config::data = {};
        Config::hooks = {};
        Config::hooks.reloadGame = [this] { reactions.push_back("reloadGame"); };
        Config::hooks.reloadScreen = [this] { reactions.push_back("reloadScreen"); };
        Config::hooks.reloadControls = [this] { reactions.push_back("reloadControls"); };
        // The argument is whether tracing should be on, which is the reverse of the releaseMode
        // setting.
        Config::hooks.setupTracing = [this](bool on) { reactions.push_back(on ? "tracing on" : "tracing off"); };
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, which is destroyed after the test while Config
        // lives on; a later load would call into a dead object.
        Config::hooks = {};
        Config::data = {};
    }
};

} // namespace

TEST_F(ConfigFixture, ConditionalSectionsMergeOnlyForDefines)
{
    // The windows section applies here and the html5 one does not, so 640 gives way to 800 and the
    // 3 is never taken as the game scale.
    Config::loadFromString(R"({"stageWidth": 640, "config-windows": {"stageWidth": 800, "stageHeight": 600},
                               "config-html5": {"gameScale": 3}})");
    EXPECT_EQ(Config::stageWidth, 800) << "document order, later wins";
    EXPECT_EQ(Config::stageHeight, 600);
    EXPECT_EQ(Config::gameScale, 1) << "no usable game scale: 1";

    Config::loadFromString(R"({"config-html5": {"stageWidth": 640}})", false);
    // A load does not build on the last one: the only width sits in a section that is skipped, so
    // the result is 0 and not the 800 from before.
    EXPECT_EQ(Config::stageWidth, 0);

    Config::loadFromString(R"({"config-desktop": {"config-native": {"initSceneID": 3}}})", false);
    EXPECT_EQ(Config::initSceneID, 3) << "sections nest";
}

TEST_F(ConfigFixture, ValuesConvertByKind)
{
    // A number converts to a Bool, but a text does not, not even "true". A fraction is cut off,
    // not rounded: 12.9 becomes 12.
    Config::loadFromString(R"({"physicsMode": "SIMPLE_PHYSICS", "scaleMode": "STRETCH_TO_FIT", "antialias": 1,
                               "pixelsnap": "true", "stageWidth": 12.9, "gameScale": true,
                               "scales": ["2x", "bogus"], "keys": {"left": ["LEFT", "A"]}})");
    EXPECT_EQ(Config::physicsMode, 1);
    EXPECT_EQ(Config::scaleMode, 2);
    EXPECT_TRUE(Config::antialias);
    EXPECT_FALSE(Config::pixelsnap) << "text is not a Bool";
    EXPECT_EQ(Config::stageWidth, 12);
    EXPECT_EQ(Config::gameScale, 1.0);
    ASSERT_EQ(Config::scales.size(), 2u);
    EXPECT_EQ(Config::scales[0], &Scale::_2X);
    // An unknown scale name is not dropped: it keeps its place in the list as the 1x scale, so the
    // size stays 2.
    EXPECT_EQ(Config::scales[1], &Scale::_1X);
    ASSERT_TRUE(Config::keys->has("left"));
    EXPECT_EQ(Config::keys->find("left")->toString(), "[LEFT,A]");

    // The number 1 is what SIMPLE_PHYSICS converts to, yet given as a number it is not accepted
    // and the mode is 0. An empty list counts as having no scales, and without keys the pointer
    // still leads to a map, an empty one.
    Config::loadFromString(R"({"physicsMode": 1, "scales": []})", false);
    EXPECT_EQ(Config::physicsMode, 0) << "only the listed texts are recognised";
    EXPECT_FALSE(Config::hasScales);
    EXPECT_TRUE(Config::keys->empty());
}

TEST_F(ConfigFixture, MalformedTextFailsAndKeepsThePreviousConfiguration)
{
    Config::loadFromString(R"({"stageWidth": 640})");
    // Each text fails in its own way: cut short, empty, not an object at the top, a number beyond
    // the range of a double, and nesting so deep that a parser recursing without a limit could
    // exhaust the stack.
    EXPECT_THROW(Config::loadFromString("{\"stageWidth\": "), kestrum::rt::TextError);
    EXPECT_THROW(Config::loadFromString(""), kestrum::rt::TextError);
    EXPECT_THROW(Config::loadFromString("[1, 2]"), kestrum::rt::TextError);
    EXPECT_THROW(Config::loadFromString(R"({"stageWidth": 1e400})"), kestrum::rt::TextError);
    EXPECT_THROW(Config::loadFromString(std::string(100000, '[') + std::string(100000, ']')), kestrum::rt::TextError);
    // A load that throws leaves the values of the last good one, so a broken edit does not wipe a
    // running configuration.
    EXPECT_EQ(Config::stageWidth, 640);
}

TEST_F(ConfigFixture, AGameScaleThatIsNoPositiveNumberIsOneAndTraced)
{
    struct Case {
        const char* config;
        double scale;
        bool traced;
    } cases[] = {
        {R"({"gameScale": 2.5})", 2.5, false}, {R"({})", 1, true},
        {R"({"gameScale": 0})", 1, true},      {R"({"gameScale": -2})", 1, true},
        {R"({"gameScale": "2"})", 1, true},    {R"({"gameScale": null})", 1, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from the case before cannot satisfy this
        // one. An absent scale is traced just like a zero, a negative, a text or a null.
        tovrin::test::LogCapture log;
        Config::loadFromString(c.config, false);
        EXPECT_EQ(Config::gameScale, c.scale) << c.config;
        EXPECT_EQ(log.contains("is not a positive number; the game scale is 1"), c.traced) << c.config;
    }
}

// The limit holds for each side of the window after scaling. 1280 * 12 = 15360 fits, while 1280 *
// 13 = 16640 is over 16384 and the scale falls back to 1; the third case does the same with the
// height. A side of exactly 16384 is still allowed.
TEST_F(ConfigFixture, AGameScaleThatMakesAWindowBeyondAnyScreenIsOneAndTraced)
{
    struct Case {
        const char* config;
        double scale;
        bool traced;
    } cases[] = {
        {R"({"stageWidth": 1280, "stageHeight": 720, "gameScale": 12})", 12, false},
        {R"({"stageWidth": 1280, "stageHeight": 720, "gameScale": 13})", 1, true},
        {R"({"stageWidth": 720, "stageHeight": 1280, "gameScale": 13})", 1, true},
        {R"({"stageWidth": 1280, "stageHeight": 720, "gameScale": 1e9})", 1, true},
        {R"({"stageWidth": 16384, "stageHeight": 16384, "gameScale": 1})", 1, false},
    };
    for (const Case& c : cases) {
        tovrin::test::LogCapture log;
        Config::loadFromString(c.config, false);
        EXPECT_EQ(Config::gameScale, c.scale) << c.config;
        EXPECT_EQ(log.contains("makes a window larger than 16384 pixels; the game scale is 1"), c.traced) << c.config;
    }
}

TEST_F(ConfigFixture, MembersOfTheWrongKindAreTracedAndConvertedAsBefore)
{
    tovrin::test::LogCapture log;
    Config::loadFromString(R"({"stageWidth": "640", "antialias": "yes", "keys": [1], "scales": "2x",
                               "physicsMode": 1, "stageHeight": 360, "pixelsnap": true})",
                           false);
    // A text is not read as a number even when it holds one: "640" gives 0.
    EXPECT_EQ(Config::stageWidth, 0);
    EXPECT_FALSE(Config::antialias);
    EXPECT_TRUE(Config::keys->empty());
    EXPECT_FALSE(Config::hasScales);
    for (const char* line :
         {"Config - stageWidth should be a number, not \"640\"",
          "Config - antialias should be true or false, not \"yes\"",
          "config/game-config.json, keys: must map each control to a list of key names; no control has a key",
          "Config - scales should be a list, not \"2x\"",
          "config/game-config.json, physicsMode: \"physicsMode\" must be a text; the game uses normal physics"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    // The valid entries of the same text must not be named at all, or the messages would hide the
    // ones that matter.
    EXPECT_FALSE(log.contains("stageHeight"));
    EXPECT_FALSE(log.contains("pixelsnap"));
}

TEST_F(ConfigFixture, ValuesTheGameWouldMisreadAreToldWithTheFileAndTheEntryEvenWithTracesOff)
{
    // The switch is shared by the whole process, so its state is kept here and put back after the
    // load for the tests that follow.
    const bool tracing = kestrum::rt::Trace::enabled();
    kestrum::rt::Trace::setEnabled(false); // as in a release configuration
    ::testing::internal::CaptureStderr();
    Config::loadFromString(R"({"keys": {"left": ["NO_SUCH_KEY", "A"], "up": [32], "right": "RIGHT", "down": ["DOWN"]},
                               "physicsMode": "FAST", "initSceneID": "2", "releasemode": true, "_why": "a note",
                               "config-desktop": {"scaleMode": "SCALE_TO_FIT_LETTERBOXX"}})",
                           false);
    // This ends the capture as well as returning the text; the second capture below could not
    // begin while this one was open.
    const std::string err = ::testing::internal::GetCapturedStderr();
    kestrum::rt::Trace::setEnabled(tracing);
    for (const char* line :
         {"config/game-config.json, keys \"left\": \"NO_SUCH_KEY\" is no key name (such as \"LEFT\", \"A\", "
          "\"SPACE\" or \"F1\"); no key is bound for it",
          "config/game-config.json, keys \"up\": 32 is no key name",
          "config/game-config.json, keys \"right\": must be a list of key names; the control has no key",
          "config/game-config.json, physicsMode: \"FAST\" is not NORMAL_PHYSICS, SIMPLE_PHYSICS or MINIMAL_PHYSICS; "
          "the game uses normal physics",
          "config/game-config.json, initSceneID: \"initSceneID\" must be a whole number; it is read as scene 0",
          "config/game-config.json, releasemode: the game has no setting of this name (it reads \"releaseMode\"); it "
          "is ignored",
          // A section that applies to this build is read, so it is checked too.
          "config/game-config.json, scaleMode: unknown scale mode \"SCALE_TO_FIT_LETTERBOXX\"; the game is not "
          "scaled"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    }
    EXPECT_EQ(err.find("\"down\""), std::string::npos) << "a control whose keys are all known is not named";
    EXPECT_EQ(err.find("_why"), std::string::npos) << "a note is no setting";
    // The values are converted as they always were.
    EXPECT_EQ(Config::physicsMode, 0);
    EXPECT_EQ(Config::initSceneID, 0);
    // The unknown name is reported but stays in the loaded list; the check does not alter the
    // data.
    EXPECT_EQ(Config::keys->find("left")->asList()->size(), 2u);

    ::testing::internal::CaptureStderr();
    Config::loadFromString(R"({"keys": {"left": ["LEFT", "A"]}, "physicsMode": "SIMPLE_PHYSICS", "initSceneID": 3,
                               "scaleMode": "SCALE_TO_FIT_LETTERBOX"})",
                           false);
    // Looks only for the file name that the configuration's messages begin with, so other output
    // on stderr does not fail the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("config/game-config.json"), std::string::npos)
        << "a sound configuration is told nothing";
}

// A fault of the key map is told once, by the configuration's check with the file and the entry: building the
// controls from the loaded configuration (at start and on a game reload) does not tell it again.
TEST_F(ConfigFixture, AFaultOfTheKeyMapIsToldOnce)
{
    using kestrum::Input;
    tovrin::test::LogCapture log;
    Config::loadFromString(R"({"keys": {"right": "RIGHT", "left": ["LEFT"]}})", false);
    // Turns the key names of the loaded configuration into the control map and passes over the
    // faulty entry a second time, which is where a repeated message would come from.
    Input::loadInputConfig();
    size_t told = 0;
    for (const std::string& line : log.lines()) {
        // Counts any line that names the control, whichever part of the program wrote it and in
        // whatever words.
        told += line.find("right") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(told, 1u);
    EXPECT_TRUE(log.contains("keys \"right\": must be a list of key names; the control has no key"));
    // A control with a faulty entry is left out of the map entirely instead of being given an
    // empty list.
    EXPECT_EQ(Input::getControlMap().count("right"), 0u);
    EXPECT_EQ(Input::getControlMap().at("left"), (std::vector<int>{kestrum::Key::LEFT}));
    // The control map is static too and would otherwise carry these bindings into later tests.
    Input::resetStatics();
}

TEST_F(ConfigFixture, LiveReloadTracesChangesAndReactsOnce)
{
    // The first load has no previous configuration to compare with, so it calls no hook; the exact
    // list checked after the second load would show it.
    Config::loadFromString(R"({"gameScale": 1, "physicsMode": "NORMAL_PHYSICS", "stageWidth": 640, "keys": {}})");
    tovrin::test::LogCapture log;
    Config::loadFromString(R"({"gameScale": 2, "physicsMode": "SIMPLE_PHYSICS", "stageWidth": 800, "keys": {}})");
    EXPECT_TRUE(log.contains("value of gameScale changed: 1 -> 2"));
    EXPECT_TRUE(log.contains("value of physicsMode changed: NORMAL_PHYSICS -> SIMPLE_PHYSICS"));
    // The width changes too, which by itself asks for a screen reload as the third load shows, but
    // a game reload takes its place.
    EXPECT_EQ(reactions, (std::vector<std::string>{"reloadGame"})) << "a game reload wins over a screen reload";

    reactions.clear();
    log.clear();
    // The same text again: with no value changed, nothing is traced and no hook runs.
    Config::loadFromString(R"({"gameScale": 2, "physicsMode": "SIMPLE_PHYSICS", "stageWidth": 800, "keys": {}})");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(reactions.empty());

    Config::loadFromString(R"({"gameScale": 2, "physicsMode": "SIMPLE_PHYSICS", "stageWidth": 640})");
    // An empty key map and an absent one both bind nothing, yet going from one to the other counts
    // as a change and reloads the controls, ahead of the screen reload for the width.
    EXPECT_TRUE(log.contains("value of keys changed: {} -> null"));
    EXPECT_EQ(reactions, (std::vector<std::string>{"reloadControls", "reloadScreen"}));

    reactions.clear();
    // Passed false, this load stores its values without calling hooks, though the width changes
    // from 640 to none. The next load then sees releaseMode go from true to false, and turning
    // tracing on is its only reaction.
    Config::loadFromString(R"({"releaseMode": true})", false);
    Config::loadFromString(R"({"releaseMode": false})");
    EXPECT_EQ(reactions, (std::vector<std::string>{"tracing on"}));
}

#include "platform/app/CommandLine.h"

// parse() returns nothing on success and a message on failure, and leaves the parsed values in the
// object's members.
TEST(CommandLine, FlagsAndTheirErrors)
{
    kestrum::app::CommandLine ok;
    EXPECT_EQ(ok.parse({"--headless", "--frames", "120", "--frame-ms", "16", "--root", "data", "--seed", "7"}),
              std::nullopt);
    EXPECT_TRUE(ok.headless);
    EXPECT_EQ(ok.frames, 120);
    EXPECT_EQ(ok.frameMs, 16);
    // A folder given without a closing slash gets one, so file names can be appended directly.
    EXPECT_EQ(ok.root, "data/");
    EXPECT_EQ(ok.seed, 7u);

    // A file name may begin with one dash; a value that is another flag is no value.
    kestrum::app::CommandLine dashed;
    EXPECT_EQ(dashed.parse({"--screenshot", "-shot.png", "--input", "-", "--headless", "--frames", "1"}), std::nullopt);
    EXPECT_EQ(dashed.screenshot, "-shot.png");
    EXPECT_EQ(dashed.input, "-");
    EXPECT_TRUE(dashed.headless);

    // The expected texts are only beginnings, so "--frames needs" also matches the longer message
    // with the range. The large numbers lie just past their limits: 2147483648 is one more than a
    // 32 bit signed number holds, 4294967296 one more than an unsigned one.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "x"}, "--frames needs"},
        {{"--frame-ms", "0"}, "--frame-ms needs"},
        {{"--bogus"}, "unknown flag --bogus"},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--seed", "-1"}, "--seed needs"},
        {{"--screenshot", "--headless", "--frames", "5"}, "--screenshot needs a file name"},
        {{"--input", "--frames", "5"}, "--input needs a file name"},
        {{"--root", "-h"}, "--root needs a folder"},
        {{"--frames", "--headless"}, "--frames needs"},
        // A number beyond the range is refused by a message that gives the range.
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames from 0 to 9223372036854775807"},
        {{"--frames", "1.5"}, "--frames needs a whole number of frames from 0 to 9223372036854775807"},
        {{"--frame-ms", "2147483648"}, "--frame-ms needs a whole number of milliseconds from 1 to 2147483647"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        // Without a last frame there is no picture to write.
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs --frames N (1 or more)"},
        {{"--screenshot", "a.png", "--headless"}, "--screenshot needs --frames N (1 or more)"},
    };
    for (const auto& c : bad) {
        kestrum::app::CommandLine line;
        const std::optional<std::string> error = line.parse(c.args);
        // Stops the test if there is no error, because the next line reads the message and must
        // not do so on an empty optional.
        ASSERT_NE(error, std::nullopt) << c.args[0] << " " << c.args.size();
        EXPECT_TRUE(error->starts_with(c.error)) << *error;
    }
}
