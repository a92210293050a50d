// The script interface's game attributes and saves: attributes saved into a slot and loaded back after the store
// was restarted (read again from its file), single values, the outcome each callback hears, and bad slots.
#include "behavior/ScriptWorldFixture.h"

#include "kestrum/behavior/Script.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/FileIO.h"
#include "platform/store/SharedObject.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <optional>

using namespace kestrum;
using tovrin::test::LogCapture;

namespace {

// The tests write attributes and single values through Script into slots, which the store keeps in
// memory and as JSON files in a folder of the test's own. Setting the store's directory also drops
// the open slots, and restartStore() relies on that to force the next load to read the file.
// Outcomes arrive through recorder(), whose callback fills in heard and calls. A test therefore
// resets heard before a further call, or an earlier outcome could be mistaken for the new one.
struct ScriptAttributes : tovrin::test::ScriptWorld {
    void SetUp() override
    {
        ScriptWorld::SetUp();
        saves = root->dir / "saves";
        // Set before the scene starts, so nothing done from here on can reach a store in another
        // folder.
        store::SharedObject::setDirectory(saves);
        start();
    }
    void TearDown() override
    {
        // The directory is static and outlives the fixture, so it is put back before the base
        // class tears down the rest.
        store::SharedObject::setDirectory({});
        ScriptWorld::TearDown();
    }

    /// Forgets every open store, as a new run of the game would: the next use reads the file again.
    void restartStore() { store::SharedObject::setDirectory(saves); }

    /// A callback that records the outcome it hears (and how often).
    Script::SaveCallback recorder()
    {
        // Captures the fixture by pointer, so the callback must not be kept beyond the test.
        return [this](bool outcome) {
            ++calls;
            heard = outcome;
        };
    }

    std::filesystem::path saves;
    // Empty means that no callback has come since the last reset, which a plain bool could not
    // tell from a reported failure.
    std::optional<bool> heard;
    // Counts over the whole test and is not reset along with heard, so it is compared after a
    // test's first save.
    int calls = 0;
};

// The result refers to a shared list: copies of the value see the same elements, which the tests
// on references and loops depend on.
rt::Dynamic listOf(std::initializer_list<int> items)
{
    rt::DynamicList list;
    for (int i : items) {
        list.push_back(rt::Dynamic(i));
    }
    return rt::Dynamic::list(std::move(list));
}

} // namespace

TEST_F(ScriptAttributes, GameAttributesComeBackFromTheSaveAfterTheStoreRestarts)
{
    EXPECT_EQ(Script::getGameAttribute("coins").toInt(), 5) << "the game's default";
    rt::Dynamic best = listOf({3, 1, 4});
    Script::setGameAttribute("best", best);
    Script::setGameAttribute("name", rt::Dynamic(std::string("kit")));
    EXPECT_EQ(Script::getGameAttribute("best").asList(), best.asList()) << "stored by reference";

    Script::saveGame("mySave", recorder());
    // Checked straight after the call, so the callback must run before saveGame returns, and
    // exactly once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, true);
    EXPECT_TRUE(std::filesystem::exists(saves / "mySave.json"));

    // Changed in memory after the save, and an attribute dropped from the map.
    best.asList()->push_back(rt::Dynamic(9));
    engine->gameAttributes->remove("name");
    // Memory now differs from the slot in three ways: best is [3,1,4,9], name is gone and coins is
    // 0. Loading has to undo all three.
    Script::setGameAttribute("coins", rt::Dynamic(0));

    restartStore();
    heard.reset();
    Script::loadGame("mySave", recorder());
    EXPECT_EQ(heard, true);
    rt::Dynamic loaded = Script::getGameAttribute("best");
    ASSERT_TRUE(loaded.isList());
    EXPECT_NE(loaded.asList(), best.asList()) << "a new list, sharing nothing with the one in memory";
    // The 9 is missing, so the save holds the list as it was then and not a reference to the live
    // one.
    EXPECT_EQ(loaded.toString(), "[3,1,4]");
    // 5 is also the default, but memory held 0 just before the load, so the value must have been
    // written by it.
    EXPECT_EQ(Script::getGameAttribute("coins").toInt(), 5);
    EXPECT_EQ(Script::getGameAttribute("name").toString(), "kit") << "a saved field outlives its attribute";
}

