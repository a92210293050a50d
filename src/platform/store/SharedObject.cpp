#include "platform/store/SharedObject.h"

#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kestrum::store {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameLength = 200;

struct StoreState {
    fs::path folder; // empty: the default folder
    std::map<std::string, std::unique_ptr<SharedObject>> stores;
};

StoreState& state()
{
    static StoreState s;
    return s;
}

fs::path defaultFolder()
{
    // Relative XDG paths are to be ignored, as the base-directory convention says.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "tovrin";
    }
    // A relative HOME would put the save below whatever folder the game was started from, and the next start
    // from elsewhere would not find it: the account's own home serves instead.
    const char* home = std::getenv("HOME");
    if (!home || !fs::path(home).is_absolute()) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) {
        return fs::path(home) / ".local" / "share" / "tovrin";
    }
    // No home at all (HOME unset or relative, and an account the system has no entry for, as in a container run
    // under a bare user number): the saves go below the folder the game was started from, and a start from
    // elsewhere will not find them. Said once, in every configuration, with the folder in full.
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    const fs::path folder = (ec ? fs::path(".") : here) / ".local" / "share" / "tovrin";
    static fs::path told;
    if (told != folder) {
        told = folder;
        rt::traceAlways("SharedObject: there is no home folder (HOME is " +
                        std::string(std::getenv("HOME") ? "not an absolute path" : "not set") +
                        " and the account has none), so the saves are kept in " + folder.string() +
                        ", below the folder the game was started from");
    }
    return folder;
}

std::string errnoText(const std::string& what, const fs::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

void writeAll(int fd, const std::string& bytes, const fs::path& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw rt::TextError(errnoText("cannot write", path));
        }
        done += static_cast<size_t>(n);
    }
}

// Makes the rename itself durable; a failure here leaves a correct file, so it is not reported.
void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `bytes` to `target` whole or not at all: a temporary beside it ("<target>.tmp." and six letters or
// digits), synced and renamed over it. Throws TextError with the reason, leaving no temporary behind; the reason
// names the target, since the temporary it failed on is gone by the time anyone reads it.
void writeDurably(const fs::path& target, const std::string& bytes)
{
    std::string tempName = target.string() + ".tmp.XXXXXX";
    int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        throw rt::TextError(errnoText("cannot write", target));
    }
    try {
        writeAll(fd, bytes, target);
        if (::fsync(fd) != 0) {
            throw rt::TextError(errnoText("cannot sync", target));
        }
        // mkstemp makes the file private; a save is the user's ordinary file.
        ::fchmod(fd, 0644);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            throw rt::TextError(errnoText("cannot write", target));
        }
        if (::rename(tempName.c_str(), target.c_str()) != 0) {
            throw rt::TextError(errnoText("cannot replace", target));
        }
    } catch (...) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(tempName.c_str());
        throw;
    }
    syncFolder(target.parent_path());
}

// The process id written in a held lock file, or "" when it holds none.
std::string holderOf(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!pid.empty() && !std::isdigit(static_cast<unsigned char>(pid.back()))) {
        pid.pop_back();
    }
    return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })
               ? pid
               : std::string();
}

// The first line of a small file of /proc, or "" when it cannot be read.
std::string procLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process the kernel's table of locks names as holding the flock on `fd`'s file, or 0 when none is found (no
// /proc, or a file system that shows its files under other numbers there).
pid_t flockHolder(int fd)
{
    struct stat held {};
    if (::fstat(fd, &held) != 0) {
        return 0;
    }
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line has "->" where the kind stands.
        std::istringstream in(line);
        std::string index, kind, mode, access, where;
        long pid = 0;
        if (!(in >> index >> kind >> mode >> access >> pid >> where) || kind != "FLOCK" || pid <= 0) {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 && major == ::major(held.st_dev) &&
            minor == ::minor(held.st_dev) && inode == held.st_ino) {
            return static_cast<pid_t>(pid);
        }
    }
    return 0;
}

// Who holds the lock file open on `fd`, for a refusal: "another copy of the game (process 12)" when the holder runs
// a program of this one's name, "another program (process 34, \"sleep\")" when it runs another, and "another
// process" when that cannot be told. The holder is the one the kernel names, else the one whose number a copy of
// the game wrote in the file (which another program holding the lock leaves as it was).
std::string holderText(int fd)
{
    pid_t pid = flockHolder(fd);
    if (pid == 0) {
        const std::string written = holderOf(fd);
        pid = written.empty() ? 0 : static_cast<pid_t>(std::strtol(written.c_str(), nullptr, 10));
    }
    const std::string program = pid > 0 ? procLine("/proc/" + std::to_string(pid) + "/comm") : std::string();
    const std::string self = procLine("/proc/self/comm");
    if (program.empty() || self.empty()) {
        return "another process" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string());
    }
    if (program == self) {
        return "another copy of the game (process " + std::to_string(pid) + ")";
    }
    return "another program (process " + std::to_string(pid) + ", \"" + program + "\")";
}

