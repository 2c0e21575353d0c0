// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace {
// madvise takes whole pages: the ones inside the range.
void adviseWholePages(void* start, size_t bytes, int advice)
{
    constexpr size_t kPage = 4096;
    const size_t skip = (kPage - reinterpret_cast<uintptr_t>(start) % kPage) % kPage;
    if (bytes <= skip)
        return;
    const size_t length = (bytes - skip) & ~(kPage - 1);
    if (length > 0)
        ::madvise(static_cast<char*>(start) + skip, length, advice);
}
}   // namespace

void preferLargePages(void* start, size_t bytes)
{
    adviseWholePages(start, bytes, MADV_HUGEPAGE);
}

void prefault(void* start, size_t bytes)
{
    // One call fills the page tables for the whole range, where a first
    // touch of each page would trap once per page (on a virtual machine,
    // each trap costs as much as recording a hundred files). Older kernels
    // refuse it; the pages then come as they are touched.
#ifdef MADV_POPULATE_WRITE
    adviseWholePages(start, bytes, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

void releasePages(void* start, size_t bytes)
{
    adviseWholePages(start, bytes, MADV_DONTNEED);
}

void* mapLargeBlock(size_t bytes)
{
    // Mapped a large page more than asked, then trimmed to the boundary.
    constexpr size_t kAlign = size_t{2} << 20;
    auto* mapped =
        static_cast<char*>(::mmap(nullptr, bytes + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (mapped == MAP_FAILED)
        return nullptr;
    const size_t before = (kAlign - reinterpret_cast<uintptr_t>(mapped) % kAlign) % kAlign;
    char* start = mapped + before;
    if (before > 0)
        ::munmap(mapped, before);
    if (const size_t after = kAlign - before; after > 0)
        ::munmap(start + bytes, after);
    return start;
}

void unmapLargeBlock(void* start, size_t bytes)
{
    ::munmap(start, bytes);
}
