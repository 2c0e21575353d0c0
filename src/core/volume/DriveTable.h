// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The content of the main window's drive list: one row per drive that the
// filters admit, then the totals row. No user interface here; the list shows
// the rows and asks driveCellText for each cell when it draws it.

#include "core/settings/Settings.h"
#include "core/volume/MountTable.h"
#include "core/volume/VolumeQuery.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DriveRow {
    int32_t driveNumber = 0;   // 1..n in mount-path order; 0 marks the totals row
    uint32_t clusterSize = 0;   // 0: not known (and always in the totals row)
    uint64_t usedBytes = 0;   // totalBytes - freeBytes, modulo 2^64
    uint64_t freeBytes = 0;   // free to the current user
    uint64_t totalBytes = 0;
    uint64_t sizeBytes = 0;   // the filesystem's own size, reserved blocks included (df's Size)
    uint64_t inodesTotal = 0;   // file slots; 0: not counted by the filesystem (and in the totals row)
    uint64_t inodesFree = 0;
    std::string rootPath;   // the mount point; empty in the totals row
    std::string device;   // what is mounted there; empty in the totals row
    std::string fsType;
    DriveKind kind = DriveKind::NotADrive;
    // A drive row: its query has not answered in time, its figures are not
    // known (the cells show "…"). The totals row: a late drive it would sum
    // is left out.
    bool late = false;
};

// What the table knows of a drive's figures while its query runs elsewhere.
struct DriveFigures {
    enum class State {
        Waiting,   // asked, not answered yet: no row until it answers
        Known,   // answered with figures
        Late,   // asked and not answered in time: a row without figures
        Failed,   // answered with a failure: no row
    };
    State state = State::Waiting;
    VolumeFigures figures{};   // with Known

    // A query's answer: Known, or Failed when there are no figures.
    static DriveFigures answered(const std::optional<VolumeFigures>& figures)
    {
        return figures ? DriveFigures{State::Known, *figures} : DriveFigures{State::Failed, {}};
    }
};

// Fixed drives are always listed; these admit the other kinds. All off at
// start and never stored.
struct DriveFilter {
    bool includeRemovable = false;
    bool includeNetwork = false;
    bool includeCdDvd = false;
    bool includeRamDisks = false;

    bool admits(DriveKind kind) const;
};

// Where the table gets its drives and their figures; tests hand in made-up ones.
class DriveSource {
public:
    virtual ~DriveSource() = default;
    virtual std::vector<Drive> listDrives() = 0;
    virtual std::optional<VolumeFigures> queryVolume(const std::string& mountPoint) = 0;
};

// This machine's mount table and statvfs.
class SystemDriveSource : public DriveSource {
public:
    std::vector<Drive> listDrives() override;
    std::optional<VolumeFigures> queryVolume(const std::string& mountPoint) override;
};

// Row indices, the totals row included; order does not matter.
using RowSelection = std::vector<int>;

class DriveTable {
public:
    // Empties the table and fills it afresh from drives already listed and
    // figures already asked for: rows for the admitted drives whose figures
    // are known or late, then the totals row over all of them.
    void assemble(const std::vector<Drive>& drives, const DriveFilter& filter,
                  const std::function<DriveFigures(const std::string& rootPath)>& figures);
    // Sums free and total bytes over the first `count` rows: all of them when
    // nothing is selected, else only the selected ones. Late rows add nothing.
    struct SpaceSums {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
    };
    SpaceSums sumDriveRows(int count, const RowSelection& selection) const;
    // Rewrites the totals row (the last row) from the current selection.
    void updateTotalsRow(const RowSelection& selection);

    int rowCount() const { return static_cast<int>(rows.size()); }
    const DriveRow& row(int index) const { return *rows.at(index); }
    // For a table that follows another one row by row (see DriveTableModel).
    void eraseRow(int index);
    void insertRow(int index, const DriveRow& row);
    void replaceRow(int index, const DriveRow& row);

private:
    std::vector<std::unique_ptr<DriveRow>> rows;
};

enum class DriveColumn { Drive, ClusterSize, UsedSpace, FreeSpace, TotalSpace };
inline constexpr int kDriveColumnCount = 5;

// "Drive", "Cluster Size", "Used Space", "Free Space", "Total Space".
std::string driveColumnHeading(DriveColumn column);
// A cell as the list shows it in these number options: "…" for a late
// drive's figures, and after a total that leaves a late drive out.
std::string driveCellText(const DriveRow& row, DriveColumn column, const NumberOptions& options);

// df's Use%: the used share of used + free, rounded up to a whole percent;
// none without figures (a late drive, an empty filesystem).
std::optional<uint32_t> usePercent(uint64_t usedBytes, uint64_t freeBytes);
