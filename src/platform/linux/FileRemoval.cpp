// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileRemoval.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

namespace {
std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool statusAt(int folder, const char* name, int flags, struct statx& st)
{
    return ::statx(folder, name, flags | AT_SYMLINK_NOFOLLOW,
                   STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_MODE | STATX_UID, &st) == 0;
}

uint64_t mountIdOf(const std::string& path)
{
    struct statx st { };
    return statusAt(AT_FDCWD, path.c_str(), 0, st) ? st.stx_mnt_id : 0;
}

std::string homeTrash()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return join(data, "Trash");
    const char* home = std::getenv("HOME");
    return join(home && home[0] == '/' ? home : "/", ".local/share/Trash");
}

// The nearest folder at or above `path` that exists.
std::string existingAbove(std::string path)
{
    while (path != "/" && ::access(path.c_str(), F_OK) != 0)
        path = parentOf(path);
    return path;
}

// The top folder of the mount `path` is on: the highest folder above it
// reached through the same mount.
std::string topFolderOf(const std::string& path)
{
    std::string top = parentOf(path);
    const uint64_t mount = mountIdOf(top);
    while (top != "/") {
        const std::string up = parentOf(top);
        if (mountIdOf(up) != mount)
            break;
        top = up;
    }
    return top;
}

// A folder of the user's own, made when missing (0700): not a link, not
// someone else's.
bool ownFolder(const std::string& path, std::string& why)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        why = path + " is not a folder of the user's own";
        return false;
    }
    return true;
}

// $topdir/.Trash, when it may hold users' trash folders: a real folder with
// the sticky bit.
bool sharedTrashUsable(const std::string& shared)
{
    struct stat st { };
    return ::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

// The trash folder for `path`, made (with files/ and info/) when missing.
bool trashFolderFor(const std::string& path, std::string& trash, std::string& topdir, std::string& why)
{
    const std::string home = homeTrash();
    const uint64_t itemMount = mountIdOf(parentOf(path));
    if (itemMount != 0 && itemMount == mountIdOf(existingAbove(home))) {
        topdir.clear();
        trash = home;
        // The home trash's parents are the user's to make, as any program's data folder.
        std::string chain = parentOf(home);
        std::vector<std::string> missing;
        for (; chain != "/" && ::access(chain.c_str(), F_OK) != 0; chain = parentOf(chain))
            missing.push_back(chain);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
            ::mkdir(it->c_str(), 0700);
    } else {
        topdir = topFolderOf(path);
        const std::string uid = std::to_string(::getuid());
        const std::string shared = join(topdir, ".Trash");
        std::string ignored;
        if (sharedTrashUsable(shared) && ownFolder(join(shared, uid), ignored)) {
            trash = join(shared, uid);
        } else {
            trash = join(topdir, ".Trash-" + uid);
            if (!ownFolder(trash, why)) {
                why = "no trash on the filesystem of " + topdir + " (" + why + ")";
                return false;
            }
        }
    }
    return ownFolder(trash, why) && ownFolder(join(trash, "files"), why) && ownFolder(join(trash, "info"), why);
}

// A .trashinfo file's Path value: bytes other than unreserved ones and
// '/' as %XX.
std::string escapedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

struct Folder {
    int fd = -1;
    explicit Folder(int descriptor) : fd(descriptor) { }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// Empties the open folder `folder` at `path` (on mount `mount`) and gives
// whether it is empty now.
bool emptyFolder(int folder, const std::string& path, uint64_t mount, const std::function<bool()>& shouldStop,
                 std::atomic<uint64_t>& removed, std::vector<RemovalFailure>& failures)
{
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        failures.push_back({path, std::strerror(errno)});
        return false;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    bool empty = true;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    if (errno != 0) {
        failures.push_back({path, std::strerror(errno)});
        empty = false;
    }
    for (const std::string& name : names) {
        if (shouldStop && shouldStop())
            return false;
        const std::string full = join(path, name);
        struct statx st { };
        if (!statusAt(folder, name.c_str(), 0, st)) {
            if (errno != ENOENT) {
                failures.push_back({full, std::strerror(errno)});
                empty = false;
            }
            continue;
        }
        if (S_ISDIR(st.stx_mode)) {
            if (st.stx_mnt_id != mount) {
                failures.push_back({full, "a filesystem is mounted there"});
                empty = false;
                continue;
            }
            const Folder sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.fd < 0) {
                // Not to be opened: maybe empty all the same.
                if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) {
                    ++removed;
                    continue;
                }
                failures.push_back({full, std::strerror(errno)});
                empty = false;
                continue;
            }
            if (!emptyFolder(sub.fd, full, mount, shouldStop, removed, failures)) {
                empty = false;
                continue;
            }
            if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
                failures.push_back({full, std::strerror(errno)});
                empty = false;
                continue;
            }
        } else if (::unlinkat(folder, name.c_str(), 0) != 0) {
            if (errno != ENOENT) {
                failures.push_back({full, std::strerror(errno)});
                empty = false;
            }
            continue;
        }
        ++removed;
    }
    return empty;
}
}   // namespace

