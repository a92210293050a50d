#include "platform/store/SharedObject.h"

#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"

#include "support/FileText.h"
#include "support/KillDuringWrite.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kestrum::rt::Dynamic;
using kestrum::store::SharedObject;
using tovrin::test::fileText;

namespace {

void writeFile(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Equality that also tells ints from floats, and -0.0 from 0.0.
::testing::AssertionResult sameValue(const Dynamic& a, const Dynamic& b, const std::string& at = "data")
{
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << at << ": type " << int(a.type()) << " vs " << int(b.type());
    }
    switch (a.type()) {
    case Dynamic::Type::Float:
        if (std::signbit(a.toFloat()) != std::signbit(b.toFloat()) || a.toFloat() != b.toFloat()) {
            return ::testing::AssertionFailure() << at << ": " << a.toFloat() << " vs " << b.toFloat();
        }
        return ::testing::AssertionSuccess();
    case Dynamic::Type::List: {
        const auto& x = *a.asList();
        const auto& y = *b.asList();
        if (x.size() != y.size()) {
            return ::testing::AssertionFailure() << at << ": list sizes " << x.size() << " vs " << y.size();
        }
        for (size_t i = 0; i < x.size(); ++i) {
            if (auto r = sameValue(x[i], y[i], at + "[" + std::to_string(i) + "]"); !r) {
                return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    case Dynamic::Type::Map: {
        if (a.asMap()->keys() != b.asMap()->keys()) {
            return ::testing::AssertionFailure() << at << ": keys " << a.toString() << " vs " << b.toString();
        }
        for (const auto& [key, value] : *a.asMap()) {
            if (auto r = sameValue(value, *b.asMap()->find(key), at + "." + key); !r) {
                return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    default:
        if (a != b) {
            return ::testing::AssertionFailure() << at << ": " << a.toString() << " vs " << b.toString();
        }
        return ::testing::AssertionSuccess();
    }
}

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tovrin-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        SharedObject::setDirectory(folder);
    }
    void TearDown() override
    {
        SharedObject::setDirectory({});
        fs::remove_all(folder);
    }
    // Forgets the cached stores, as a new process would.
    void restart() { SharedObject::setDirectory(folder); }

    fs::path folder;
    tovrin::test::LogCapture traces;
};

TEST_F(SharedObjectTest, EveryKindOfValueRoundTripsExactly)
{
    Dynamic nested = Dynamic::map();
    nested.asMap()->set("z", 1);
    nested.asMap()->set("a", Dynamic::list({2.5, Dynamic::list(), Dynamic::map()}));
    Dynamic expected = Dynamic::map();
    auto& fields = *expected.asMap();
    fields.set("null", Dynamic());
    fields.set("true", true);
    fields.set("false", false);
    fields.set("zero", 0);
    fields.set("int", -42);
    fields.set("intMax", std::numeric_limits<int32_t>::max());
    fields.set("intMin", std::numeric_limits<int32_t>::min());
    fields.set("wholeFloat", 3.0);
    fields.set("negativeZero", -0.0);
    fields.set("tenth", 0.1);
    fields.set("huge", 1e300);
    fields.set("tiny", 5e-324);
    fields.set("beyondInt", 2147483648.0);
    fields.set("text", "h\"i\\ \n\tünï ☃");
    fields.set("empty", "");
    fields.set("equippedItems", Dynamic::list({"slugger", "crimson scarf"}));
    fields.set("mixed", Dynamic::list({1, 1.0, "1", true, Dynamic()}));
    fields.set("nested", nested);
    fields.set("emptyList", Dynamic::list());
    fields.set("emptyMap", Dynamic::map());
    {
        SharedObject& save = SharedObject::getLocal("mySave");
        for (const auto& [key, value] : fields) {
            save.data().asMap()->set(key, value.clone());
        }
        EXPECT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    }
    restart();
    SharedObject& loaded = SharedObject::getLocal("mySave");
    EXPECT_FALSE(loaded.damaged());
    EXPECT_TRUE(sameValue(expected, loaded.data()));
    EXPECT_EQ(loaded.path(), folder / "mySave.json");
    EXPECT_TRUE(traces.lines().empty());
}

TEST_F(SharedObjectTest, ValuesWithoutAPlainFormSaveAsNull)
{
    SharedObject& save = SharedObject::getLocal("mySave");
    save.data().asMap()->set("fn", kestrum::rt::Function::make([](kestrum::rt::Args) { return Dynamic(); }));
    save.data().asMap()->set("nan", std::nan(""));
    save.data().asMap()->set("inf", std::numeric_limits<double>::infinity());
    save.data().asMap()->set("bytes", std::string("a\xff"
                                                  "b"));
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    restart();
    const auto& data = *SharedObject::getLocal("mySave").data().asMap();
    EXPECT_EQ(data.keys(), (std::vector<std::string>{"fn", "nan", "inf", "bytes"}));
    for (const char* key : {"fn", "nan", "inf"}) {
        EXPECT_TRUE(data.find(key)->isNull()) << key;
    }
    EXPECT_EQ(data.find("bytes")->asString(), "a\xEF\xBF\xBD"
                                              "b");
}

TEST_F(SharedObjectTest, OneStorePerNameWithinAProcess)
{
    SharedObject& a = SharedObject::getLocal("mySave");
    a.data().asMap()->set("money", 5);
    SharedObject& b = SharedObject::getLocal("mySave");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.data().asMap()->find("money")->toInt(), 5);
    EXPECT_NE(&a, &SharedObject::getLocal("_jc-pad"));
    // Nothing reaches the disk before a flush.
    EXPECT_FALSE(fs::exists(a.path()));
}

TEST_F(SharedObjectTest, DamagedFilesReadAsEmptyAndAreKept)
{
    const std::string valid = "{\n\t\"money\": 12,\n\t\"recordDistance\": 3.5\n}\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"garbage", std::string("\x00\xff\x13garbage\x89PNG", 14)},
        {"empty", ""},
        {"notAnObject", "[1, 2, 3]"},
        {"trailingJunk", valid + "}"},
        {"tooDeep", std::string(100000, '[') + std::string(100000, ']')},
        {"numberOutOfRange", "{\"a\":1e400}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        traces.clear();
        const fs::path file = folder / (name + ".json");
        writeFile(file, bytes);

        SharedObject& store = SharedObject::getLocal(name);
        EXPECT_TRUE(store.damaged());
        EXPECT_TRUE(store.data().asMap()->empty());
        ASSERT_EQ(traces.lines().size(), 1u);
        EXPECT_NE(traces.lines()[0].find(file.string()), std::string::npos) << traces.lines()[0];
        EXPECT_NE(traces.lines()[0].find("damaged"), std::string::npos) << traces.lines()[0];
        EXPECT_EQ(fileText(file), bytes) << "reading must not touch the file";

        store.data().asMap()->set("money", 1);
        ASSERT_EQ(store.flush(), SharedObject::FlushStatus::Flushed);
        EXPECT_FALSE(store.damaged());
        EXPECT_EQ(fileText(fs::path(file.string() + ".damaged")), bytes);
        restart();
        EXPECT_EQ(SharedObject::getLocal(name).data().asMap()->find("money")->toInt(), 1);
    }
}

TEST_F(SharedObjectTest, HandEditedFileIsReadAsWritten)
{
    writeFile(folder / "mySave.json", R"({"money": 7, "speed": 7.0, "boughtItems": ["slugger"]})");
    SharedObject& save = SharedObject::getLocal("mySave");
    EXPECT_FALSE(save.damaged());
    EXPECT_TRUE(save.data().asMap()->find("money")->isInt());
    EXPECT_TRUE(save.data().asMap()->find("speed")->isFloat());
    EXPECT_EQ(save.data().asMap()->find("boughtItems")->toString(), "[slugger]");
}

// A later version of the game may keep fields of its own, with whole numbers this program holds as doubles (past
// 32 bits, and past 2^53 where a double drops digits). Saved again untouched, each comes back as it was written;
// a field this program changes is written as it now holds it.
TEST_F(SharedObjectTest, FieldsSavedUntouchedAreWrittenBackAsTheyWereRead)
{
    struct Field {
        const char* name;
        const char* json;
    };
    const std::vector<Field> later = {
        {"playedAtMs", "1766025600123"},
        {"beyondDouble", "9007199254740993"},
        {"largestUnsigned", "18446744073709551615"},
        {"smallestSigned", "-9223372036854775808"},
        {"justPast32Bits", "2147483648"},
        {"nested", R"({"ids":[4294967296,1,2.5],"deep":{"n":-3000000000}})"},
    };
    std::string text = "{\"money\": 3000000000, \"totalHits\": 5000000000";
    for (const Field& f : later) {
        text += std::string(", \"") + f.name + "\": " + f.json;
    }
    text += ", \"recordDistance\": 12}";
    writeFile(folder / "mySave.json", text);
    {
        SharedObject& save = SharedObject::getLocal("mySave");
        EXPECT_FALSE(save.hasUnsavedChanges()) << "nothing changed since the read";
        // The game saves every attribute anew: one changed, one set to the very value it read, one new.
        save.data().asMap()->set("money", Dynamic(3000000010.0));
        save.data().asMap()->set("totalHits", Dynamic(5000000000.0));
        save.data().asMap()->set("optionTrail", Dynamic(true));
        ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    }
    const nlohmann::ordered_json written = nlohmann::ordered_json::parse(fileText(folder / "mySave.json"));
    std::vector<std::string> names;
    for (const auto& [key, value] : written.items()) {
        names.push_back(key);
    }
    std::vector<std::string> expected{"money", "totalHits"};
    for (const Field& f : later) {
        expected.emplace_back(f.name);
    }
    expected.insert(expected.end(), {"recordDistance", "optionTrail"});
    EXPECT_EQ(names, expected) << "the fields keep their order";
    for (const Field& f : later) {
        EXPECT_EQ(written[f.name].dump(), nlohmann::ordered_json::parse(f.json).dump()) << f.name;
    }
    EXPECT_EQ(written["money"].dump(), "3000000010.0") << "a changed field is written as the program holds it";
    EXPECT_EQ(written["totalHits"].dump(), "5000000000") << "the value read, set again, is written as read";
    EXPECT_EQ(written["recordDistance"].dump(), "12");

    // Read again by this program, the file is what it wrote: nothing is left to save.
    restart();
    SharedObject& again = SharedObject::getLocal("mySave");
    EXPECT_FALSE(again.hasUnsavedChanges());
    EXPECT_EQ(again.data().asMap()->find("money")->toFloat(), 3000000010.0);
    EXPECT_EQ(again.data().asMap()->find("playedAtMs")->toFloat(), 1766025600123.0);
}

TEST_F(SharedObjectTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    for (std::string bad :
         std::vector<std::string>{"", ".", "..", "../mySave", "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3),
                                  std::string("line\nbreak"), std::string(201, 'x')}) {
        EXPECT_THROW((void)SharedObject::getLocal(bad), kestrum::rt::TextError) << bad;
    }
    for (std::string good : std::vector<std::string>{"mySave", "_jc-Xbox 360 Controller", "..hidden", "a..b", "ünï"}) {
        EXPECT_TRUE(SharedObject::isValidName(good)) << good;
    }
    EXPECT_EQ(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST_F(SharedObjectTest, ClearEmptiesTheDataAndDeletesTheFile)
{
    SharedObject& save = SharedObject::getLocal("mySave");
    auto map = save.data().asMap();
    map->set("money", 3);
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    ASSERT_TRUE(fs::exists(save.path()));
    save.clear();
    EXPECT_TRUE(map->empty());
    EXPECT_FALSE(fs::exists(save.path()));
    restart();
    EXPECT_TRUE(SharedObject::getLocal("mySave").data().asMap()->empty());
}

TEST_F(SharedObjectTest, AFailedFlushThrowsAndKeepsTheData)
{
    writeFile(folder / "blocker", "a file where the folder should be");
    SharedObject::setDirectory(folder / "blocker" / "saves");
    SharedObject& save = SharedObject::getLocal("mySave");
    save.data().asMap()->set("money", 9);
    EXPECT_THROW((void)save.flush(), kestrum::rt::TextError);
    EXPECT_EQ(save.data().asMap()->find("money")->toInt(), 9);
}

// The save's folder must not depend on the folder the game was started from.
TEST_F(SharedObjectTest, TheDefaultFolderFollowsXdgDataHomeThenHome)
{
    const bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    const bool hadHome = std::getenv("HOME") != nullptr;
    const std::string keptXdg = hadXdg ? std::getenv("XDG_DATA_HOME") : "";
    const std::string keptHome = hadHome ? std::getenv("HOME") : "";
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const fs::path accountSaves = fs::path(account->pw_dir) / ".local" / "share" / "tovrin";
    const char* unset = nullptr;
    const struct {
        const char* xdg;
        const char* home;
        fs::path folder;
    } cases[] = {
        {"/data/home", "/home/player", "/data/home/tovrin"},
        {"relative/ignored", "/home/player", "/home/player/.local/share/tovrin"},
        {"", "/home/player", "/home/player/.local/share/tovrin"},
        {unset, "/home/player", "/home/player/.local/share/tovrin"},
        {unset, "relative/home", accountSaves},
        {unset, ".", accountSaves},
        {unset, "", accountSaves},
        {unset, unset, accountSaves},
        {"relative/ignored", "relative/home", accountSaves},
    };
    SharedObject::setDirectory({});
    for (const auto& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(SharedObject::directory(), c.folder)
            << "XDG_DATA_HOME " << (c.xdg ? c.xdg : "unset") << ", HOME " << (c.home ? c.home : "unset");
    }
    hadXdg ? setenv("XDG_DATA_HOME", keptXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    hadHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

// With no home at all (HOME unset or relative, and an account the system has no entry for) the saves go below the
// folder the game was started from: said once (traced always), with that folder in full. Run in a child
// whose user number has no account, which only the superuser can become.
TEST_F(SharedObjectTest, WithNoHomeAtAllTheFolderTheSavesGoToIsSaid)
{
    const struct {
        const char* name;
        const char* home; // nullptr: unset
        const char* told;
    } cases[] = {
        {"HOME unset", nullptr, "HOME is not set"},
        {"HOME relative", "relative/home", "HOME is not an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        if (child == 0) {
            uid_t nobody = 60000;
            while (getpwuid(nobody) && nobody < 65000) {
                ++nobody;
            }
            if (chdir(folder.c_str()) != 0) {
                _exit(1);
            }
            if (geteuid() != 0 || getpwuid(nobody) || setuid(nobody) != 0) {
                _exit(100);
            }
            unsetenv("XDG_DATA_HOME");
            c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
            tovrin::test::LogCapture said;
            SharedObject::setDirectory({});
            const fs::path expected = folder / ".local" / "share" / "tovrin";
            if (SharedObject::directory() != expected) {
                _exit(2);
            }
            (void)SharedObject::directory();
            if (said.lines().size() != 1 || !said.contains(c.told) ||
                !said.contains("the saves are kept in " + expected.string())) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_GT(child, 0);
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100) {
            GTEST_SKIP() << "only the superuser can run as a user number with no account";
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the folder is not the one below the working folder; 3: not said once";
    }
}

// A change to `store` and its flush, which must be refused with the store's own refusal; `ifWritten` is the
// failure when it is not.
void expectFlushRefused(SharedObject& store, const char* ifWritten)
{
    store.data().asMap()->set("money", 1);
    try {
        (void)store.flush();
        ADD_FAILURE() << ifWritten;
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_EQ(e.text(), store.writeRefusal());
    }
}

Dynamic bigPayload(int generation)
{
    kestrum::rt::DynamicList items(20000);
    for (int i = 0; i < 20000; ++i) {
        items[i] = generation * 1000000 + i;
    }
    return Dynamic::list(std::move(items));
}

// Child processes flush two big saves in turn and are killed with SIGKILL at moments spread evenly over their
// first flushes (writing, syncing, renaming); whatever is on disk afterwards must be one of the saves, whole.
TEST_F(SharedObjectTest, AProcessKilledDuringFlushLeavesTheOldOrTheNewSave)
{
    auto flushGeneration = [](SharedObject& save, int generation, const Dynamic& payload) {
        save.data().asMap()->set("generation", generation);
        save.data().asMap()->set("payload", payload);
        return save.flush();
    };
    const Dynamic payloads[] = {bigPayload(0), bigPayload(1), bigPayload(2)};
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(flushGeneration(SharedObject::getLocal("mySave"), 0, payloads[0]), SharedObject::FlushStatus::Flushed);
    const auto flushTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    restart(); // one process writes a store at a time: the writers take it in turn

    const auto tally = tovrin::test::killWritersAtSpreadMoments(
        64, 2 * flushTime,
        [&](const std::function<void()>& started) {
            restart();
            SharedObject& save = SharedObject::getLocal("mySave");
            started();
            for (int generation = 1;; generation = generation % 2 + 1) {
                (void)flushGeneration(save, generation, payloads[generation]);
            }
        },
        [&] { return tovrin::test::flushTemporaryIn(folder); },
        [&](int attempt) {
            restart();
            SharedObject& save = SharedObject::getLocal("mySave");
            const Dynamic* generation = save.data().asMap()->find("generation");
            bool whole = false;
            if (save.damaged() || !save.writeRefusal().empty() || !generation || generation->toInt() < 0 ||
                generation->toInt() > 2) {
                ADD_FAILURE() << "kill " << attempt << " left a damaged, empty or held save";
            } else {
                whole = sameValue(payloads[generation->toInt()], *save.data().asMap()->find("payload"));
            }
            restart(); // the next writer takes the store
            return whole;
        });
    std::printf("save store: %d of %d kills survived, %d of them during a write\n", tally.whole, tally.tried,
                tally.midWrite);
    RecordProperty("kills", tally.tried);
    RecordProperty("survived", tally.whole);
    EXPECT_EQ(tally.whole, tally.tried);
    EXPECT_EQ(tally.tried, 64);
    EXPECT_GT(tally.midWrite, 0) << "no kill fell inside a write: the moments do not cover the flush";
    EXPECT_TRUE(traces.lines().empty());
    EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder)) << "opening the store removes what killed flushes left behind";
    int saves = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        saves += entry.path().extension() == ".json";
    }
    EXPECT_EQ(saves, 1);
}

// A child process whose writes the system refuses flushes a big save: the failure is thrown naming the save, with
// `reason` in its text, the data stays in memory, and the old save stays whole. False when the refusal cannot be set
// up here.
bool refusedFlushKeepsTheOldSave(tovrin::test::RefusedWrites refused, const fs::path& folder, const std::string& reason)
{
    SharedObject& save = SharedObject::getLocal("mySave");
    save.data().asMap()->set("money", 7);
    EXPECT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    const std::string before = fileText(save.path());

    const int result = tovrin::test::runWithRefusedWrites(refused, folder, [&] {
        save.data().asMap()->set("payload", bigPayload(1));
        try {
            (void)save.flush();
        } catch (const kestrum::rt::TextError& e) {
            // It names the save, not the temporary that is gone by the time the player reads the message.
            const std::string text = e.text();
            const bool reported = text.find(reason) != std::string::npos &&
                                  text.find(save.path().string() + ":") != std::string::npos &&
                                  text.find(".tmp.") == std::string::npos;
            return reported && save.data().asMap()->find("payload") ? 0 : 2;
        }
        return 1;
    });
    if (result < 0) {
        return false;
    }
    EXPECT_EQ(result, 0) << "1: the flush reported success; 2: no clear error naming the save, or the data was lost";
    EXPECT_EQ(fileText(save.path()), before);
    EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder));
    return true;
}

// Files may grow to only 4 KiB (the operating system refuses the rest, as on a full disk).
TEST_F(SharedObjectTest, AFullDiskFailsTheFlushAndKeepsTheOldSave)
{
    ASSERT_TRUE(refusedFlushKeepsTheOldSave(tovrin::test::RefusedWrites::FullDisk, folder, "cannot write"));
}

// A folder that cannot be written (for the superuser, who may write anywhere, the child drops to "nobody").
TEST_F(SharedObjectTest, AReadOnlyFolderFailsTheFlushAndKeepsTheOldSave)
{
    if (!refusedFlushKeepsTheOldSave(tovrin::test::RefusedWrites::ReadOnlyFolder, folder, "Permission denied")) {
        GTEST_SKIP() << "cannot drop the superuser's rights here";
    }
}

} // namespace

TEST_F(SharedObjectTest, FlushAllWritesOnlyTheStoresWithUnsavedChanges)
{
    writeFile(folder / "untouched.json", "{\"money\": 1}");
    writeFile(folder / "broken.json", "{\"money\": ");
    SharedObject& untouched = SharedObject::getLocal("untouched");
    SharedObject& broken = SharedObject::getLocal("broken");
    SharedObject& changed = SharedObject::getLocal("changed");
    EXPECT_FALSE(untouched.hasUnsavedChanges());
    EXPECT_FALSE(broken.hasUnsavedChanges()) << "a damaged file read as empty has nothing new to write";
    EXPECT_FALSE(changed.hasUnsavedChanges()) << "a new, empty store";
    changed.data().asMap()->set("money", 7);
    EXPECT_TRUE(changed.hasUnsavedChanges());

    EXPECT_TRUE(SharedObject::flushAll());
    EXPECT_FALSE(changed.hasUnsavedChanges());
    EXPECT_EQ(fileText(folder / "untouched.json"), "{\"money\": 1}") << "not rewritten";
    EXPECT_EQ(fileText(folder / "broken.json"), "{\"money\": ") << "the damaged file is left for recovery";
    restart();
    EXPECT_EQ(SharedObject::getLocal("changed").data().asMap()->find("money")->toInt(), 7);
    (void)broken;
}

TEST_F(SharedObjectTest, FlushAllReportsAStoreItCouldNotWrite)
{
    writeFile(folder / "blocker", "a file where the folder should be");
    SharedObject::setDirectory(folder / "blocker" / "saves");
    SharedObject::getLocal("mySave").data().asMap()->set("money", 9);
    EXPECT_FALSE(SharedObject::flushAll());
    EXPECT_TRUE(traces.contains("could not write the save"));
    EXPECT_TRUE(SharedObject::getLocal("mySave").hasUnsavedChanges());
}

// Data nested deeper than a save may be read back, or a list that holds itself, has no saved form: the flush fails
// with a clear error and leaves the file as it was, rather than writing a save the next run reads as damaged (or
// running out of stack).
TEST_F(SharedObjectTest, DataWithoutASavedFormFailsTheFlushAndKeepsTheOldSave)
{
    auto nestedLists = [](int depth) {
        Dynamic value = 1;
        for (int i = 0; i < depth; ++i) {
            value = Dynamic::list({value});
        }
        return value;
    };
    Dynamic selfHolding = Dynamic::list({1});
    selfHolding.asList()->push_back(selfHolding);
    const std::vector<std::pair<std::string, Dynamic>> cases = {
        {"nested deeper than a save is read", nestedLists(kestrum::rt::kMaxJsonDepth)},
        {"a list that holds itself", selfHolding},
    };
    SharedObject& save = SharedObject::getLocal("mySave");
    save.data().asMap()->set("money", 7);
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    const std::string before = fileText(save.path());
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        save.data().asMap()->set("bad", value);
        EXPECT_THROW((void)save.flush(), kestrum::rt::TextError);
        EXPECT_TRUE(save.hasUnsavedChanges());
        EXPECT_FALSE(SharedObject::flushAll());
        EXPECT_EQ(fileText(save.path()), before);
        EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder));
    }
    selfHolding.asList()->clear(); // breaks the cycle so the list can be freed

