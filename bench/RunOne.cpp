// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one command with its output thrown away and prints its wall time in
// seconds and its peak resident memory in KiB: "SECONDS PEAK_KB". A small
// program of its own, so that the child's peak is not lifted by a large
// parent's (a forked child counts its parent's pages until it execs).
//     brimvale_run_one COMMAND [ARG ...]

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brimvale_run_one COMMAND [ARG ...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %ld\n", seconds.count(), usage.ru_maxrss);
    return 0;
}
