// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Console.h"
#include "platform/linux/FileBeside.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {
// The watcher's state lives as long as the process: the watcher is never
// joined, and touches nothing else.
std::atomic<bool> interrupted{false};
std::atomic<bool> clearLine{false};

void takeInterrupts(sigset_t set)
{
    int signal = 0;
    while (sigwait(&set, &signal) != 0) { }
    interrupted.store(true);
    // A scan being written is never left half made beside its target.
    removeUncommittedFiles();
    const timespec grace{0, static_cast<long>(std::chrono::nanoseconds(kInterruptGrace).count())};
    nanosleep(&grace, nullptr);
    if (clearLine.load()) {
        static const char clear[] = "\r\033[K";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, clear, sizeof clear - 1);
    }
    std::_Exit(128 + signal);
}
}   // namespace

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

const std::atomic<bool>& watchInterrupt(bool clearProgressLine)
{
    clearLine.store(clearProgressLine);
    static const bool started = [] {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        try {
            std::thread(takeInterrupts, set).detach();
        } catch (...) {
            // No thread to take it: Ctrl+C goes back to ending the process at once.
            pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
            return false;
        }
        return true;
    }();
    (void)started;
    return interrupted;
}

void endQuietlyOnClosedPipe()
{
    ::signal(SIGPIPE, SIG_DFL);
}
