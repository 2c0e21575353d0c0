#include "platform/Console.h"

#include <csignal>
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
