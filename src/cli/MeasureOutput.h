// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `brimvale measure` says about what it measured: each PATH's figures
// (with the breakdown, the top list, the types or the prediction asked
// for), and their total, as text or as JSON; and the folders it could not
// read, on standard error.

#include "cli/Json.h"
#include "cli/MeasureRequest.h"

#include "core/measure/FolderTree.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "core/settings/Settings.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

// What a walk gave: the figures at one size or at six, and what it could not read.
struct MeasureOutcome {
    std::string path;   // absolute
    uint32_t clusterSize = 0;   // with `use`
    std::optional<FolderUse> use;
    std::optional<FolderUse> table;
    MeasureReport report;
    double seconds = 0;
    FolderTree tree;   // with --depth
    std::optional<MeasureTarget> target;
};

// An outcome's figures whatever the walk gave (disk use by cluster size,
// its one or the six), or several outcomes' added up: each path's disk use
// is at its own cluster size, and paths measured at the same size add up
// under it.
struct OutcomeFigures {
    uint64_t folders = 0;
    uint64_t files = 0;
    uint64_t totalBytes = 0;
    std::map<uint32_t, uint64_t> diskUse;
    std::map<uint32_t, uint64_t> linkedOnceDiskUse;
    FolderExtras extras;

    void add(const OutcomeFigures& other)
    {
        folders += other.folders;
        files += other.files;
        addBytes(totalBytes, other.totalBytes);
        for (const auto& [size, bytes] : other.diskUse)
            addBytes(diskUse[size], bytes);
        for (const auto& [size, bytes] : other.linkedOnceDiskUse)
            addBytes(linkedOnceDiskUse[size], bytes);
        addBytes(extras.allocatedBytes, other.extras.allocatedBytes);
        extras.linkedOnceFiles += other.extras.linkedOnceFiles;
        addBytes(extras.linkedOnceBytes, other.extras.linkedOnceBytes);
        addBytes(extras.targetBytes, other.extras.targetBytes);
        extras.targetTooLarge += other.extras.targetTooLarge;
    }
};

OutcomeFigures figuresOf(const MeasureOutcome& outcome);

// --total: every PATH's figures added up.
struct MeasureTotal {
    uint64_t paths = 0;
    OutcomeFigures sum;
    uint64_t unreadableFolders = 0;
    uint64_t unexaminedFiles = 0;
    double seconds = 0;
    std::optional<MeasureTarget> targetDrive;

    void add(const MeasureOutcome& outcome)
    {
        ++paths;
        sum.add(figuresOf(outcome));
        unreadableFolders += outcome.report.unreadableFolders;
        unexaminedFiles += outcome.report.unexaminedFiles;
        seconds += outcome.seconds;
        targetDrive = outcome.target;
    }
};

void tellUnreadable(const MeasureReport& report, std::ostream& err);
Json measurementJson(const MeasureRequest& request, const MeasureOutcome& outcome);
// One PATH's result as text.
void printMeasurement(const MeasureRequest& request, const MeasureOutcome& outcome, const NumberOptions& numbers,
                      std::ostream& out);
Json totalJson(const MeasureTotal& total);
void printTotal(const MeasureTotal& total, const NumberOptions& numbers, std::ostream& out);
