#pragma once
// Which mounted filesystems are drives, and of which kind. The mount table is
// read from a mountinfo file and block devices are looked up in a sysfs
// folder, both passed in so that tests can hand in fixtures.

#include <cstdint>
#include <string>
#include <vector>

// The kinds of drive, numbered like the type codes that the drive table
// filters on. A mount that is NotADrive never becomes a row.
enum class DriveKind : int {
    NotADrive = 0,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdDvd = 5,
    RamDisk = 6,
};

// One line of the mount table, as far as classifying it needs.
struct MountEntry {
    int id = 0;   // the mount's ID, and that of the mount it sits on
    int parentId = 0;
    std::string target;   // mount point, unescaped
    std::string fsType;   // "ext4", "fuse.sshfs", ...
    std::string source;   // "/dev/sda1", "server:/export", "tmpfs", ...
    std::string fsRoot;   // the folder of the filesystem mounted here ("/" unless a bind mount)
    unsigned major = 0;
    unsigned minor = 0;
    bool readOnly = false;
};

struct Drive {
    std::string rootPath;   // the mount point
    DriveKind kind = DriveKind::NotADrive;
    std::string device;   // what is mounted: "/dev/sda1", "server:/export", "tmpfs"
    std::string fsType;   // "ext4", "nfs4", ...
    uint64_t deviceNumber = 0;   // as stat gives it for files on it; 0: unknown
};

// The lines of a mountinfo file in order; lines that cannot be parsed are
// skipped. False only when the file cannot be read at all.
bool readMountTable(const std::string& mountinfoPath, std::vector<MountEntry>& mounts);

DriveKind classifyMount(const MountEntry& mount, const std::string& sysfsRoot);

// One entry per filesystem, like df: a mount hidden by a later mount on the
// same path or on a folder above it is dropped, a filesystem mounted more
// than once is kept at its shortest mount path, and what is no drive at all
// (at any of its mounts) is left out. Sorted by mount path.
std::vector<Drive> listDrives(const std::vector<MountEntry>& mounts, const std::string& sysfsRoot);

// This machine's drives, from /proc/self/mountinfo and /sys.
std::vector<Drive> listSystemDrives();

// Filesystems the kernel makes up (proc, sysfs, cgroup, ...), which hold no
// files of anyone's: a folder walk counts their mount points but does not go in.
bool isKernelFilesystem(const MountEntry& mount);
// This machine's kernel filesystems by device number (as stat gives it), sorted.
std::vector<uint64_t> listKernelFilesystemDevices();
