// Runs a shell command for tests of the real program and its scripts. Lifetime: a plain value.
#pragma once

#include <string>

namespace tovrin::test {

struct ShellRun {
    int status = -1;    ///< As waitpid gives it; -1 when the command could not be started.
    std::string output; ///< What it printed on stdout and stderr, interleaved.

    /// The command's exit code, or -1 when it did not exit (killed by a signal, never started).
    int exitCode() const;
    /// Whether it exited with code 0.
    bool ok() const { return exitCode() == 0; }
};

/// Runs `command` through the shell, stderr joined to stdout, and waits for it.
ShellRun runShell(const std::string& command);

} // namespace tovrin::test
