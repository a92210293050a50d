/*
 * Runs a command through popen, gathers its output and keeps the raw wait status for later
 * decoding.
 */
#include "support/ShellRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tovrin::test {

int ShellRun::exitCode() const
{
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ShellRun runShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t n;
    // Reads to end of file before pclose, so the command is not stuck on a full pipe.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), n);
    }
    run.status = pclose(pipe);
    return run;
}

} // namespace tovrin::test
