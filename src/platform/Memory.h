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