TEST_F(ScriptAttributes, SingleValuesAreSavedCheckedAndLoaded)
{
    Script::saveData("scores", "best", rt::Dynamic(12), recorder());
    EXPECT_EQ(heard, true);
    EXPECT_TRUE(Script::checkData("scores", "best"));
    EXPECT_FALSE(Script::checkData("scores", "worst"));
    // The callback may be left out.
    Script::saveData("scores", "nothing", rt::Dynamic());
    EXPECT_TRUE(Script::checkData("scores", "nothing")) << "a field saved as null is present";

    restartStore();
    heard.reset();
    // The value comes back as the result, while the callback tells whether the slot could be read.
    EXPECT_EQ(Script::loadData("scores", "best", recorder()).toInt(), 12);
    EXPECT_EQ(heard, true);
    heard.reset();
    // Null here can mean a missing field or one saved as null; checkData is the call that tells
    // the two apart.
    EXPECT_TRUE(Script::loadData("scores", "never", recorder()).isNull());
    EXPECT_EQ(heard, true) << "a missing field still loads";
    // Asked again after the restart: a null field is written to the file as well and not dropped
    // on the way.
    EXPECT_TRUE(Script::checkData("scores", "nothing"));

    // A new slot is an empty one: loading changes nothing and reports true.
    heard.reset();
    Script::loadGame("fresh", recorder());
    EXPECT_EQ(heard, true);
    EXPECT_EQ(Script::getGameAttribute("coins").toInt(), 5);
}

TEST_F(ScriptAttributes, ASaveThatCannotBeWrittenIsReportedFalseAndTraced)
{
    // A plain file stands where a parent folder is needed, so creating the save folder must fail
    // whatever the user's permissions are.
    ASSERT_TRUE(rt::writeFileAtomically((root->dir / "blocker").string(), "a file where the folder should be"));
    store::SharedObject::setDirectory(root->dir / "blocker" / "saves");
    LogCapture log;
    Script::saveGame("mySave", recorder());
    // A failure is reported through the same single call as a success.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, false);
    EXPECT_TRUE(log.contains("Error: Failed to flush save file: "));

    heard.reset();
    Script::saveData("mySave", "coins", rt::Dynamic(3), recorder());
    EXPECT_EQ(heard, false);
    // The value is readable although the flush failed, so a false outcome means that it is not on
    // disk, not that it was discarded.
    EXPECT_EQ(Script::loadData("mySave", "coins").toInt(), 3) << "the slot in memory keeps what was written";
}