// A save file's JSON object, or nothing with the reason it is damaged.
std::optional<nlohmann::ordered_json> readObject(std::string_view bytes, std::string& reason)
{
    try {
        nlohmann::ordered_json json = rt::parseJsonText(bytes);
        if (!json.is_object()) {
            reason = "not a JSON object";
            return std::nullopt;
        }
        return json;
    } catch (const rt::TextError& e) {
        reason = e.text();
        return std::nullopt;
    }
}

// One value as compact JSON text, to tell whether two values have the same written form.
std::string compactText(const nlohmann::ordered_json& json)
{
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The store's data as JSON; throws TextError when a value has no JSON form.
nlohmann::ordered_json jsonOf(const rt::Dynamic& data)
{
    try {
        return rt::toJson(data);
    } catch (const std::exception& e) {
        throw rt::TextError(std::string("cannot encode the save: ") + e.what());
    }
}

// The bytes of a save file holding `json`: one field to a line, indented with tabs, and a last line break.
std::string saveText(const nlohmann::ordered_json& json)
{
    std::string text;
    try {
        text = json.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& e) {
        throw rt::TextError(std::string("cannot encode the save: ") + e.what());
    }
    text += '\n';
    return text;
}

} // namespace

bool SharedObject::isValidName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") {
        return false;
    }
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

SharedObject& SharedObject::getLocal(const std::string& name)
{
    if (!isValidName(name)) {
        throw rt::TextError("Invalid shared object name: \"" + name + "\"");
    }
    auto& s = state();
    auto it = s.stores.find(name);
    if (it == s.stores.end()) {
        std::unique_ptr<SharedObject> store(new SharedObject(name, directory() / (name + ".json")));
        store->load();
        it = s.stores.emplace(name, std::move(store)).first;
    }
    return *it->second;
}

void SharedObject::setDirectory(const fs::path& folder)
{
    auto& s = state();
    s.folder = folder;
    s.stores.clear();
}

fs::path SharedObject::directory()
{
    const auto& s = state();
    return s.folder.empty() ? defaultFolder() : s.folder;
}

SharedObject::SharedObject(std::string name, fs::path path) : name_(std::move(name)), path_(std::move(path)) {}

SharedObject::~SharedObject()
{
    if (lockFd_ >= 0) {
        ::close(lockFd_); // lets go of the lock
    }
}

