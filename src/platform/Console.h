// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command line needs of the terminal and of Ctrl+C. Declared here,
// implemented per platform (linux/Console.cpp).

#include <atomic>
#include <chrono>

// Whether standard error is a terminal (then progress is shown there).
bool standardErrorIsTerminal();

// How long a walk may take to wind down after Ctrl+C before the process ends
// without it (a worker held inside a stalled mount never winds down).
inline constexpr std::chrono::milliseconds kInterruptGrace{150};

// Takes Ctrl+C (and SIGTERM, SIGHUP) for the rest of the process: they are
// blocked in the calling thread and every thread it starts later, and taken
// by a watcher thread of its own, so that a thread waiting in the kernel
// cannot hold the signal undelivered. The watcher sets the returned flag at
// once (the walk polls it), removes a scan file being written, and,
// kInterruptGrace later, ends the process with status 128 + the signal (130
// for Ctrl+C), first clearing the progress line when `clearProgressLine`.
// Call it before any other thread starts.
const std::atomic<bool>& watchInterrupt(bool clearProgressLine);

// A closed pipe ends the program quietly, as it does other filters, even
// when the caller left SIGPIPE ignored.
void endQuietlyOnClosedPipe();