TEST_F(ScriptAttributes, AListThatHoldsItselfFailsTheSaveAndLeavesTheSlotAsItWas)
{
    Script::setGameAttribute("best", listOf({3}));
    Script::saveGame("mySave", recorder());
    ASSERT_EQ(heard, true);
    // The file's full text before and after the failed saves, compared to show that not one byte
    // changed.
    std::string before, after;
    ASSERT_TRUE(rt::readFile((saves / "mySave.json").string(), before));

    rt::Dynamic loop = listOf({1});
    // The value is a reference, so the list now contains itself, and copying it element by element
    // would go on forever.
    loop.asList()->push_back(loop);
    // A good change made together with the bad one. If fields were stored as they were copied, the
    // slot could end up with [7]; the check for [3] below shows that a save is all or nothing.
    Script::setGameAttribute("best", listOf({7}));
    Script::setGameAttribute("loop", loop);
    LogCapture log;
    heard.reset();
    Script::saveGame("mySave", recorder());
    EXPECT_EQ(heard, false);
    EXPECT_TRUE(log.contains("Error: Failed to save: Can't copy a list or map that holds itself"));
    heard.reset();
    Script::saveData("mySave", "loop", loop, recorder());
    EXPECT_EQ(heard, false);
    ASSERT_TRUE(rt::readFile((saves / "mySave.json").string(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Script::loadData("mySave", "best").toString(), "[3]") << "no value of the failed save reached the slot";
    // The single value path refuses the loop too and leaves no empty field behind.
    EXPECT_FALSE(Script::checkData("mySave", "loop"));
    loop.asList()->clear(); // the list no longer holds itself, so it can be freed

    // The same list twice side by side is no loop: both are copied.
    rt::Dynamic twice = rt::Dynamic::list(rt::DynamicList{listOf({1}), listOf({2})});
    // Turns [[1],[2]] into [[1],[1]], where both entries are one list. A check that refused any
    // list already met would fail here; what matters is whether a list lies inside itself.
    twice.asList()->at(1) = twice.asList()->at(0);
    Script::saveData("mySave", "twice", twice, recorder());
    EXPECT_EQ(heard, true);
    EXPECT_EQ(Script::loadData("mySave", "twice").toString(), "[[1],[1]]");
}

TEST_F(ScriptAttributes, SlotNamesThatCouldLeaveTheFolderAreRefused)
{
    // A climb to the parent, an absolute path, no name, and a name with a zero character inside.
    // The last needs its length of 3, because a string built from the literal alone would end
    // after the a.
    const std::vector<std::string> names = {"../escape", "/etc/passwd", "", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        heard.reset();
        Script::saveGame(name, recorder());
        EXPECT_EQ(heard, false);
        heard.reset();
        Script::loadGame(name, recorder());
        // A refused name reports false, unlike a new slot with a valid name, which loads as empty
        // and reports true.
        EXPECT_EQ(heard, false) << "nothing could be opened, so nothing was read";
        EXPECT_FALSE(Script::checkData(name, "coins"));
        EXPECT_TRUE(log.contains("Cannot open save file"));
    }
    // Where the first name would have landed: the parent of the saves folder.
    EXPECT_FALSE(std::filesystem::exists(root->dir / "escape.json"));
}

TEST_F(ScriptAttributes, ADamagedSaveLoadsAsEmptyWithAWarning)
{
    // No save has run yet, so the test creates the folder itself before it places a file there.
    std::filesystem::create_directories(saves);
    ASSERT_TRUE(rt::writeFileAtomically((saves / "mySave.json").string(), "{\"coins\": 12, trunc"));
    restartStore();
    LogCapture log;
    Script::loadGame("mySave", recorder());
    EXPECT_EQ(heard, true) << "the game goes on from its defaults";
    // The text still shows coins as 12 before it breaks off, but 5 remains: nothing is salvaged
    // from a damaged file.
    EXPECT_EQ(Script::getGameAttribute("coins").toInt(), 5);
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_TRUE(std::filesystem::exists(saves / "mySave.json")) << "kept until the next save";
}

TEST_F(ScriptAttributes, HasValue)
{
    // Null and the empty string are the two values that count as nothing. Zero, false and empty
    // containers are real values, so this is not a test for truth.
    const std::vector<std::pair<rt::Dynamic, bool>> cases = {
        {rt::Dynamic(), false},
        {rt::Dynamic(std::string()), false},
        {rt::Dynamic(std::string("0")), true},
        {rt::Dynamic(0), true},
        {rt::Dynamic(0.0), true},
        {rt::Dynamic(false), true},
        {rt::Dynamic::list(), true},
        {rt::Dynamic::map(), true},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Script::hasValue(value), expected) << value.toString();
    }
}

TEST_F(ScriptAttributes, ByNameTheCallbackIsAFunctionValue)
{
    // Starts as false, so the check after the save can pass only if the function value was called
    // with true.
    bool outcome = false;
    rt::Dynamic callback(rt::Function::make([&outcome](rt::Args a) {
        outcome = a[0].toBool();
        return rt::Dynamic();
    }));
    // Goes through the registry by class and method name, so arguments and results travel as
    // Dynamic and have to be converted on the way.
    auto call = [](const std::string& name, std::vector<rt::Dynamic> args) {
        return rt::ClassRegistry::instance().callStatic("com.kestrum.behavior.Script", name, args);
    };
    call("setGameAttribute", {rt::Dynamic(std::string("lives")), rt::Dynamic(3)});
    call("saveGame", {rt::Dynamic(std::string("mySave")), callback});
    EXPECT_TRUE(outcome);
    restartStore();
    // Overwrites the saved 3 in memory, so the 3 read at the end has to come from the load.
    Script::setGameAttribute("lives", rt::Dynamic(0));
    // One argument is enough by name as well; the missing callback is accepted.
    call("loadGame", {rt::Dynamic(std::string("mySave"))});
    EXPECT_EQ(call("getGameAttribute", {rt::Dynamic(std::string("lives"))}).toInt(), 3);
}
