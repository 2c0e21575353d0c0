#pragma once
// Made-up drives for the drive table and the dialogs that show it.

#include "core/volume/DriveTable.h"

#include <map>

struct FakeDrive {
    std::string rootPath;
    DriveKind kind = DriveKind::Fixed;
    bool answers = true;          // false: the space query fails
    uint32_t clusterSize = 4096;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
};

class FakeDriveSource : public DriveSource {
public:
    explicit FakeDriveSource(std::vector<FakeDrive> list = {}) : drives(std::move(list)) {}

    std::vector<Drive> ListDrives() override
    {
        std::vector<Drive> out;
        for (const FakeDrive& d : drives)
            out.push_back({d.rootPath, d.kind});
        return out;
    }
    bool QueryDiskSpace(const std::string& rootPath, uint64_t& freeToCaller, uint64_t& totalBytes,
                        uint64_t& totalFreeBytes) override
    {
        ++spaceQueries[rootPath];
        const FakeDrive* d = Find(rootPath);
        if (d == nullptr || !d->answers)
            return false;
        freeToCaller = d->freeBytes;
        totalBytes = d->totalBytes;
        totalFreeBytes = d->freeBytes;
        return true;
    }
    uint32_t GetClusterSize(const std::string& rootPath) override
    {
        const FakeDrive* d = Find(rootPath);
        return d ? d->clusterSize : 0;
    }

    std::vector<FakeDrive> drives;
    std::map<std::string, int> spaceQueries;

private:
    const FakeDrive* Find(const std::string& rootPath) const
    {
        for (const FakeDrive& d : drives)
            if (d.rootPath == rootPath)
                return &d;
        return nullptr;
    }
};
