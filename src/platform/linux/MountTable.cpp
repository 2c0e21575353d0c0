// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/MountTable.h"
#include "platform/linux/LongPath.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unordered_map>
#include <utility>

#include <libmount/libmount.h>

namespace {

// Kernel-made filesystems that hold no user data.
const std::set<std::string_view> kPseudo = {
    "autofs",   "binfmt_misc", "bpf",     "cgroup",     "cgroup2",    "configfs",     "debugfs", "devpts",
    "devtmpfs", "efivarfs",    "fusectl", "hugetlbfs",  "mqueue",     "nfsd",         "none",    "nsfs",
    "proc",     "pstore",      "rootfs",  "rpc_pipefs", "securityfs", "selinuxfs",    "smackfs", "sysfs",
    "tracefs",  "binder",      "cpuset",  "pipefs",     "sockfs",     "anon_inodefs",
};

const std::set<std::string_view> kNetwork = {
    "nfs",       "nfs4",   "cifs", "smb3", "smbfs", "ncpfs",    "ncp",    "afs",    "ceph",     "9p",
    "glusterfs", "lustre", "gpfs", "coda", "davfs", "virtiofs", "vboxsf", "beegfs", "orangefs", "sshfs",
};

// Network filesystems that run in user space, by their fuse subtype.
const std::set<std::string_view> kFuseNetwork = {
    "sshfs",   "s3fs",      "rclone",   "davfs2", "glusterfs", "ceph-fuse",
    "gcsfuse", "curlftpfs", "smbnetfs", "goofys", "blobfuse",  "blobfuse2",
};

// Read-only images that are mounted as part of the system, not drives.
const std::set<std::string_view> kImages = {"squashfs", "erofs", "cramfs"};

// User-space filesystems that hold no storage of their own: desktop bridges,
// container views, packages mounted to be run.
const std::set<std::string_view> kFuseViews = {
    "portal",   "gvfsd-fuse", "lxcfs",         "kio-fuse",       "xdg-document-portal",
    "snapfuse", "squashfuse", "squashfuse_ll", "fuse-overlayfs", "flatpak-builder",
};

constexpr unsigned kCdromMajor = 11;

// Whether `path` is `folder` or lies inside it.
bool isBelow(std::string_view path, std::string_view folder)
{
    if (folder == "/")
        return path.starts_with('/');
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool hasOption(const char* options, std::string_view wanted)
{
    if (options == nullptr)
        return false;
    std::string_view rest(options);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (rest.substr(0, comma) == wanted)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

// "1" in a sysfs file that holds a single number.
bool sysfsFlag(const std::string& path)
{
    std::ifstream in(path);
    int value = 0;
    return in >> value && value == 1;
}

// Whether the disk that holds this block device says its medium can be taken
// out. A partition has no `removable` of its own; its disk, the folder above
// it, has.
bool isRemovableDevice(const MountEntry& mount, const std::string& sysfsRoot)
{
    std::vector<std::string> folders;
    if (mount.major != 0)
        folders.push_back(sysfsRoot + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor));
    if (mount.source.starts_with("/dev/"))
        folders.push_back(sysfsRoot + "/class/block/" + mount.source.substr(mount.source.rfind('/') + 1));
    for (const std::string& folder : folders) {
        if (sysfsFlag(folder + "/removable") || sysfsFlag(folder + "/../removable"))
            return true;
    }
    return false;
}

}   // namespace

bool readMountTable(const std::string& mountinfoPath, std::vector<MountEntry>& mounts)
{
    libmnt_table* table = mnt_new_table();
    if (table == nullptr)
        return false;
    // A line the parser does not understand is skipped; the rest still count.
    mnt_table_set_parser_errcb(table, [](libmnt_table*, const char*, int) { return 1; });
    if (mnt_table_parse_file(table, mountinfoPath.c_str()) != 0) {
        mnt_unref_table(table);
        return false;
    }
    libmnt_iter* iter = mnt_new_iter(MNT_ITER_FORWARD);
    libmnt_fs* fs = nullptr;
    while (iter != nullptr && mnt_table_next_fs(table, iter, &fs) == 0) {
        const char* target = mnt_fs_get_target(fs);
        if (target == nullptr || target[0] != '/')
            continue;
        MountEntry entry;
        entry.id = mnt_fs_get_id(fs);
        entry.parentId = mnt_fs_get_parent_id(fs);
        entry.target = target;
        const char* type = mnt_fs_get_fstype(fs);
        entry.fsType = type ? type : "";
        const char* source = mnt_fs_get_source(fs);
        entry.source = source ? source : "";
        const char* root = mnt_fs_get_root(fs);
        entry.fsRoot = root ? root : "/";
        const dev_t device = mnt_fs_get_devno(fs);
        entry.major = major(device);
        entry.minor = minor(device);
        entry.readOnly = hasOption(mnt_fs_get_vfs_options(fs), "ro") || hasOption(mnt_fs_get_fs_options(fs), "ro");
        mounts.push_back(std::move(entry));
    }
    mnt_free_iter(iter);
    mnt_unref_table(table);
    return true;
}

DriveKind classifyMount(const MountEntry& mount, const std::string& sysfsRoot)
{
    const std::string_view type = mount.fsType;
    const std::string_view subtype = type.starts_with("fuse.") ? type.substr(5) : std::string_view();

    if (isKernelFilesystem(mount))
        return DriveKind::NotADrive;
    if (type == "overlay" || type == "aufs")
        return mount.target == "/" ? DriveKind::Fixed : DriveKind::NotADrive;
    if (kNetwork.contains(type) || kFuseNetwork.contains(subtype))
        return DriveKind::Remote;
    if (type == "iso9660" || type == "udf" || mount.major == kCdromMajor)
        return DriveKind::CdDvd;
    if (type == "tmpfs" || type == "ramfs" || mount.source.starts_with("/dev/zram") ||
        mount.source.starts_with("/dev/ram"))
        return DriveKind::RamDisk;
    if (kImages.contains(type))
        return DriveKind::NotADrive;
    if (type == "fuse" || !subtype.empty()) {
        // Other user-space filesystems: a remote one names its host; bridges
        // and views are no drive; the rest (fuse2fs on an image, a FAT
        // driver) hold files of their own. An AppImage is mounted to be run.
        const bool namesHost = mount.source.find(':') != std::string::npos || mount.source.starts_with("//");
        if (namesHost)
            return DriveKind::Remote;
        if (kFuseViews.contains(subtype) || mount.target.starts_with("/tmp/.mount_"))
            return DriveKind::NotADrive;
    }
    if (isBelow(mount.target, "/media") || isBelow(mount.target, "/run/media") || isRemovableDevice(mount, sysfsRoot))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

namespace {
// How many mounts sit on each mount path or on a folder above it. Counted
// rather than compared pair by pair, so that a thousand mounts stacked on one
// path list in milliseconds: the paths in tree order ('/' before any other
// character, so a folder's subfolders follow it), each adding its own mounts
// to those of the nearest mount path above it, found on a stack.
std::unordered_map<std::string_view, size_t> mountsOnOrAbove(const std::vector<MountEntry>& mounts)
{
    std::unordered_map<std::string_view, size_t> mountsAt;
    for (const MountEntry& mount : mounts)
        ++mountsAt[mount.target];
    std::vector<std::string_view> paths;
    for (const auto& [path, count] : mountsAt)
        paths.push_back(path);
    std::sort(paths.begin(), paths.end(), [](std::string_view a, std::string_view b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return a[i] == '/' ||
                    (b[i] != '/' && static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]));
        return a.size() < b.size();
    });
    std::unordered_map<std::string_view, size_t> onOrAbove;
    std::vector<std::string_view> above;
    for (std::string_view path : paths) {
        while (!above.empty() && !isBelow(path, above.back()))
            above.pop_back();
        onOrAbove[path] = mountsAt[path] + (above.empty() ? 0 : onOrAbove[above.back()]);
        above.push_back(path);
    }
    return onOrAbove;
}

// The ancestors of each mount (the mounts it sits on, and theirs) that are
// on its path or above it. Remembered: a mount on its parent's path or below
// it has one more such ancestor than its parent, so a stack or a nesting a
// thousand deep is counted in one climb, not one per mount.
class AncestorsOnOrAbove {
public:
    explicit AncestorsOnOrAbove(const std::vector<MountEntry>& mounts)
    {
        for (const MountEntry& mount : mounts)
            byId.emplace(mount.id, &mount);
    }

