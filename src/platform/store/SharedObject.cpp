#include "platform/store/SharedObject.h"

#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "tovrin";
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

void SharedObject::load()
{
    removeStaleTemporaries();
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        return; // a new store
    }
    auto damagedFile = [this](const std::string& reason) {
        rt::trace("SharedObject: the save file " + path_.string() + " is damaged (" + reason +
                  "); it is read as empty and kept until the next flush");
        damaged_ = true;
        data_ = rt::Dynamic::map();
    };
    std::string bytes;
    if (!rt::readFile(path_.string(), bytes)) {
        damagedFile("cannot be read");
        return;
    }
    std::string reason;
    if (std::optional<rt::Dynamic> value = decode(bytes, reason)) {
        data_ = *value;
        try {
            savedText_ = encode(data_);
        } catch (const rt::TextError&) {
            savedText_.clear();
        }
    } else {
        damagedFile(reason);
    }
}

std::optional<rt::Dynamic> SharedObject::decode(std::string_view bytes, std::string& reason)
{
    try {
        rt::Dynamic value = rt::parseJson(bytes);
        if (!value.isMap()) {
            reason = "not a JSON object";
            return std::nullopt;
        }
        return value;
    } catch (const rt::TextError& e) {
        reason = e.text();
        return std::nullopt;
    }
}

std::string SharedObject::encode(const rt::Dynamic& data)
{
    std::string text;
    try {
        text = rt::toJson(data).dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& e) {
        throw rt::TextError(std::string("cannot encode the save: ") + e.what());
    }
    text += '\n';
    return text;
}

// A process killed during a flush leaves its temporary file behind; the store is opened once per process, so any
// temporary present now belongs to no running write. A temporary is the file name, ".tmp." and the six letters or
// digits mkstemp chose; the files of other stores whose names begin the same way end in ".json" and are left.
void SharedObject::removeStaleTemporaries()
{
    const std::string prefix = path_.filename().string() + ".tmp.";
    auto isTemporary = [&prefix](const std::string& file) {
        return file.size() == prefix.size() + 6 && file.starts_with(prefix) &&
               std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                           [](unsigned char c) { return std::isalnum(c) != 0; });
    };
    std::error_code ec;
    for (fs::directory_iterator it(path_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporary(it->path().filename().string())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool SharedObject::hasUnsavedChanges() const
{
    try {
        if (savedText_.empty()) {
            // Not on disk: only data makes a difference.
            return !data_.asMap()->empty();
        }
        return encode(data_) != savedText_;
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
            rt::trace("SharedObject: could not write the save " + store->path().string() + ": " + e.text());
            allWritten = false;
        }
    }
    return allWritten;
}

SharedObject::FlushStatus SharedObject::flush()
{
    const std::string text = encode(data_);

    const fs::path folder = path_.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw rt::TextError("cannot create " + folder.string() + ": " + ec.message());
    }
    if (damaged_) {
        // Keep what could not be read, in case somebody wants to recover it by hand.
        fs::copy_file(path_, fs::path(path_.string() + ".damaged"), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            rt::trace("SharedObject: could not keep a copy of the damaged save " + path_.string() + ": " +
                      ec.message());
        }
    }

    std::string tempName = path_.string() + ".tmp.XXXXXX";
    int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        throw rt::TextError(errnoText("cannot create", tempName));
    }
    try {
        writeAll(fd, text, tempName);
        if (::fsync(fd) != 0) {
            throw rt::TextError(errnoText("cannot sync", tempName));
        }
        // mkstemp makes the file private; a save is the user's ordinary file.
        ::fchmod(fd, 0644);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            throw rt::TextError(errnoText("cannot close", tempName));
        }
        if (::rename(tempName.c_str(), path_.c_str()) != 0) {
            throw rt::TextError(errnoText("cannot replace", path_));
        }
    } catch (...) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(tempName.c_str());
        throw;
    }
    syncFolder(folder);
    damaged_ = false;
    savedText_ = text;
    return FlushStatus::Flushed;
}

void SharedObject::clear()
{
    // In place, so callers holding the map see it emptied.
    data_.asMap()->clear();
    std::error_code ec;
    fs::remove(path_, ec);
    if (ec) {
        rt::trace("SharedObject: could not delete " + path_.string() + ": " + ec.message());
    }
    damaged_ = false;
    savedText_.clear();
}

} // namespace kestrum::store