    // The deepest data that reads back is saved and read whole.
    save.data().asMap()->set("bad", nestedLists(kestrum::rt::kMaxJsonDepth - 1));
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    restart();
    SharedObject& reread = SharedObject::getLocal("mySave");
    EXPECT_FALSE(reread.damaged());
    EXPECT_TRUE(sameValue(*reread.data().asMap()->find("bad"), nestedLists(kestrum::rt::kMaxJsonDepth - 1)));
}

// Opening a store clears what killed flushes of that store, and of the copies it keeps of it, left behind, and
// nothing else: another store whose name merely begins the same way keeps its file.
TEST_F(SharedObjectTest, OpeningAStoreRemovesOnlyItsOwnLeftoverTemporaries)
{
    const char* leftovers[] = {"mySave.json.tmp.Ab3xYz", "mySave.json.damaged.tmp.Cd4eFg",
                               "mySave.json.before-reset.tmp.Hi5jKl"};
    for (const char* leftover : leftovers) {
        writeFile(folder / leftover, "{\"half\": ");
    }
    SharedObject& other = SharedObject::getLocal("mySave.json.tmp.backup");
    other.data().asMap()->set("money", 5);
    ASSERT_EQ(other.flush(), SharedObject::FlushStatus::Flushed);

    (void)SharedObject::getLocal("mySave");
    for (const char* leftover : leftovers) {
        EXPECT_FALSE(fs::exists(folder / leftover)) << leftover;
    }
    ASSERT_TRUE(fs::exists(other.path()));
    restart();
    const Dynamic* money = SharedObject::getLocal("mySave.json.tmp.backup").data().asMap()->find("money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->toInt(), 5);
}

namespace {

// Another process that opens a store and keeps it, as a second copy of the game would, until it is killed. It can
// leave a temporary of a write in progress beside the store, as a copy does between creating it and its rename.
class OtherProcess {
public:
    OtherProcess(const fs::path& folder, const std::string& name, const std::string& temporary = {})
    {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            SharedObject::setDirectory(folder); // what it holds is its own
            SharedObject& store = SharedObject::getLocal(name);
            if (!temporary.empty()) {
                writeFile(folder / temporary, "{\"half\": ");
            }
            const char held = store.writeRefusal().empty() ? 1 : 0;
            (void)!::write(ready[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = 0;
        holds_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~OtherProcess() { kill(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    /// Whether it holds the store.
    bool holds() const { return holds_; }
    pid_t pid() const { return pid_; }
    /// Ends it as a crash would: nothing of it runs again.
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

} // namespace

// A second process on a store reads it but never writes or deletes it: what it would write was read before the
// holder's later saves. Nor does it take the holder's temporary for a leftover. Once the holder is gone (killed:
// the system lets go of its lock), the next process to open the store writes it and clears what it left behind.
TEST_F(SharedObjectTest, AStoreHeldByAnotherProcessIsReadButNeverWrittenOver)
{
    SharedObject::getLocal("mySave").data().asMap()->set("money", 500);
    ASSERT_EQ(SharedObject::getLocal("mySave").flush(), SharedObject::FlushStatus::Flushed);
    restart();
    const std::string before = fileText(folder / "mySave.json");
    const std::string inFlight = "mySave.json.tmp.Ab3xYz";
    OtherProcess holder(folder, "mySave", inFlight);
    ASSERT_TRUE(holder.holds());

    SharedObject& second = SharedObject::getLocal("mySave");
    EXPECT_EQ(second.data().asMap()->find("money")->toInt(), 500);
    EXPECT_FALSE(second.damaged());
    EXPECT_NE(second.writeRefusal().find("in use by another copy"), std::string::npos) << second.writeRefusal();
    EXPECT_NE(second.writeRefusal().find("process " + std::to_string(holder.pid())), std::string::npos)
        << second.writeRefusal();
    EXPECT_TRUE(fs::exists(folder / inFlight)) << "the holder's write in progress was taken for a leftover";
    expectFlushRefused(second, "the second process wrote the store");
    EXPECT_FALSE(SharedObject::flushAll());
    second.clear();
    EXPECT_EQ(fileText(folder / "mySave.json"), before);
    EXPECT_TRUE(fs::exists(folder / inFlight));

    holder.kill();
    restart();
    SharedObject& next = SharedObject::getLocal("mySave");
    EXPECT_TRUE(next.writeRefusal().empty()) << next.writeRefusal();
    EXPECT_FALSE(fs::exists(folder / inFlight)) << "the leftover of a writer that is gone stays";
    next.data().asMap()->set("money", 2);
    EXPECT_EQ(next.flush(), SharedObject::FlushStatus::Flushed);
    restart();
    EXPECT_EQ(SharedObject::getLocal("mySave").data().asMap()->find("money")->toInt(), 2);
}

// A program other than the game that holds the save's lock file (a backup tool, `flock` in a script) is named as
// what it is, not as another copy of the game, whatever number a copy of the game wrote in the file before: the
// kernel's table of locks tells who holds it. The save is still never written from here.
TEST_F(SharedObjectTest, ALockHeldByAnotherProgramIsNotCalledAnotherCopy)
{
    SharedObject::getLocal("mySave").data().asMap()->set("money", 500);
    ASSERT_EQ(SharedObject::getLocal("mySave").flush(), SharedObject::FlushStatus::Flushed);
    SharedObject::setDirectory({}); // lets go of the lock
    const std::string before = fileText(folder / "mySave.json");
    const fs::path lockFile = folder / "mySave.json.lock";
    const struct {
        const char* written; // what the lock file holds
        std::string text;
    } cases[] = {
        {"nothing", ""},
        {"the number of a running copy of the game", std::to_string(::getpid()) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("the lock file holds ") + c.written);
        writeFile(lockFile, c.text);
        const pid_t program = fork();
        if (program == 0) {
            const int fd = ::open(lockFile.c_str(), O_RDWR);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
                _exit(1);
            }
            ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr)); // keeps the lock, as the file stays open
            _exit(1);
        }
        ASSERT_GT(program, 0);
        // Held once a lock of this process's own is refused.
        const int probe = ::open(lockFile.c_str(), O_RDWR);
        bool held = false;
        for (int i = 0; i < 500 && !held; ++i) {
            held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
            if (!held) {
                ::flock(probe, LOCK_UN);
                ::usleep(10000);
            }
        }
        ::close(probe);
        ASSERT_TRUE(held);
        // The program runs once it is "sleep"; before that the holder is still the test's own fork.
        auto runs = [&program] {
            std::ifstream in("/proc/" + std::to_string(program) + "/comm");
            std::string name;
            std::getline(in, name);
            return name;
        };
        for (int i = 0; i < 500 && runs() != "sleep"; ++i) {
            ::usleep(10000);
        }

        restart();
        SharedObject& save = SharedObject::getLocal("mySave");
        const std::string& refusal = save.writeRefusal();
        EXPECT_NE(refusal.find("in use by another program (process " + std::to_string(program) + ", \"sleep\")"),
                  std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find(lockFile.string()), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("copy of the game"), std::string::npos) << refusal;
        save.data().asMap()->set("money", 1);
        EXPECT_THROW((void)save.flush(), kestrum::rt::TextError);
        EXPECT_EQ(fileText(folder / "mySave.json"), before);

        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        SharedObject::setDirectory({});
    }
}

// A folder for the saves whose path is longer than the system takes (a name past NAME_MAX, or the whole past
// PATH_MAX) holds no save and cannot hold one: that is what the store says, not that a save cannot be read, and
// every flush fails with it.
TEST_F(SharedObjectTest, ASavePathTooLongForTheSystemIsToldAsSuch)
{
    const struct {
        const char* name;
        fs::path saves;
    } cases[] = {
        {"a folder name past NAME_MAX", folder / std::string(300, 'a')},
        {"a path past PATH_MAX",
         [this] {
             fs::path p = folder;
             for (int i = 0; i < 25; ++i) {
                 p /= std::string(200, 'b');
             }
             return p;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedObject::setDirectory(c.saves);
        SharedObject& save = SharedObject::getLocal("mySave");
        EXPECT_NE(save.writeRefusal().find("cannot be made: its path is longer than the system allows"),
                  std::string::npos)
            << save.writeRefusal();
        EXPECT_EQ(save.writeRefusal().find("cannot be read"), std::string::npos) << save.writeRefusal();
        EXPECT_FALSE(save.damaged());
        expectFlushRefused(save, "a flush to a path that cannot be made succeeded");
    }
}

// The lock file can go while the holder runs (deleted by hand, with the whole folder too, or the folder replaced by a
// file for a while) or have another file put in its place. The holder must not go on writing beside another process
// that has since taken a lock of its own: when none has, it takes the lock again and saves on; another file in the
// lock's place was made by someone else, and the holder writes no more.
TEST_F(SharedObjectTest, AHolderWhoseLockFileGoesNeitherWritesBesideAnotherProcessNorLeavesTheStoreUnguarded)
{
    struct Case {
        const char* lost;
        std::function<void(const fs::path& lockFile)> lose;
        bool replaced;
        std::function<void(const fs::path& lockFile)> restore; ///< After a flush that fails (none when empty).
    };
    const Case cases[] = {
        {"the lock file deleted", [](const fs::path& lockFile) { fs::remove(lockFile); }, false, {}},
        {"the folder deleted", [](const fs::path& lockFile) { fs::remove_all(lockFile.parent_path()); }, false, {}},
        {"the folder replaced by a file for a while",
         [](const fs::path& lockFile) {
             fs::remove_all(lockFile.parent_path());
             writeFile(lockFile.parent_path(), "");
         },
         false, [](const fs::path& lockFile) { fs::remove(lockFile.parent_path()); }},
        {"the lock file replaced",
         [](const fs::path& lockFile) {
             writeFile(lockFile.string() + ".new", "");
             fs::rename(lockFile.string() + ".new", lockFile);
         },
         true,
         {}},
    };
    for (const Case& c : cases) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(std::string(c.lost) + (taken ? ", then another process opens the store" : ""));
            fs::create_directories(folder);
            restart();
            SharedObject& save = SharedObject::getLocal("mySave");
            save.data().asMap()->set("money", 1);
            ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
            c.lose(save.path().string() + ".lock");
            if (c.restore) {
                EXPECT_THROW((void)save.flush(), kestrum::rt::TextError);
                c.restore(save.path().string() + ".lock");
            }
            std::optional<OtherProcess> other;
            if (taken) {
                other.emplace(folder, "mySave");
                ASSERT_TRUE(other->holds());
            }
            const std::string before = fs::exists(save.path()) ? fileText(save.path()) : "";

            save.data().asMap()->set("money", 2);
            if (taken || c.replaced) {
                EXPECT_THROW((void)save.flush(), kestrum::rt::TextError);
                // The copy that took the store is named; a file put in the lock's place by hand has no holder.
                EXPECT_NE(save.writeRefusal().find(taken ? "another copy of the game (process " +
                                                               std::to_string(other->pid()) + ")"
                                                         : "taken by another process while"),
                          std::string::npos)
                    << save.writeRefusal();
                EXPECT_EQ(fs::exists(save.path()) ? fileText(save.path()) : "", before);
            } else {
                ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
                EXPECT_FALSE(OtherProcess(folder, "mySave").holds()) << "the store is left unguarded";
            }
            other.reset();
            SharedObject::setDirectory({});
            fs::remove_all(folder);
        }
    }
}

// A save that is there but cannot be read may hold a whole game: the store reads as empty, and nothing writes,
// copies or deletes over it. A folder in the file's place needs no rights to set up; a file of mode 000 is read in
// a process held to file modes (the superuser's power over them given up).
TEST_F(SharedObjectTest, ASaveThatCannotBeReadIsNeverWrittenOver)
{
    // Returns 0 when the store refuses every write, else which check failed.
    auto refusesWrites = [this] {
        restart();
        SharedObject& save = SharedObject::getLocal("mySave");
        if (!save.damaged() || !save.data().asMap()->empty()) {
            return 1;
        }
        if (save.writeRefusal().find("cannot be read") == std::string::npos) {
            return 2;
        }
        save.data().asMap()->set("money", 0);
        try {
            (void)save.flush();
            return 3;
        } catch (const kestrum::rt::TextError& e) {
            if (e.text() != save.writeRefusal()) {
                return 4;
            }
        }
        save.clear();
        return fs::exists(save.damagedCopy()) ? 5 : 0;
    };

    fs::create_directory(folder / "mySave.json");
    writeFile(folder / "mySave.json" / "inside", "kept");
    EXPECT_EQ(refusesWrites(), 0) << "a folder in its place";
    EXPECT_EQ(fileText(folder / "mySave.json" / "inside"), "kept");
    restart();
    fs::remove_all(folder / "mySave.json");

    const std::string game = "{\"money\": 500, \"boughtItems\": [\"slugger\", \"heavy ball\"]}";
    writeFile(folder / "mySave.json", game);
    fs::permissions(folder / "mySave.json", fs::perms::none);
    const int held = tovrin::test::runHeldToFileModes(refusesWrites);
    fs::permissions(folder / "mySave.json", fs::perms::owner_read | fs::perms::owner_write);
    if (held < 0) {
        GTEST_SKIP() << "cannot give up the power over file modes here";
    }
    EXPECT_EQ(held, 0) << "a file of mode 000";
    EXPECT_EQ(fileText(folder / "mySave.json"), game);
}

// A copy of the save is written whole or not at all: one the disk has no room for leaves the copy made before as it
// was, and the save unreplaced.
TEST_F(SharedObjectTest, ACopyTheDiskHasNoRoomForLeavesTheEarlierCopyWhole)
{
    SharedObject& save = SharedObject::getLocal("mySave");
    save.data().asMap()->set("payload", bigPayload(1));
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    const std::string big = fileText(save.path());
    const fs::path copy = save.path().string() + ".before-reset";
    writeFile(copy, "{\"money\": 3}\n");

    const int result = tovrin::test::runWithRefusedWrites(tovrin::test::RefusedWrites::FullDisk, folder, [&] {
        if (save.keepCopy(copy)) {
            return 1;
        }
        save.data().asMap()->set("payload", 0);
        try {
            (void)save.flush();
            return 2;
        } catch (const kestrum::rt::TextError& e) {
            return std::string(e.text()).find("cannot be kept as " + copy.string()) != std::string::npos ? 0 : 3;
        }
    });
    ASSERT_GE(result, 0) << "cannot limit the size of files here";
    EXPECT_EQ(result, 0) << "1: the copy was said to be made; 2: the save was replaced; 3: no clear error";
    EXPECT_EQ(fileText(copy), "{\"money\": 3}\n");
    EXPECT_EQ(fileText(save.path()), big);
    EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder));
}

// A save that is a link to nothing holds no game to keep: asking for its copy leaves any older copy as it is, and
// saving goes on.
TEST_F(SharedObjectTest, ALinkToNothingInTheSavesPlaceHasNoCopyToKeep)
{
    fs::create_symlink(folder / "nowhere.json", folder / "mySave.json");
    SharedObject& save = SharedObject::getLocal("mySave");
    const fs::path copy = save.path().string() + ".before-reset";
    writeFile(copy, "{\"money\": 3}\n");
    EXPECT_TRUE(save.keepCopy(copy));
    save.data().asMap()->set("money", 0);
    EXPECT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    EXPECT_EQ(fileText(copy), "{\"money\": 3}\n");
}

// A damaged save that cannot be kept aside (here a folder stands where its copy goes) is not replaced either: the
// flush fails and says why, and succeeds, keeping the copy, once the copy can be made.
TEST_F(SharedObjectTest, ADamagedSaveThatCannotBeKeptIsNotReplaced)
{
    const std::string damaged = "{\"money\": 500, \"boughtItems\": [\"slugger\"";
    writeFile(folder / "mySave.json", damaged);
    fs::create_directory(folder / "mySave.json.damaged");
    writeFile(folder / "mySave.json.damaged" / "inside", "");
    SharedObject& save = SharedObject::getLocal("mySave");
    ASSERT_TRUE(save.damaged());
    EXPECT_TRUE(save.writeRefusal().empty()) << "a readable file refuses nothing while it can still be kept";
    save.data().asMap()->set("money", 0);
    EXPECT_FALSE(save.keepDamaged());
    try {
        (void)save.flush();
        ADD_FAILURE() << "the damaged save was replaced without its copy";
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_NE(std::string(e.text()).find("cannot be kept as " + save.damagedCopy().string()), std::string::npos)
            << e.text();
    }
    save.clear();
    EXPECT_EQ(fileText(save.path()), damaged);
    EXPECT_FALSE(tovrin::test::flushTemporaryIn(folder));

    fs::remove_all(save.damagedCopy());
    save.data().asMap()->set("money", 0);
    ASSERT_EQ(save.flush(), SharedObject::FlushStatus::Flushed);
    EXPECT_EQ(fileText(save.damagedCopy()), damaged);
    EXPECT_EQ(kestrum::rt::parseJson(fileText(save.path())).member("money").toInt(), 0);
}
