// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a scan is saved in and read from: plain, or compressed with
// gzip or zstd (Debian's zlib and libzstd). Written compressed when the
// name ends in ".gz" or ".zst"; read by what the file holds, whatever its
// name. "-" is standard input or output. Declared here, implemented per
// platform (linux/ScanFiles.cpp).

#include <cstddef>
#include <memory>
#include <string>

class ScanFileReader {
public:
    virtual ~ScanFileReader() = default;
    // Up to `room` bytes, as ScanSource gives them: 0 at the end, -1 when
    // the file (or its compression) is broken; error() says why.
    virtual long read(char* into, size_t room) = 0;
    virtual std::string error() const = 0;
};

class ScanFileWriter {
public:
    virtual ~ScanFileWriter() = default;
    virtual bool write(const char* bytes, size_t size) = 0;
    // Ends the compression and closes the file: false with error() when any
    // of it could not be written.
    virtual bool finish() = 0;
    virtual std::string error() const = 0;
};

// The folder kept scans go in ($XDG_CACHE_HOME/brimvale/scans, or
// ~/.cache/brimvale/scans), made when missing and `make`; empty when it
// cannot be (or, without `make`, when it is not there).
std::string scanCacheFolder(bool make);
// Whether a regular file stands at `path` (a link is not followed).
bool isScanFile(const std::string& path);
// Renames `from` to `to` in one folder (replacing `to`); false when it cannot.
bool renameScan(const std::string& from, const std::string& to);
// Keeps the newest files of `folder` within `mostFiles` and `mostBytes`.
void pruneScanCache(const std::string& folder, size_t mostFiles, uint64_t mostBytes);

// Null with `why` set when the file cannot be opened.
std::unique_ptr<ScanFileReader> openScanForReading(const std::string& path, std::string& why);
std::unique_ptr<ScanFileWriter> openScanForWriting(const std::string& path, std::string& why);
