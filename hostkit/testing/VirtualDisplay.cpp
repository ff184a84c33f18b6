/*
 * Runs Xvfb as a child process and learns its display number through a pipe. A positive mPid means
 * a child was started, and signalling and waiting both depend on it.
 */
#include "hostkit/testing/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hostkit::testing {

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptor 3 is the pipe's write end, matching the "-displayfd 3" argument
    // below.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string size = screen;
    char* const argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                          const_cast<char*>("-screen"), const_cast<char*>("0"), size.data(),
                          const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv, environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that exits without a number ends the read loop
    // instead of blocking it.
    close(fds[1]);
    // The number arrives once the server listens.
    char number[16] = {};
    // The number may come in pieces. The last byte of the zeroed buffer is never written, so
    // strchr finds an end.
    for (size_t got = 0; got < sizeof number - 1;) {
        const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
        if (n <= 0 || std::strchr(number, '\n') != nullptr) break;
        got += size_t(n);
    }
    close(fds[0]);
    // "7\n" becomes ":7"; with nothing read, the name stays empty.
    if (mPid > 0 && std::isdigit(static_cast<unsigned char>(number[0])))
        mDisplay = ":" + std::string(number, std::strcspn(number, "\n"));
}

VirtualDisplay::~VirtualDisplay() {
    if (mPid <= 0) return;
    // A stopped process acts on SIGTERM only once it continues, so without SIGCONT the waitpid
    // below could block for good.
    kill(mPid, SIGCONT);
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
}

bool VirtualDisplay::Available() {
    if (std::system("command -v Xvfb > /dev/null") == 0) return true;
    std::printf("no Xvfb: the windowed run is left out\n");
    return false;
}

void VirtualDisplay::Stop() const {
    if (mPid > 0) kill(mPid, SIGSTOP);
}

} // namespace hostkit::testing