    size_t of(const MountEntry& mount)
    {
        std::vector<const MountEntry*> chain;
        size_t count = 0;
        for (const MountEntry* at = &mount;;) {
            if (const auto it = counted.find(at); it != counted.end()) {
                count = it->second;
                break;
            }
            const auto parent = byId.find(at->parentId);
            const bool below = parent != byId.end() && parent->second != at && chain.size() < byId.size() &&
                isBelow(at->target, parent->second->target);
            if (!below) {
                count = byWalking(*at);
                counted.emplace(at, count);
                break;
            }
            chain.push_back(at);
            at = parent->second;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            counted.emplace(*it, ++count);
        return counted.at(&mount);
    }

private:
    // One by one, up the chain of parents (a loop in it ends the climb).
    size_t byWalking(const MountEntry& mount) const
    {
        size_t count = 0;
        const MountEntry* at = &mount;
        for (size_t depth = 0; depth < byId.size(); ++depth) {
            const auto parent = byId.find(at->parentId);
            if (parent == byId.end() || parent->second == at || parent->second == &mount)
                break;
            at = parent->second;
            if (isBelow(mount.target, at->target))
                ++count;
        }
        return count;
    }

    std::unordered_map<int, const MountEntry*> byId;
    std::unordered_map<const MountEntry*, size_t> counted;
};
}   // namespace

std::vector<Drive> listDrives(const std::vector<MountEntry>& mounts, const std::string& sysfsRoot)
{
    using Device = std::pair<unsigned, unsigned>;
    // Whether a filesystem is a drive at all is decided over all its mounts
    // first: one that the kernel makes up, or that is mounted anywhere below
    // /proc or /sys, is none wherever else it is bound.
    std::set<Device> kernelMade;
    for (const MountEntry& mount : mounts)
        if (isKernelFilesystem(mount))
            kernelMade.insert({mount.major, mount.minor});

    // One drive per filesystem, at its shortest visible mount path (the first
    // of equal length in table order). A mount is hidden, and df leaves it
    // out, when another mount sits on its path or on a folder above it
    // without being one that it is itself mounted on: that one came later and
    // covers it. So a mount is visible when every other mount on its path or
    // above it is one of its ancestors.
    const std::unordered_map<std::string_view, size_t> onOrAbove = mountsOnOrAbove(mounts);
    AncestorsOnOrAbove ancestors(mounts);
    std::map<Device, size_t> indexOfDevice;
    std::vector<Drive> drives;
    for (const MountEntry& mount : mounts) {
        const Device device{mount.major, mount.minor};
        if (kernelMade.contains(device))
            continue;
        if (onOrAbove.at(mount.target) - 1 > ancestors.of(mount))
            continue;
        const DriveKind kind = classifyMount(mount, sysfsRoot);
        if (kind == DriveKind::NotADrive)
            continue;
        const auto [it, inserted] = indexOfDevice.emplace(device, drives.size());
        if (inserted)
            drives.push_back({mount.target, kind, mount.source, mount.fsType, makedev(mount.major, mount.minor)});
        else if (mount.target.size() < drives[it->second].rootPath.size())
            drives[it->second] = {mount.target, kind, mount.source, mount.fsType, makedev(mount.major, mount.minor)};
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.rootPath < b.rootPath; });
    return drives;
}

