// SharedObject: a named persistent store of plain dynamic data (the game's save), one readable JSON file per name.
// One process at a time writes a store: the first to open it holds the lock file "<file>.lock" beside it (an flock
// the kernel lets go of when the process ends, however it ends); another process that opens it reads it but never
// writes it, since what it would write was read before the holder's later saves. Before each write the holder checks
// that the lock file is still the one it locked (see `writeRefusal`).
// Lifetime: stores are owned by the process-wide cache behind `getLocal` and live until the process ends or the
// folder is changed with `setDirectory` (which lets go of their locks); callers hold references only for the
// duration of their call.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::store {

class SharedObject {
public:
    /// What `flush` reports. Writes are synchronous, so a successful flush is always `Flushed`.
    enum class FlushStatus { Flushed = 0, Pending = 1 };

    ~SharedObject();
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    /// The store of that name, read from its file on first use in this process (an absent file gives an empty
    /// store; a damaged one is traced, read as empty and left on disk; one that cannot be read, or that another
    /// process holds, is traced and refuses writes, see `writeRefusal`). Throws TextError for a name that could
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
    /// file whole. Throws TextError with the reason when the file cannot be written or the store refuses writes;
    /// the data stays in memory. A damaged file that was read as empty is first kept beside the new one as
    /// `damagedCopy()`; when that copy cannot be made the flush fails and the file stays as it is.
    [[nodiscard]] FlushStatus flush();

    /// Empties the data and deletes the file (a damaged file is kept as `damagedCopy()` first). A store that
    /// refuses writes, or whose damaged file cannot be kept, is emptied in memory only.
    void clear();

    /// Why this process never writes the store ("" when it may): the file exists but could not be read, so a
    /// write would replace what nobody has seen; its path is too long for the system, so no file can be made there;
    /// or another process holds the store (another copy of the game, named as such, or another program holding its
    /// lock file), whose saves a write would erase, or took it while this one held it (its lock file was deleted,
    /// with the folder too, or replaced). Such a store reads and changes in memory as any other; `flush` throws
    /// this text.
    /// It holds for the store's whole life: the data it read is not the holder's latest.
    const std::string& writeRefusal() const { return refusal_; }

    /// The file a damaged save is kept as before anything replaces it: "<file>.damaged".
    std::filesystem::path damagedCopy() const { return path_.string() + ".damaged"; }
    /// Keeps the file as it is now as `copy`, whole or not at all (written as a flush writes). Until the copy is
    /// made, every flush and clear tries again first and fails, leaving the file, when it cannot. Returns whether the
    /// copy is made (false, traced, when it cannot be; false for a store that refuses writes, which replaces
    /// nothing; true when there is no file to keep).
    bool keepCopy(const std::filesystem::path& copy);
    /// `keepCopy(damagedCopy())`: for a file whose contents the caller could not use whole.
    bool keepDamaged() { return keepCopy(damagedCopy()); }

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

    /// The bytes `flush` writes for this store: its data as JSON, one field to a line, except that a field which
    /// still holds what was read for it is written exactly as it was read, so that a value this program holds in
    /// another form (a whole number past 32 bits, in a field a later version of the game added) comes back to that
    /// version unchanged. Throws TextError when the data cannot be encoded.
    [[nodiscard]] std::string encodeData() const;

private:
    SharedObject(std::string name, std::filesystem::path path);
    void load();
    void lock();
    void confirmLock();
    void removeStaleTemporaries();
    std::string makePendingCopies();

    std::string name_;
    std::filesystem::path path_;
    rt::Dynamic data_ = rt::Dynamic::map();
    bool damaged_ = false;
    std::vector<std::filesystem::path> pendingCopies_; ///< What the file must be kept as before it is replaced.
    std::string refusal_;                              ///< See `writeRefusal`.
    int lockFd_ = -1;                                  ///< The open lock file while this process holds the store.
    bool lockLost_ = false; ///< The lock file went while this process held it, and it is not held again yet.
    std::string savedText_; ///< The encoded data as the file holds it; empty for a store not on disk.
    /// The fields read from the file whose values would be written in another form: each field's name, the compact
    /// JSON written for the value read, and the field's JSON as the file held it.
    struct AsRead {
        std::string name;
        std::string written;
        std::string read;
    };
    std::vector<AsRead> asRead_;
};

} // namespace kestrum::store
