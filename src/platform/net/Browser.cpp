#include "platform/net/Browser.h"

#include "platform/net/URLRequest.h"
#include "platform/runtime/Trace.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace kestrum::net::Browser {

namespace {

Opener& customOpener()
{
    static Opener opener;
    return opener;
}

void openWithDesktop(const std::string& url)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        rt::trace("Open URL: " + url);
        return;
    }
    // An argument vector, so nothing in the address can reach a shell.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The game ignores SIGPIPE; the helper and the browser it starts get the usual disposition back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        rt::trace("Could not start the browser for " + url);
        return;
    }
    // Reaped off the main thread: the helper may take its time handing over to the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

} // namespace

bool open(const std::string& url)
{
    if (!isWebAddress(url)) {
        rt::trace("Refused to open an address that is not http or https: " + url);
        return false;
    }
    if (customOpener()) {
        customOpener()(url);
    } else {
        openWithDesktop(url);
    }
    return true;
}

void setOpener(Opener opener)
{
    customOpener() = std::move(opener);
}

} // namespace kestrum::net::Browser
