#include "platform/Console.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {
std::atomic<bool> interrupted{false};

void onInterrupt(int)
{
    interrupted.store(true);
}
}  // namespace

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

const std::atomic<bool>& watchInterrupt()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    return interrupted;
}

void endQuietlyOnClosedPipe()
{
    ::signal(SIGPIPE, SIG_DFL);
}

void exitInterrupted()
{
    std::_Exit(130);
}

void clearProgressAndExitInterrupted()
{
    static const char clear[] = "\r\033[K";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, clear, sizeof clear - 1);
    std::_Exit(130);
}
