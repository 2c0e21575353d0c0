#pragma once
// What the command line needs of the terminal and of Ctrl+C. Declared here,
// implemented per platform (linux/Console.cpp).

#include <atomic>

// Whether standard error is a terminal (then progress is shown there).
bool standardErrorIsTerminal();
// Installs a SIGINT handler that sets the flag it returns; the walk polls it.
const std::atomic<bool>& watchInterrupt();
