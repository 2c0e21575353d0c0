// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's memory of each folder's last scan, for "Compare with Last
// Time": after a walk, the folder's scan is kept in the cache folder
// ($XDG_CACHE_HOME/brimvale/scans) under a name made from its path, and
// the one kept before becomes its "previous". The cache holds at most
// kMostCachedScans files and kMostCacheBytes; the oldest go first. Off when
// the settings say so (Scans, "Remember Last Scans" = 0).

#include "core/settings/Settings.h"

#include <cstdint>
#include <string>

inline constexpr size_t kMostCachedScans = 64;
inline constexpr uint64_t kMostCacheBytes = uint64_t{1} << 30;

// The cache's files for the folder at `root`: its last scan and the one
// before it.
std::string lastScanName(const std::string& root);
std::string previousScanName(const std::string& root);

bool remembersScans(ProfileStore& store);

struct FolderTree;
// Keeps `tree`'s scan as its folder's last, the one before it as its
// previous, and the cache within its bounds; the reason when it could not.
// Runs on any thread (the window's job calls it off the UI thread).
std::string rememberScan(const FolderTree& tree);
// The previous scan kept of the folder at `root`, or empty: a look, nothing
// made, so the UI thread may ask.
std::string previousScanOf(const std::string& root);
