// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A walk saved and read again in the JSON export format that ncdu and gdu
// read and write (major version 1, minor 2):
//   [1, 2, {metadata}, [{root info}, {file info}, [{folder info}, ...], ...]]
// Every figure Brimvale shows is computed from the sizes a scan holds, so a
// scan made elsewhere answers for any cluster size. Names are the exact
// bytes: written as they are (only '"', '\' and control characters
// escaped), read back as given, \u escapes as UTF-8.
//
// Reading streams: the input is read a piece at a time and the tree is
// built as it comes, so a file of any size costs the tree it describes and
// no more; a hostile one (wrong version, nesting past the limit, numbers
// past 64 bits, names holding '/' or being "." or "..", junk) stops at the
// first fault with its line and column.

#include "core/measure/FolderTree.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScanInfo {
    std::string program;   // "brimvale", "ncdu", "gdu"
    std::string version;
    int64_t timestamp = 0;   // seconds since 1970, as the metadata says
    // Read: what was taken otherwise than written (names given twice in a
    // folder, each later one renamed), the first few in words.
    std::vector<std::string> warnings;
};

// Takes the next bytes of a scan being written; false when they cannot be
// written (the writing stops).
using ScanSink = std::function<bool(const char* bytes, size_t size)>;
// Gives up to `room` bytes of a scan being read: how many, 0 at the end, -1
// when the input failed.
using ScanSource = std::function<long(char* into, size_t room)>;

// Writes `tree` (a walk's, its files kept) with `info` as its metadata,
// its text made on up to `threads` threads (0: as many as help) and given
// to the sink in order from the calling thread. False when the sink
// refused (nothing more is given to it then), or the tree is deeper than a
// scan may nest (nothing written then).
bool writeScan(const FolderTree& tree, const ScanInfo& info, const ScanSink& sink, unsigned threads = 0);
// How many levels of folders lie below the measured one.
size_t depthOf(const FolderTree& tree);

// How deep a scan may nest, for the writer as for the reader: deeper than
// any real tree, and read without recursion.
inline constexpr size_t kMostScanDepth = 65536;
struct ScanLimits {
    size_t mostDepth = kMostScanDepth;   // folders inside folders
    uint64_t mostEntries = 200'000'000;   // files and folders
};

struct ScanRead {
    bool ok = false;
    std::string error;   // "line 3, column 17: ..."
    ScanInfo info;
};
// Reads a scan into `tree` at `clusterSizes` (one, or the size table's
// six), every file kept, as a walk of its root would have left it; the
// largest files are chosen as `tree` asks (largestFilesWanted, fileRank,
// fileFigure), as for a walk.
ScanRead readScan(const ScanSource& source, const std::vector<uint32_t>& clusterSizes, FolderTree& tree,
                  const ScanLimits& limits = {});

// The same from the file at `path` (plain, gzip or zstd, told by what it
// holds; "-": standard input); the error says the file's own fault (cannot
// be opened, broken compression) before the reading's.
ScanRead readScanFile(const std::string& path, const std::vector<uint32_t>& clusterSizes, FolderTree& tree);
// `tree` saved at `path` as a scan this program makes now (gzip or zstd for
// a name ending in .gz or .zst; "-": standard output), written whole or
// failed; empty, or why not.
std::string saveScanFile(const FolderTree& tree, const std::string& path);
