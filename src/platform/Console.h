#pragma once
// What the command line needs of the terminal and of Ctrl+C. Declared here,
// implemented per platform (linux/Console.cpp).

#include <atomic>

// Whether standard error is a terminal (then progress is shown there).
bool standardErrorIsTerminal();
// Installs a SIGINT handler that sets the flag it returns; the walk polls it.
const std::atomic<bool>& watchInterrupt();
// A closed pipe ends the program quietly, as it does other filters, even
// when the caller left SIGPIPE ignored.
void endQuietlyOnClosedPipe();
// Ends the process at once with status 130; the first clears the progress
// line on standard error. Safe to call from any thread.
[[noreturn]] void exitInterrupted();
[[noreturn]] void clearProgressAndExitInterrupted();
