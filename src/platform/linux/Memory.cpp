// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memory.h"

#include <cstdint>
#include <sys/mman.h>

void preferLargePages(void* start, size_t bytes)
{
    // madvise takes whole pages: the ones inside the range.
    constexpr size_t kPage = 4096;
    const size_t skip = (kPage - reinterpret_cast<uintptr_t>(start) % kPage) % kPage;
    if (bytes <= skip)
        return;
    const size_t length = (bytes - skip) & ~(kPage - 1);
    if (length > 0)
        ::madvise(static_cast<char*>(start) + skip, length, MADV_HUGEPAGE);
}
