// SharedObject: a named persistent store of plain dynamic data (the game's save), one readable JSON file per name.
// Lifetime: stores are owned by the process-wide cache behind `getLocal` and live until the process ends or the
// folder is changed with `setDirectory`; callers hold references only for the duration of their call.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::store {

class SharedObject {
public:
    /// What `flush` reports. Writes are synchronous, so a successful flush is always `Flushed`.
    enum class FlushStatus { Flushed = 0, Pending = 1 };

    /// The store of that name, read from its file on first use in this process (an absent file gives an empty
    /// store; a damaged one is traced, read as empty and left on disk). Throws TextError for a name that could
    /// leave the folder or is no valid file name (empty, "." or "..", a path separator, a NUL or control char).
    [[nodiscard]] static SharedObject& getLocal(const std::string& name);

    /// Changes the folder the stores live in (tests use their own) and forgets every cached store.
    /// An empty path restores the default: $XDG_DATA_HOME/tovrin, else ~/.local/share/tovrin.
    static void setDirectory(const std::filesystem::path& folder);
    /// The folder in use.
    static std::filesystem::path directory();

    /// The persistent fields: always a string map, shared by reference. Lists, maps, numbers (int and float
    /// apart), bools, strings and null persist; functions, object references, NaN and infinities are saved as null,
    /// and bytes of a text that are no UTF-8 as U+FFFD.
    const rt::Dynamic& data() const { return data_; }

    /// Writes the data atomically (temporary file, fsync, rename): a crash during the write leaves the previous
    /// file whole. Throws TextError with the reason when the file cannot be written; the data stays in memory.
    /// A damaged file that was read as empty is kept beside the new one as "<file>.damaged".
    [[nodiscard]] FlushStatus flush();

    /// Empties the data and deletes the file.
    void clear();

    /// True when the data differs from what the file holds (as last read or written by this process).
    bool hasUnsavedChanges() const;
    /// Flushes every open store with unsaved changes (the last chance before the process ends). A store that
    /// cannot be written is traced and the others are still tried; returns false when any failed.
    [[nodiscard]] static bool flushAll();

    const std::string& name() const { return name_; }
    /// The file this store is saved to.
    const std::filesystem::path& path() const { return path_; }
    /// True when the file existed but could not be read as a save; cleared by the next successful flush.
    bool damaged() const { return damaged_; }

    /// True for names that `getLocal` accepts.
    static bool isValidName(const std::string& name);

    /// The data of a save file's bytes: a string map, or nothing with the reason it is damaged.
    [[nodiscard]] static std::optional<rt::Dynamic> decode(std::string_view bytes, std::string& reason);
    /// The bytes `flush` writes for `data`. Throws TextError when the data cannot be encoded.
    [[nodiscard]] static std::string encode(const rt::Dynamic& data);

private:
    SharedObject(std::string name, std::filesystem::path path);
    void load();
    void removeStaleTemporaries();

    std::string name_;
    std::filesystem::path path_;
    rt::Dynamic data_ = rt::Dynamic::map();
    bool damaged_ = false;
    std::string savedText_; ///< The encoded data as the file holds it; empty for a store not on disk.
};

} // namespace kestrum::store
