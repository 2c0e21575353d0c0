// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer on the scan reader (make fuzz): any input either fails with an
// error naming its place (a line and column, or the folder holding a name
// twice), or reads into a tree that, written and read
// again, gives the same bytes again. Address and undefined-behaviour
// sanitizers catch the rest.

#include "core/scan/ScanFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
ScanSource sourceOf(const char* bytes, size_t size)
{
    // Pieces of 61 bytes: boundaries fall everywhere.
    return [bytes, size, at = size_t{0}](char* into, size_t room) mutable -> long {
        const size_t n = std::min({room, size_t{61}, size - at});
        std::memcpy(into, bytes + at, n);
        at += n;
        return static_cast<long>(n);
    };
}

std::string written(const FolderTree& tree)
{
    std::string out;
    writeScan(tree, {"fuzz", "1", 0}, [&out](const char* bytes, size_t size) {
        out.append(bytes, size);
        return true;
    });
    return out;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScanLimits limits;
    limits.mostDepth = 256;
    limits.mostEntries = 100000;
    FolderTree tree;
    const ScanRead read = readScan(sourceOf(reinterpret_cast<const char*>(data), size), {4096}, tree, limits);
    if (!read.ok) {
        if ((read.error.rfind("line ", 0) != 0 && read.error.rfind("in /", 0) != 0) || !tree.nodes.empty())
            std::abort();   // every error names its place, and leaves no tree
        return 0;
    }
    const std::string once = written(tree);
    FolderTree again;
    const ScanRead reread = readScan(sourceOf(once.data(), once.size()), {4096}, again, limits);
    if (!reread.ok) {
        std::fprintf(stderr, "a scan written from a read one does not read: %s\n", reread.error.c_str());
        std::abort();
    }
    if (written(again) != once || again.nodes[0].subtree.diskUse[0] != tree.nodes[0].subtree.diskUse[0])
        std::abort();
    return 0;
}
