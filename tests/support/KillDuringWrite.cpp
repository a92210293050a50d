#include "support/KillDuringWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <string>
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