void SharedObject::load()
{
    lock();
    if (lockFd_ >= 0) {
        removeStaleTemporaries();
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    if (status.type() == fs::file_type::not_found) {
        return; // a new store
    }
    // A file that is there but cannot be read (no permission, an I/O error, a folder in its place) may hold a
    // whole save: nothing is written over it, and the game goes on from an empty store.
    auto unreadable = [this](const std::string& why) {
        refusal_ = "the save " + path_.string() + " cannot be read (" + why + "), so nothing is saved over it";
        rt::trace("SharedObject: " + refusal_);
        damaged_ = true;
        data_ = rt::Dynamic::map();
    };
    // A path past what the system takes (PATH_MAX, or a folder's name past NAME_MAX) holds no file at all: the
    // save cannot be made there, which is what the player must hear, rather than that a save cannot be read.
    if (ec == std::errc::filename_too_long) {
        refusal_ = "the save " + path_.string() + " cannot be made: its path is longer than the system allows (" +
                   ec.message() + ")";
        rt::trace("SharedObject: " + refusal_);
        return;
    }
    if (ec) {
        unreadable(ec.message());
        return;
    }
    std::string bytes;
    std::string error;
    if (!rt::readFile(path_.string(), bytes, &error)) {
        unreadable(error);
        return;
    }
    auto damagedFile = [this](const std::string& reason) {
        rt::trace("SharedObject: the save file " + path_.string() + " is damaged (" + reason +
                  "); it is read as empty and kept until the next flush");
        damaged_ = true;
        pendingCopies_.push_back(damagedCopy());
        data_ = rt::Dynamic::map();
    };
    std::string reason;
    const std::optional<nlohmann::ordered_json> json = readObject(bytes, reason);
    if (!json) {
        damagedFile(reason);
        return;
    }
    data_ = rt::fromJson(*json);
    // A field that would be written in another form than it was read (a whole number past 32 bits, which this
    // program holds as a double) is remembered as read, so that saving it untouched gives it back unchanged.
    for (const auto& [key, item] : json->items()) {
        const rt::Dynamic* value = data_.asMap()->find(key);
        if (!value) {
            continue;
        }
        try {
            std::string written = compactText(rt::toJson(*value));
            std::string read = compactText(item);
            if (written != read) {
                asRead_.push_back({key, std::move(written), std::move(read)});
            }
        } catch (const std::exception&) {
            // No form to compare: the field is written as this program holds it.
        }
    }
    try {
        savedText_ = encodeData();
    } catch (const rt::TextError&) {
        savedText_.clear();
    }
}

std::string SharedObject::encodeData() const
{
    nlohmann::ordered_json json = jsonOf(data_);
    for (const AsRead& field : asRead_) {
        const auto it = json.find(field.name);
        if (it != json.end() && compactText(*it) == field.written) {
            *it = nlohmann::ordered_json::parse(field.read);
        }
    }
    return saveText(json);
}

// The lock is taken on a file of its own beside the save, since every flush renames a new file over the save.
// Only a lock held by another process refuses writes. Where no lock can be had for another reason (a folder that
// cannot be made or written, which fails every flush anyway, or a file system without locks) the store is written
// as it always was, unguarded, and says so.
void SharedObject::lock()
{
    const fs::path lockFile = path_.string() + ".lock";
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (!ec) {
            rt::trace("SharedObject: " + errnoText("cannot lock", lockFile) +
                      "; the store is written without a guard against a second process");
        }
        return;
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            refusal_ = "the save " + path_.string() + " is in use by " + holderText(fd) +
                       ", which holds its lock file " + lockFile.string() + ", so nothing is saved over it from here";
            rt::trace("SharedObject: " + refusal_);
        } else {
            rt::trace("SharedObject: " + errnoText("cannot lock", lockFile) +
                      "; the store is written without a guard against a second process");
        }
        ::close(fd);
        return;
    }
    lockFd_ = fd;
    // Who holds it, for the message of a second process; the lock does not depend on it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    }
}

// The lock file can go while the game runs (deleted, with the folder too, or something put in its place); the lock
// this process holds is then on a file nobody else opens, and another copy of the game would take a lock of its own
// beside the save this one still writes. Before each write the lock file is checked to be the one locked: one that
// is gone is made and locked again; another file in its place was made by someone else, most likely another copy
// that took the store, whose saves a write from here would erase.
void SharedObject::confirmLock()
{
    if (!refusal_.empty() || (lockFd_ < 0 && !lockLost_)) {
        return;
    }
    const fs::path lockFile = path_.string() + ".lock";
    if (lockFd_ >= 0) {
        struct stat held {};
        struct stat found {};
        if (::fstat(lockFd_, &held) != 0) {
            return;
        }
        const bool there = ::lstat(lockFile.c_str(), &found) == 0;
        if (!there && errno != ENOENT && errno != ENOTDIR) {
            return; // it cannot be looked at (a folder without search rights): the write fails on its own
        }
        if (there && found.st_dev == held.st_dev && found.st_ino == held.st_ino) {
            return;
        }
        ::close(lockFd_);
        lockFd_ = -1;
        if (there) {
            std::string holder = "another process";
            if (const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
                holder = holderText(fd);
                ::close(fd);
            }
            refusal_ = "the save " + path_.string() + " was taken by " + holder +
                       " while this copy of the game ran (its lock file " + lockFile.string() +
                       " was replaced), so nothing is saved over it from here";
            rt::trace("SharedObject: " + refusal_);
            return;
        }
    }
    // Gone: taken again, which refuses writes when another process is quicker. Where the folder cannot be made yet
    // (a file stands in its place) the write fails on its own, and the next one tries again.
    lock();
    lockLost_ = lockFd_ < 0 && refusal_.empty();
}

