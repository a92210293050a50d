// Kills writer processes at moments spread over their writes, for tests of files that must survive `kill -9`.
// Lifetime: plain functions; every child is killed and reaped before they return.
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

/// Whether `folder` holds a temporary file a flush writes before it renames it over the file (".tmp." in its name).
bool flushTemporaryIn(const std::filesystem::path& folder);

} // namespace tovrin::test
