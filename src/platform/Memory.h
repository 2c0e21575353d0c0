// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hints to the system about memory the program is about to fill. Declared
// here, implemented per platform (linux/Memory.cpp).

#include <cstddef>

// Asks for `bytes` at `start`, not yet touched, to be backed by large pages
// where the system has them: a folder tree of a million folders fills 120 MB
// at once, and on some machines (virtual ones most) each 4 KB page's first
// touch costs 10 µs. A hint only; nothing changes where it is refused.
void preferLargePages(void* start, size_t bytes);

// Makes the pages of `bytes` at `start`, about to be filled, present at
// once rather than one fault at a time. A hint only, as above.
void prefault(void* start, size_t bytes);

// Gives back the pages wholly inside `bytes` at `start`, whose contents are
// no longer wanted (they read as zeros after): a list copied elsewhere a
// piece at a time frees its memory as it goes.
void releasePages(void* start, size_t bytes);

// Memory for a large list: `bytes` (a whole number of 2 MB pages) mapped
// from the system at a 2 MB boundary, and given back whole when unmapped,
// where a heap would keep pages it once held for its next allocations.
// Null when the system has none.
void* mapLargeBlock(size_t bytes);
void unmapLargeBlock(void* start, size_t bytes);
