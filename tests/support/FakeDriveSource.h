// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Made-up drives for the drive table and the dialogs that show it. Queries
// may come from several threads at once (the main window asks off its UI
// thread); a drive can be made to stall its queries until released.

#include "core/volume/DriveTable.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

struct FakeDrive {
    std::string rootPath;
    DriveKind kind = DriveKind::Fixed;
    bool answers = true;   // false: the volume query fails
    uint32_t clusterSize = 4096;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    bool stalls = false;   // the query waits until the drive stops stalling
    std::string fsType = "ext4";
    std::string device;   // "/dev/fakeN" when empty
};

class FakeDriveSource : public DriveSource {
public:
    explicit FakeDriveSource(std::vector<FakeDrive> list = {}) : drives(std::move(list)) { }
    // Shared, as the windows and their query threads hold a drive source.
    static std::shared_ptr<FakeDriveSource> make(std::vector<FakeDrive> list = {})
    {
        return std::make_shared<FakeDriveSource>(std::move(list));
    }

    std::vector<Drive> listDrives() override
    {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return !listingStalls; });
        ++listings;
        std::vector<Drive> out;
        for (const FakeDrive& d : drives)
            out.push_back(
                {d.rootPath, d.kind, d.device.empty() ? "/dev/fake" + std::to_string(out.size()) : d.device, d.fsType});
        return out;
    }
    std::optional<VolumeFigures> queryVolume(const std::string& mountPoint) override
    {
        std::unique_lock lock(mutex);
        ++queries[mountPoint];
        released.wait(lock, [&] {
            const FakeDrive* d = find(mountPoint);
            return d == nullptr || !d->stalls;
        });
        ++answered[mountPoint];
        const FakeDrive* d = find(mountPoint);
        if (d == nullptr || !d->answers)
            return std::nullopt;
        return VolumeFigures{d->freeBytes, d->totalBytes, d->clusterSize, d->totalBytes, 0, true};
    }

    // Changes the drives while queries may be running. Wakes them under the
    // lock: a query thread holding the last share of this source may destroy
    // it as soon as it runs.
    template <typename Change>
    void change(Change&& apply)
    {
        std::lock_guard lock(mutex);
        apply(drives);
        released.notify_all();
    }
    int spaceQueries(const std::string& mountPoint)
    {
        std::lock_guard lock(mutex);
        return queries[mountPoint];
    }

    // Queries of `mountPoint` that have returned (a stalled one once released).
    int answeredQueries(const std::string& mountPoint)
    {
        std::lock_guard lock(mutex);
        return answered[mountPoint];
    }

    std::vector<FakeDrive> drives;   // change() them once queries may run
    std::atomic<int> listings{0};   // listDrives calls
    bool listingStalls = false;   // listDrives waits until it is false; change() it

private:
    const FakeDrive* find(const std::string& rootPath) const
    {
        for (const FakeDrive& d : drives)
            if (d.rootPath == rootPath)
                return &d;
        return nullptr;
    }

    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, int> queries;
    std::map<std::string, int> answered;
};
