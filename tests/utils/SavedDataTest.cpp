/*
 * Exercises saving and loading through shared objects on real files, including what is kept in
 * memory and on disk when a write fails. A fixture gives each test an emptied folder and collects
 * trace messages, because the store directory and the trace sink are global. Saving changes only
 * the store in memory, and a flush writes the file and reports through an optional callback. The
 * map helpers combine these steps for a store chosen by name.
 */
#include "kestrum/utils/Utils.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;
using namespace kestrum;
using rt::Dynamic;
using store::SharedObject;

namespace {

// Owns the folder and the captured traces for one test. TearDown must detach the sink, since it
// captures this fixture and would otherwise be called after the fixture is gone.
struct SavedDataTest : ::testing::Test {
    fs::path folder;
    std::vector<std::string> traces;

    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Leftovers of an earlier process with the same id are removed next.
        folder = fs::path(testing::TempDir()) / ("utils_saves_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SharedObject::setDirectory(folder);
        rt::Trace::setSink([this](std::string_view text, const rt::TracePosition&) { traces.emplace_back(text); });
    }
    void TearDown() override
    {
        rt::Trace::setSink({});
        SharedObject::setDirectory({});
        fs::remove_all(folder);
    }
};

} // namespace

TEST_F(SavedDataTest, SaveAndLoadCopyBothWays)
{
    SharedObject& store = SharedObject::getLocal("mySave");
    Dynamic items = Dynamic::list({Dynamic("bat")});
    Utils::saveToSharedObject(store, "items", items);
    // Changing the caller's list after the save shows whether the store took a copy: it must still
    // hold one item.
    items.asList()->push_back(Dynamic("ball"));
    EXPECT_EQ(store.data().asMap()->find("items")->asList()->size(), 1u) << "the stored copy is not the caller's";

    Dynamic loaded = Utils::loadFromSharedObject(store, "items");
    loaded.asList()->clear();
    EXPECT_EQ(Utils::loadFromSharedObject(store, "items").asList()->size(), 1u) << "a load hands out a copy";
    EXPECT_TRUE(Utils::loadFromSharedObject(store, "missing").isNull());
    EXPECT_FALSE(fs::exists(store.path())) << "saving does not flush";

    // An empty optional tells a callback that was never called apart from one that reported false.
    std::optional<bool> reported;
    Utils::flushSharedObject(store, [&](bool ok) { reported = ok; });
    EXPECT_EQ(reported, true);
    EXPECT_TRUE(fs::exists(store.path()));
    Utils::flushSharedObject(store, nullptr); // no callback: nothing more happens
    EXPECT_TRUE(traces.empty());
}

TEST_F(SavedDataTest, FailedFlushIsTracedAndReportedFalse)
{
    // A folder below a plain file cannot be created, so the write fails.
    fs::path blocker = folder / "blocker";
    std::ofstream(blocker) << "x";
    SharedObject::setDirectory(blocker / "saves");
    SharedObject& store = SharedObject::getLocal("mySave");
    // The save itself succeeds, as it touches memory only. The unusable folder matters at the
    // flush.
    Utils::saveToSharedObject(store, "coins", Dynamic(12));

    std::optional<bool> reported;
    Utils::flushSharedObject(store, [&](bool ok) { reported = ok; });
    EXPECT_EQ(reported, false);
    ASSERT_EQ(traces.size(), 1u);
    // A result of 0 from rfind with start 0 means the message begins with this text; what follows
    // it may vary.
    EXPECT_EQ(traces[0].rfind("Error: Failed to flush save file: ", 0), 0u) << traces[0];
    EXPECT_EQ(Utils::loadFromSharedObject(store, "coins"), Dynamic(12)) << "the data stays in memory";

    traces.clear();
    Utils::flushSharedObject(store, nullptr);
    EXPECT_EQ(traces.size(), 1u) << "a throwing flush without callback returns normally";

    // With traces off, as in a release configuration, the failure still reaches stderr.
    rt::Trace::setEnabled(false);
    testing::internal::CaptureStderr();
    Utils::flushSharedObject(store, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    // Tracing is a global switch, so it goes back on before the check and later tests still get
    // their traces.
    rt::Trace::setEnabled(true);
    EXPECT_NE(said.find("Error: Failed to flush save file: "), std::string::npos) << said;
}

TEST_F(SavedDataTest, MapsRoundTripThroughNamedStores)
{
    rt::DynamicStringMap controls;
    controls.set("jump", Dynamic::list({Dynamic("SPACE")}));
    controls.set("deadzone", Dynamic(0.25));
    std::optional<bool> saved;
    Utils::saveMap(controls, "controls", [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);

    SharedObject::setDirectory(folder); // forget the cached store: read it back from its file
    rt::DynamicStringMap restored;
    restored.set("kept", Dynamic(1));
    std::optional<bool> loaded;
    Utils::loadMap(restored, "controls", [&](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, true);
    // The entry already present plus the two loaded ones, jump and deadzone, make three.
    EXPECT_EQ(restored.size(), 3u);
    EXPECT_EQ(*restored.find("kept"), Dynamic(1)) << "keys absent from the store stay";
    EXPECT_EQ(restored.find("jump")->asList()->at(0), Dynamic("SPACE"));
    // The number type survives the file: 0.25 returns as a float, not as text.
    EXPECT_TRUE(restored.find("deadzone")->isFloat());

    rt::DynamicStringMap empty;
    loaded.reset();
    Utils::loadMap(empty, "neverSaved", [&](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, true) << "an empty store still reports true";
    EXPECT_TRUE(empty.empty());
    Utils::loadMap(empty, "neverSaved", nullptr);
}

TEST_F(SavedDataTest, AMapHoldingAListThatHoldsItselfFailsToSaveAndLeavesTheFile)
{
    rt::DynamicStringMap first;
    first.set("coins", Dynamic(3));
    std::optional<bool> saved;
    Utils::saveMap(first, "controls", [&](bool ok) { saved = ok; });
    ASSERT_EQ(saved, true);
    const fs::path file = SharedObject::getLocal("controls").path();
    std::ifstream in(file);
    // Keeps the bytes of the good save to compare with after the failed one.
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The map's values go to the store as they are: the list reaches it holding itself.
    Dynamic loop = Dynamic::list({Dynamic(1)});
    // The list now contains itself, so writing it out element by element would have no end, and
    // the save has to fail instead.
    loop.asList()->push_back(loop);
    rt::DynamicStringMap second;
    second.set("loop", loop);
    saved.reset();
    Utils::saveMap(second, "controls", [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back().rfind("Error: Failed to flush save file: ", 0), 0u) << traces.back();
    std::ifstream again(file);
    // The file is unchanged byte for byte, so a failed save does not cost the player the previous
    // one.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
    loop.asList()->clear(); // lets the list be freed
}
