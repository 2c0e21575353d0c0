#pragma once
// Space figures and cluster size of one mounted filesystem, named by its
// mount point. Neither says anything to the user; callers decide.

#include <cstdint>
#include <string>

// True with all three outputs set, or false with them untouched. Totals are
// as the calling user sees them, so that total - free is the used space that
// df reports and free is its Avail.
bool QueryDiskSpace(const char* rootPath, uint64_t& freeToCaller, uint64_t& totalBytes, uint64_t& totalFreeBytes);

class DriveInfo {
public:
    explicit DriveInfo(const std::string& path);
    virtual ~DriveInfo() = default;

    // Takes an absolute path (first character '/'); otherwise false and the
    // root stays as it was.
    bool SetRootPath(const std::string& path);
    const std::string& GetRootPath() const { return rootPath; }
    // The allocation unit in bytes, or 0 when the root is empty or the
    // filesystem does not answer.
    uint32_t GetClusterSize() const;

private:
    std::string rootPath;
};
