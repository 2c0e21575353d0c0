// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanCache.h"

#include "core/measure/FolderTree.h"
#include "core/scan/ScanFile.h"
#include "platform/ScanFiles.h"

#include <cstdio>

namespace {
// FNV-1a of the path's bytes: a name any filesystem takes, whatever the path.
std::string keyOf(const std::string& root)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : root) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
}   // namespace

std::string lastScanName(const std::string& root)
{
    return keyOf(root) + ".json.zst";
}

std::string previousScanName(const std::string& root)
{
    return keyOf(root) + ".previous.json.zst";
}

bool remembersScans(ProfileStore& store)
{
    return store.readInt("Scans", "Remember Last Scans", 1) != 0;
}

std::string rememberScan(const FolderTree& tree)
{
    if (tree.nodes.empty())
        return "no folder";
    const std::string folder = scanCacheFolder(true);
    if (folder.empty())
        return "no cache folder";
    const std::string& root = tree.nodes[0].name;
    const std::string last = folder + "/" + lastScanName(root);
    // Written whole under a name of its own first, then in place of the
    // last, which becomes the previous: a scan cut short by the end of the
    // program never stands for either.
    const std::string writing = folder + "/" + lastScanName(root) + ".writing.json.zst";
    if (std::string why = saveScanFile(tree, writing); !why.empty())
        return why;
    renameScan(last, folder + "/" + previousScanName(root));
    renameScan(writing, last);
    pruneScanCache(folder, kMostCachedScans, kMostCacheBytes);
    return {};
}

std::string previousScanOf(const std::string& root)
{
    const std::string folder = scanCacheFolder(false);
    if (folder.empty())
        return {};
    const std::string previous = folder + "/" + previousScanName(root);
    return isScanFile(previous) ? previous : std::string();
}
