#pragma once
// Made-up drives for the drive table and the dialogs that show it.

#include "core/volume/DriveTable.h"

#include <map>

struct FakeDrive {
    std::string rootPath;
    DriveKind kind = DriveKind::Fixed;
    bool answers = true;          // false: the volume query fails
    uint32_t clusterSize = 4096;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
};

class FakeDriveSource : public DriveSource {
public:
    explicit FakeDriveSource(std::vector<FakeDrive> list = {}) : drives(std::move(list)) {}

    std::vector<Drive> listDrives() override
    {
        std::vector<Drive> out;
        for (const FakeDrive& d : drives)
            out.push_back({d.rootPath, d.kind, "/dev/fake" + std::to_string(out.size()), "ext4"});
        return out;
    }
    std::optional<VolumeFigures> queryVolume(const std::string& mountPoint) override
    {
        ++spaceQueries[mountPoint];
        const FakeDrive* d = find(mountPoint);
        if (d == nullptr || !d->answers)
            return std::nullopt;
        return VolumeFigures{d->freeBytes, d->totalBytes, d->clusterSize};
    }

    std::vector<FakeDrive> drives;
    std::map<std::string, int> spaceQueries;

private:
    const FakeDrive* find(const std::string& rootPath) const
    {
        for (const FakeDrive& d : drives)
            if (d.rootPath == rootPath)
                return &d;
        return nullptr;
    }
};
