#include "support/KillDuringWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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
        close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        char byte = 0;
        const bool began = poll(&wait, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (began) {
            std::this_thread::sleep_for(span * attempt / attempts);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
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

int runWithRefusedWrites(RefusedWrites refused, const std::filesystem::path& folder, const std::function<int()>& write)
{
    constexpr int kCannotRefuse = 100;
    if (refused == RefusedWrites::ReadOnlyFolder && chmod(folder.c_str(), 0555) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (refused == RefusedWrites::FullDisk) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
            const rlimit limit{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(kCannotRefuse);
            }
        } else if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(kCannotRefuse);
        }
        int result = kCannotRefuse + 1;
        try {
            result = write();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    chmod(folder.c_str(), 0700);
    if (child < 0 || !WIFEXITED(status)) {
        ADD_FAILURE() << (child < 0 ? "cannot fork" : "the writer died");
        return -1;
    }
    return WEXITSTATUS(status) == kCannotRefuse ? -1 : WEXITSTATUS(status);
}

bool flushTemporaryIn(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp.") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace tovrin::test
