/*
 * Forks child processes to put file-writing code through sudden death, refused writes and enforced
 * file modes, while the test process itself stays unrestricted. The kill loop runs one writer at a
 * time: it waits on a pipe for the first-write signal, sleeps a growing share of the span, kills
 * and reaps the child, then asks the caller's callbacks what is left on disk. The other two
 * runners share a helper that forks, restricts the child, runs the body there and carries its
 * result back as an exit code.
 */
#include "support/KillDuringWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <linux/capability.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovrin::test {

KillTally killWritersAtSpreadMoments(int attempts, std::chrono::microseconds span,
                                     const std::function<void(const std::function<void()>& started)>& writeForever,
                                     const std::function<bool()>& temporaryLeft,
                                     const std::function<bool(int attempt)>& whole)
{
    KillTally tally;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int ready[2];
        if (pipe(ready) != 0) {
            ADD_FAILURE() << "no pipe";
            break;
        }
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "cannot fork";
            close(ready[0]);
            close(ready[1]);
            break;
        }
        if (child == 0) {
            close(ready[0]);
            try {
                writeForever([fd = ready[1]] {
                    const char byte = 1;
                    (void)!write(fd, &byte, 1);
                });
            } catch (...) {
            }
            _exit(3); // a writer that stopped writing: the parent sees it as not killed
        }
        // With the parent's write end closed, a child that ends before signalling leaves the pipe
        // at end of file, so the wait below finishes at once and the read gives 0 bytes instead of
        // sitting out the 20 seconds.
        close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        char byte = 0;
        const bool began = poll(&wait, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (began) {
            // With a span of 1000 us and 4 attempts the sleeps are 0, 250, 500 and 750 us; the
            // full span is not reached.
            std::this_thread::sleep_for(span * attempt / attempts);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A writer that ended by itself is a test failure and stays out of the tally, so the other
        // counts relate to real kills only.
        if (!began || !WIFSIGNALED(status)) {
            ADD_FAILURE() << "writer " << attempt << " did not start writing, or stopped before the kill";
            continue;
        }
        ++tally.tried;
        tally.midWrite += temporaryLeft() ? 1 : 0;
        tally.whole += whole(attempt) ? 1 : 0;
    }
    return tally;
}

namespace {

// Exit code kept for a failed set-up, with the next one for an exception; a body must therefore
// return 0..99.
constexpr int kCannotRefuse = 100;

// Runs `body` in a child process after `prepare` (which returns false when the child cannot be set up); what
// `body` returned, or -1 when the set-up failed.
int runInChild(const std::function<bool()>& prepare, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare()) {
            _exit(kCannotRefuse);
        }
        // Set beforehand, so that an exception leaves 101 as the result.
        int result = kCannotRefuse + 1;
        try {
            result = body();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    // The fork result has to be tested as well: after a failed fork the status is still 0, which
    // reads as a normal exit with code 0.
    if (child < 0 || !WIFEXITED(status)) {
        ADD_FAILURE() << (child < 0 ? "cannot fork" : "the child died");
        return -1;
    }
    return WEXITSTATUS(status) == kCannotRefuse ? -1 : WEXITSTATUS(status);
}

// Gives up the superuser's power over file modes, for good: from the bounding set (so that no program started
// from here gets it back), then from the process's own sets.
bool dropFileModeOverride()
{
    if (geteuid() != 0) {
        return true;
    }
    const int dropped[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (int cap : dropped) {
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) {
            return false;
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // This version splits the 64 capability bits over two 32-bit words, hence the / 32 and % 32
    // below. The current sets are read first, so clearing two bits keeps the others.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (int cap : dropped) {
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

int runWithRefusedWrites(RefusedWrites refused, const std::filesystem::path& folder, const std::function<int()>& write)
{
    // Done in the parent before the fork, because the child may give up the identity that owns the
    // folder.
    if (refused == RefusedWrites::ReadOnlyFolder && chmod(folder.c_str(), 0555) != 0) {
        return -1;
    }
    const int result = runInChild(
        [refused] {
            if (refused == RefusedWrites::FullDisk) {
                std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
                const rlimit limit{4096, 4096};
                return setrlimit(RLIMIT_FSIZE, &limit) == 0;
            }
            // The group goes first: once the user id is no longer root, the process may not change
            // its group.
            return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        },
        write);
    // Runs whatever the child's result was, so the owner can write to the folder and empty it
    // again.
    chmod(folder.c_str(), 0700);
    return result;
}

int runHeldToFileModes(const std::function<int()>& body)
{
    return runInChild(dropFileModeOverride, body);
}

bool flushTemporaryIn(const std::filesystem::path& folder)
{
    // Looks at direct entries only, and throws when the folder does not exist. A name like
    // "a.tmp.1" matches, "a.tmp" does not.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp.") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace tovrin::test