PathStatus statusOf(const std::string& path)
{
    PathStatus status;
    struct statx st { };
    if (!statusAt(AT_FDCWD, path.c_str(), 0, st)) {
        status.error = errno;
        status.gone = errno == ENOENT || errno == ENOTDIR;
        return status;
    }
    status.exists = true;
    status.isFolder = S_ISDIR(st.stx_mode);
    status.kind = S_ISREG(st.stx_mode) ? FileKind::Regular : S_ISLNK(st.stx_mode) ? FileKind::Link : FileKind::Other;
    status.identity = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
    status.mountId = st.stx_mnt_id;
    return status;
}

bool isMountPoint(const std::string& path)
{
    if (path == "/")
        return true;
    struct statx st { };
    if (!statusAt(AT_FDCWD, path.c_str(), 0, st))
        return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 ? (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                                                                 : st.stx_mnt_id != mountIdOf(parentOf(path));
}

std::vector<std::string> mountPointsBelow(const std::string& path)
{
    std::vector<std::string> below;
    const std::string prefix = path.back() == '/' ? path : path + "/";
    std::vector<MountEntry> mounts;
    readMountTable("/proc/self/mountinfo", mounts);
    for (const MountEntry& mount : mounts)
        if (mount.target.size() > prefix.size() && mount.target.compare(0, prefix.size(), prefix) == 0)
            below.push_back(mount.target);
    return below;
}

bool mayWrite(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::vector<std::string> trashFoldersFor(const std::string& path)
{
    const std::string top = topFolderOf(path);
    const std::string uid = std::to_string(::getuid());
    return {homeTrash(), join(top, ".Trash"), join(top, ".Trash-" + uid)};
}

bool moveToTrash(const std::string& path, Trashed& trashed, std::string& why)
{
    std::string topdir;
    if (!trashFolderFor(path, trashed.trash, topdir, why))
        return false;
    // The home trash names items by their absolute path, a top folder's
    // trash relative to the top folder, so the disk can move between mounts.
    std::string shown = path;
    if (!topdir.empty() && topdir != "/")
        shown = path.substr(topdir.size() + 1);
    else if (!topdir.empty())
        shown = path.substr(1);
    const std::string info = "[Trash Info]\nPath=" + escapedPath(shown) + "\nDeletionDate=" + localTimeNow() + "\n";
    const std::string base = nameOf(path);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const std::string infoFile = join(join(trashed.trash, "info"), name + ".trashinfo");
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            why = "cannot write " + infoFile + ": " + std::strerror(errno);
            return false;
        }
        const bool written = writeAll(fd, info);
        const int error = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoFile.c_str());
            why = "cannot write " + infoFile + ": " + std::strerror(error);
            return false;
        }
        const std::string entry = join(join(trashed.trash, "files"), name);
        // Never over something already in the trash.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, entry.c_str(), RENAME_NOREPLACE) != 0) {
            const int failed = errno;
            ::unlink(infoFile.c_str());
            if (failed == EEXIST)
                continue;
            why = std::strerror(failed);
            return false;
        }
        trashed.infoFile = infoFile;
        trashed.filesEntry = entry;
        return true;
    }
    why = "the trash holds too many items of that name";
    return false;
}

bool removeTree(const std::string& path, const std::function<bool()>& shouldStop, std::atomic<uint64_t>& removed,
                std::vector<RemovalFailure>& failures)
{
    const std::string parent = parentOf(path);
    const std::string name = nameOf(path);
    const Folder holder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (holder.fd < 0) {
        failures.push_back({path, std::strerror(errno)});
        return false;
    }
    struct statx st { };
    if (!statusAt(holder.fd, name.c_str(), 0, st)) {
        failures.push_back({path, std::strerror(errno)});
        return false;
    }
    if (S_ISDIR(st.stx_mode)) {
        const Folder folder(::openat(holder.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.fd < 0) {
            failures.push_back({path, std::strerror(errno)});
            return false;
        }
        if (!emptyFolder(folder.fd, path, st.stx_mnt_id, shouldStop, removed, failures))
            return false;
        if (::unlinkat(holder.fd, name.c_str(), AT_REMOVEDIR) != 0) {
            failures.push_back({path, std::strerror(errno)});
            return false;
        }
    } else if (::unlinkat(holder.fd, name.c_str(), 0) != 0) {
        failures.push_back({path, std::strerror(errno)});
        return false;
    }
    ++removed;
    return true;
}
