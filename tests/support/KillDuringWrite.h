// Kills writer processes at moments spread over their writes, and runs writers whose writes the system refuses or
// who cannot read what they find, for tests of files that must survive `kill -9`, a full disk, a read-only folder
// and a file its owner may not read.
// Lifetime: plain functions; every child is killed or has ended, and is reaped, before they return.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace tovrin::test {

struct KillTally {
    int tried = 0;    ///< Writers killed.
    int whole = 0;    ///< Kills after which the files on disk were whole.
    int midWrite = 0; ///< Kills that caught a write half-way (a temporary file was left behind).
};

/// Forks `attempts` writers one after the other. Each child runs `writeForever(started)`, which prepares what it
/// writes, calls `started()` just before its first write and then writes again and again without returning. The
/// parent kills writer i with SIGKILL i x `span` / `attempts` after its start, so the kills fall evenly over the
/// first writes. After each kill `temporaryLeft()` tells whether the kill caught a write half-way, and
/// `whole(attempt)` whether what is on disk is whole (it may report details through gtest as well).
KillTally killWritersAtSpreadMoments(int attempts, std::chrono::microseconds span,
                                     const std::function<void(const std::function<void()>& started)>& writeForever,
                                     const std::function<bool()>& temporaryLeft,
                                     const std::function<bool(int attempt)>& whole);

/// How the system refuses a writer's files in `runWithRefusedWrites`.
enum class RefusedWrites {
    FullDisk,       ///< Files may grow to 4 KiB only (the rest fails with EFBIG, as on a full disk).
    ReadOnlyFolder, ///< The folder is made read-only; a superuser writer drops to "nobody" so that the mode holds.
};

/// Runs `write` in a child process whose writes are refused as `refused` says, and returns what `write` returned
/// (0..99; 101 when it threw), or -1 when the refusal could not be set up (the caller skips). The folder's mode is
/// restored after.
int runWithRefusedWrites(RefusedWrites refused, const std::filesystem::path& folder, const std::function<int()>& write);

/// Runs `body` in a child process that the system holds to file modes, as it holds a player: the superuser gives up
/// the capabilities that let it read and write any file (for the programs it starts too), staying the owner of what
/// it made; anyone else already is held. So a file of mode 000 cannot be read there, as root too. Returns what
/// `body` returned (0..99; 101 when it threw), or -1 when the capabilities cannot be given up (the caller skips).
int runHeldToFileModes(const std::function<int()>& body);

/// Whether `folder` holds a temporary file a flush writes before it renames it over the file (".tmp." in its name).
bool flushTemporaryIn(const std::filesystem::path& folder);

} // namespace tovrin::test
