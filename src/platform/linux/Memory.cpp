// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memory.h"

#include <cstdint>
#include <sys/mman.h>

void preferLargePages(void* start, size_t bytes)
{
    // madvise takes whole pages: the ones inside the range.
    constexpr uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
