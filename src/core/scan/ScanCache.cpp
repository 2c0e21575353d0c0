// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanCache.h"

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
