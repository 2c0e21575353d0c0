// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT as something an event loop can watch: each
// signal writes one byte to a descriptor. Declared here, implemented per platform
// (linux/TerminationSignals.cpp), so the UI holds no signal code of its own.

// Installs the handlers (once; again returns the same descriptor); the
// descriptor to watch for reading, or -1. A signal that comes before anyone
// watches waits in the descriptor.
int watchTerminationSignals();
// Takes the byte of one signal off the descriptor once it is readable.
void acknowledgeTerminationSignal();
// Puts the default handlers back.
void stopWatchingTerminationSignals();