std::vector<Drive> listSystemDrives()
{
    std::vector<MountEntry> mounts;
    readMountTable("/proc/self/mountinfo", mounts);
    return listDrives(mounts, "/sys");
}

bool isKernelFilesystem(const MountEntry& mount)
{
    return isBelow(mount.target, "/proc") || isBelow(mount.target, "/sys") || kPseudo.contains(mount.fsType);
}

std::vector<uint64_t> listKernelFilesystemDevices()
{
    std::vector<MountEntry> mounts;
    readMountTable("/proc/self/mountinfo", mounts);
    std::vector<uint64_t> devices;
    for (const MountEntry& mount : mounts)
        if (isKernelFilesystem(mount))
            devices.push_back(makedev(mount.major, mount.minor));
    std::sort(devices.begin(), devices.end());
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    return devices;
}

const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, const std::string& path)
{
    // The kernel names the mount itself: exact for bind mounts, btrfs
    // subvolumes (whose stat device is one of their own) and stacked mounts.
    struct statx st { };
    if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &st) != 0)
        return nullptr;
    if ((st.stx_mask & STATX_MNT_ID) != 0) {
        for (const MountEntry& mount : mounts)
            if (static_cast<uint64_t>(mount.id) == st.stx_mnt_id)
                return &mount;
        return nullptr;
    }
    // A kernel before 5.8: the last mount on the longest mount path above.
    const MountEntry* holding = nullptr;
    for (const MountEntry& mount : mounts)
        if (isBelow(path, mount.target) && (holding == nullptr || mount.target.size() >= holding->target.size()))
            holding = &mount;
    return holding;
}

std::optional<MountEntry> systemMountHolding(const std::string& path)
{
    std::vector<MountEntry> mounts;
    readMountTable("/proc/self/mountinfo", mounts);
    const ReachablePath reachable(path);
    const MountEntry* mount = reachable.path().empty() ? nullptr : mountHolding(mounts, reachable.path());
    return mount != nullptr ? std::optional<MountEntry>(*mount) : std::nullopt;
}

std::optional<uint64_t> filesystemHolding(const std::string& path)
{
    const std::optional<MountEntry> mount = systemMountHolding(path);
    if (!mount)
        return std::nullopt;
    return uint64_t{makedev(mount->major, mount->minor)};
}

const Drive* driveHolding(const std::vector<Drive>& drives, const std::string& path)
{
    const std::optional<uint64_t> device = filesystemHolding(path);
    if (!device)
        return nullptr;
    const auto it =
        std::find_if(drives.begin(), drives.end(), [&](const Drive& drive) { return drive.deviceNumber == *device; });
    return it != drives.end() ? &*it : nullptr;
}
