// SPDX-License-Identifier: GPL-3.0-or-later
// ncdu reading a scan into its browser, the way a user opens one: `ncdu -f
// FILE` on a terminal of its own (a pty, 80 x 24), quit with q as soon as its
// browser shows. ncdu reads the whole file into its tree before it draws, so
// the time to its exit is its import: comparable to a reading that builds a
// tree (`ncdu -f FILE -o /dev/null` streams from file to file and keeps no
// tree). Exits with ncdu's status; 1 when no browser came within a minute.
//     brimvale_ncdu_load FILE     (under brimvale_run_one for its time and memory)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brimvale_ncdu_load FILE\n");
        return 2;
    }
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0)
        return 1;
    if (child == 0) {
        ::setenv("TERM", "xterm", 1);
        ::execlp("ncdu", "ncdu", "-f", argv[1], static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    bool quit = false;
    char buffer[65536];
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0)
            break;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.size() > 4096)
            seen.erase(0, seen.size() - 4096);
        // The browser's status line: the tree is read.
        if (!quit && seen.find("Total disk usage") != std::string::npos) {
            quit = ::write(terminal, "q", 1) == 1;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!quit) {
        std::fprintf(stderr, "brimvale_ncdu_load: ncdu showed no browser\n");
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