// A process killed during a write leaves its temporary file behind. Temporaries are written only by the process
// that holds the store's lock, between its taking and its letting go: one present when the lock has just been
// taken has no writer any more. A temporary is the save's file name, or that of a copy kept of it (the file name, a
// dot and a word: "mySave.json.damaged"), then ".tmp." and the six letters or digits mkstemp chose. The files of
// other stores whose names begin the same way end in ".json", and so do not match, nor do their temporaries.
void SharedObject::removeStaleTemporaries()
{
    const std::string file = path_.filename().string();
    auto isTemporary = [&file](std::string_view name) {
        constexpr std::string_view kTmp = ".tmp.";
        constexpr size_t kRandom = 6;
        if (!name.starts_with(file) || name.size() < file.size() + kTmp.size() + kRandom) {
            return false;
        }
        const std::string_view random = name.substr(name.size() - kRandom);
        name.remove_suffix(kRandom);
        if (!name.ends_with(kTmp)) {
            return false;
        }
        name.remove_suffix(kTmp.size());
        const std::string_view copy = name.substr(file.size()); // "" for the save itself
        const bool ofThisFile = copy.empty() || (copy.size() > 1 && copy[0] == '.' &&
                                                 copy.find('.', 1) == std::string_view::npos && copy != ".json");
        return ofThisFile &&
               std::all_of(random.begin(), random.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    };
    std::error_code ec;
    for (fs::directory_iterator it(path_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporary(it->path().filename().string())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Makes the copies still owed, in the order they were asked for. Returns why the first that cannot be made is not
// (naming the file and the copy), or "" once all are made.
std::string SharedObject::makePendingCopies()
{
    if (pendingCopies_.empty()) {
        return {};
    }
    std::error_code ec;
    // Gone since, or a link to nothing: no save is left to replace.
    if (fs::status(path_, ec).type() == fs::file_type::not_found) {
        pendingCopies_.clear();
        return {};
    }
    auto cannot = [this](const fs::path& copy, const std::string& why) {
        return std::string(copy == damagedCopy() ? "the damaged save " : "the save ") + path_.string() +
               " cannot be kept as " + copy.string() + " (" + why + ")";
    };
    std::string bytes;
    std::string error;
    if (!rt::readFile(path_.string(), bytes, &error)) {
        return cannot(pendingCopies_.front(), error);
    }
    while (!pendingCopies_.empty()) {
        try {
            writeDurably(pendingCopies_.front(), bytes);
        } catch (const rt::TextError& e) {
            return cannot(pendingCopies_.front(), e.text());
        }
        pendingCopies_.erase(pendingCopies_.begin());
    }
    return {};
}

bool SharedObject::keepCopy(const fs::path& copy)
{
    confirmLock();
    if (!refusal_.empty()) {
        return false;
    }
    if (std::find(pendingCopies_.begin(), pendingCopies_.end(), copy) == pendingCopies_.end()) {
        pendingCopies_.push_back(copy);
    }
    const std::string why = makePendingCopies();
    if (!why.empty()) {
        rt::trace("SharedObject: " + why + "; it is not replaced until it is");
    }
    return why.empty();
}

bool SharedObject::hasUnsavedChanges() const
{
    try {
        if (savedText_.empty()) {
            // Not on disk: only data makes a difference.
            return !data_.asMap()->empty();
        }
        return encodeData() != savedText_;
    } catch (const rt::TextError&) {
        return true;
    }
}

bool SharedObject::flushAll()
{
    bool allWritten = true;
    for (auto& [name, store] : state().stores) {
        if (!store->hasUnsavedChanges()) {
            continue;
        }
        try {
            (void)store->flush();
        } catch (const rt::TextError& e) {
            rt::traceAlways("SharedObject: could not write the save " + store->path().string() + ": " + e.text());
            allWritten = false;
        }
    }
    return allWritten;
}

SharedObject::FlushStatus SharedObject::flush()
{
    confirmLock();
    if (!refusal_.empty()) {
        throw rt::TextError(refusal_);
    }
    const std::string text = encodeData();

    const fs::path folder = path_.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw rt::TextError("cannot create " + folder.string() + ": " + ec.message());
    }
    // What is to be kept (a file that could not be read, in case somebody wants to recover it by hand; the save
    // before a reset) is kept first, or the file is not replaced.
    if (const std::string why = makePendingCopies(); !why.empty()) {
        throw rt::TextError(why + ", so it is not replaced");
    }
    writeDurably(path_, text);
    damaged_ = false;
    savedText_ = text;
    return FlushStatus::Flushed;
}

void SharedObject::clear()
{
    // In place, so callers holding the map see it emptied.
    data_.asMap()->clear();
    savedText_.clear();
    asRead_.clear();
    confirmLock();
    if (!refusal_.empty()) {
        rt::trace("SharedObject: " + refusal_ + "; the store is emptied in memory only");
        return;
    }
    if (const std::string why = makePendingCopies(); !why.empty()) {
        rt::trace("SharedObject: " + why + ", so it is not deleted");
        return;
    }
    std::error_code ec;
    fs::remove(path_, ec);
    if (ec) {
        rt::trace("SharedObject: could not delete " + path_.string() + ": " + ec.message());
    }
    damaged_ = false;
}

} // namespace kestrum::store
