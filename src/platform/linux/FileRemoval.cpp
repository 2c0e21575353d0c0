// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileRemoval.h"
#include "platform/linux/Fd.h"
#include "platform/linux/FileBeside.h"
#include "platform/linux/ItemStatus.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
std::function<void(const std::string&)>& stepHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

PathStatus statusFrom(const struct statx& st)
{
    PathStatus status;
    status.exists = true;
    status.isFolder = S_ISDIR(st.stx_mode);
    status.kind = S_ISREG(st.stx_mode) ? FileKind::Regular : S_ISLNK(st.stx_mode) ? FileKind::Link : FileKind::Other;
    status.identity = identityOf(st);
    status.size = st.stx_size;
    status.mtime = st.stx_mtime.tv_sec;
    return status;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the kernel says an open folder is now; empty when it cannot tell.
std::string whereIs(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string path(4096, '\0');
    const ssize_t n = ::readlink(link, path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size() || path[0] != '/')
        return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

// The folder above the open folder `fd`, as a path-only descriptor; invalid
// at the top of everything ("/" is its own parent).
Fd folderAbove(int fd, const struct statx& here, struct statx& above)
{
    Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!up.valid() || !statusOfFd(up.get(), above) || identityOf(above) == identityOf(here))
        return {};
    return up;
}

// The identities of `fd` and of every folder above it, up to "/".
std::vector<FolderIdentity> foldersUpFrom(int fd)
{
    std::vector<FolderIdentity> chain;
    struct statx here { };
    if (!statusOfFd(fd, here))
        return chain;
    chain.push_back(identityOf(here));
    Fd current;
    int at = fd;
    for (int level = 0; level < 4096; ++level) {
        struct statx above { };
        Fd up = folderAbove(at, here, above);
        if (!up.valid())
            break;
        chain.push_back(identityOf(above));
        current = std::move(up);
        at = current.get();
        here = above;
    }
    return chain;
}

// The top folder of the mount the open folder `fd` is on: the highest
// folder above it reached through the same mount.
Fd topFolderOf(int fd)
{
    struct statx here { };
    if (!statusOfFd(fd, here))
        return {};
    Fd top(::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; top.valid() && level < 4096; ++level) {
        struct statx above { };
        Fd up = folderAbove(top.get(), here, above);
        if (!up.valid() || above.stx_mnt_id != here.stx_mnt_id)
            break;
        top = std::move(up);
        here = above;
    }
    return top;
}

std::string homeTrash()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return join(data, "Trash");
    const char* home = std::getenv("HOME");
    return join(home && home[0] == '/' ? home : "/", ".local/share/Trash");
}

// The mount of the nearest folder at or above `path` that exists.
uint64_t mountAbove(std::string path)
{
    for (;;) {
        struct statx st { };
        if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &st) == 0)
            return st.stx_mnt_id;
        if (path == "/" || path == ".")
            return 0;
        path = parentOf(path);
    }
}

// The folder `name` in the open folder `in`, the user's own: made when
// missing (0700), opened without following a link (unless `linkTaken`: the
// folder it leads to is checked instead), refused when it belongs to
// someone else.
Fd ownFolderIn(int in, const std::string& name, const std::string& shown, RemovalFailure& why, bool linkTaken = false)
{
    if (::mkdirat(in, name.c_str(), 0700) != 0 && errno != EEXIST) {
        why = {{}, RemovalProblem::CannotMake, errno, shown, {}};
        return {};
    }
    Fd folder(::openat(in, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (linkTaken ? 0 : O_NOFOLLOW)));
    struct statx st { };
    if (!folder.valid() || !statusOfFd(folder.get(), st) || st.stx_uid != ::getuid()) {
        why = {{}, RemovalProblem::NotOwnFolder, 0, shown, {}};
        return {};
    }
    return folder;
}

// A trash folder held open, with its files/ and info/.
struct TrashFolder {
    std::string path;
    Fd folder, files, info;
};

bool openTrash(const HeldItem& held, TrashFolder& trash, std::string& topdir, RemovalFailure& why)
{
    struct statx holder { };
    if (!statusOfFd(held.holder, holder)) {
        why = {{}, RemovalProblem::System, errno, {}, {}};
        return false;
    }
    Fd folder;
    const std::string home = homeTrash();
    if (holder.stx_mnt_id == mountAbove(home)) {
        topdir.clear();
        trash.path = home;
        // The home trash's parents are the user's to make, as any program's
        // data folder; the trash itself is opened without following a link.
        std::vector<std::string> missing;
        for (std::string above = parentOf(home); above != "/" && ::access(above.c_str(), F_OK) != 0;
             above = parentOf(above))
            missing.push_back(above);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
            ::mkdir(it->c_str(), 0700);
        Fd parent(::open(parentOf(home).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.valid()) {
            why = {{}, RemovalProblem::CannotOpen, errno, parentOf(home), {}};
            return false;
        }
        // A home trash that is a link (to a folder of the user's own) is
        // taken, as trash-cli and gio take it: only $topdir/.Trash must not
        // be one. The mount compared above is the one it leads to.
        folder = ownFolderIn(parent.get(), home.substr(home.find_last_of('/') + 1), home, why, true);
    } else {
        const Fd top = topFolderOf(held.holder);
        topdir = top.valid() ? whereIs(top.get()) : std::string();
        if (topdir.empty()) {
            why = {{}, RemovalProblem::NoTopFolder, 0, {}, {}};
            return false;
        }
        const std::string uid = std::to_string(::getuid());
        const Fd shared(::openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct statx st { };
        RemovalFailure ignored;
        if (shared.valid() && statusOfFd(shared.get(), st) && (st.stx_mode & S_ISVTX) != 0)
            folder = ownFolderIn(shared.get(), uid, join(join(topdir, ".Trash"), uid), ignored);
        if (folder.valid()) {
            trash.path = join(join(topdir, ".Trash"), uid);
        } else {
            trash.path = join(topdir, ".Trash-" + uid);
            folder = ownFolderIn(top.get(), ".Trash-" + uid, trash.path, why);
            if (!folder.valid())
                why = {{}, RemovalProblem::NoTrash, why.error, topdir, {}};
        }
    }
    if (!folder.valid())
        return false;
    trash.files = ownFolderIn(folder.get(), "files", join(trash.path, "files"), why);
    if (trash.files.valid())
        trash.info = ownFolderIn(folder.get(), "info", join(trash.path, "info"), why);
    trash.folder = std::move(folder);
    return trash.files.valid() && trash.info.valid();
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

HoldResult failedWith(int& error)
{
    error = errno;
    if (error == ENOENT)
        return HoldResult::Gone;
    if (error == ELOOP || error == ENOTDIR)
        return HoldResult::Changed;
    return HoldResult::Failed;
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
}   // namespace

void removalStep(const std::string& name)
{
    if (stepHook())
        stepHook()(name);
}

HeldItem::~HeldItem()
{
    if (holder >= 0)
        ::close(holder);
    if (self >= 0)
        ::close(self);
}

HeldItem::HeldItem(HeldItem&& other) noexcept
    : holder(std::exchange(other.holder, -1)), self(std::exchange(other.self, -1)), name(std::move(other.name)),
      path(std::move(other.path)), status(other.status)
{
}

HeldItem& HeldItem::operator=(HeldItem&& other) noexcept
{
    if (this != &other) {
        this->~HeldItem();
        holder = std::exchange(other.holder, -1);
        self = std::exchange(other.self, -1);
        name = std::move(other.name);
        path = std::move(other.path);
        status = other.status;
    }
    return *this;
}

PathStatus statusOf(const std::string& path)
{
    struct statx st { };
    return statusAt(AT_FDCWD, path.c_str(), st) ? statusFrom(st) : PathStatus{};
}

HoldResult holdItem(const ItemPlace& place, HeldItem& held, int& error)
{
    held = HeldItem{};
    error = 0;
    if (place.names.empty() || place.holders.size() != place.names.size()) {
        error = EINVAL;
        return HoldResult::Failed;
    }
    for (const FolderIdentity& identity : place.holders)
        if (identity.inode == 0)
            return HoldResult::Unknown;
    // The measured folder is reached by its path, as the user named it (a
    // link in it is the user's own); its identity says it is the one walked.
    removalStep(place.root);
    // Path-only descriptors all the way: a folder the user may pass through
    // but not list still leads to what it holds.
    Fd folder(::open(place.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return failedWith(error);
    for (size_t i = 0;; ++i) {
        struct statx st { };
        if (!statusOfFd(folder.get(), st))
            return failedWith(error);
        if (identityOf(st) != place.holders[i])
            return HoldResult::Changed;
        if (i + 1 == place.names.size())
            break;
        removalStep(place.names[i]);
        Fd next(::openat(folder.get(), place.names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return failedWith(error);
        folder = std::move(next);
    }
    held.name = place.names.back();
    removalStep(held.name);
    struct statx st { };
    if (!statusAt(folder.get(), held.name.c_str(), st))
        return failedWith(error);
    if (S_ISDIR(st.stx_mode)) {
        // Path-only: a folder the user may not list may still be moved.
        Fd self(::openat(folder.get(), held.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!self.valid())
            return failedWith(error);
        struct statx opened { };
        if (!statusOfFd(self.get(), opened))
            return failedWith(error);
        if (identityOf(opened) != identityOf(st))
            return HoldResult::Changed;
        st = opened;
        held.self = self.release();
    }
    held.status = statusFrom(st);
    held.holder = folder.release();
    return HoldResult::Held;
}

bool isMountPoint(const HeldItem& held)
{
    if (held.self < 0)
        return false;
    struct statx self {
    }, holder{};
    if (!statusOfFd(held.self, self) || !statusOfFd(held.holder, holder))
        return false;
    if ((self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (self.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return self.stx_mnt_id != holder.stx_mnt_id;
}

bool holdsMountPoints(const HeldItem& held)
{
    if (held.self < 0)
        return false;
    const std::string where = whereIs(held.self);
    return !mountPointsBelow(where.empty() ? held.path : where).empty();
}

bool touchesTrash(const HeldItem& held)
{
    std::vector<FolderIdentity> trashes;
    std::vector<Fd> opened;
    const auto consider = [&](Fd folder) {
        struct statx st { };
        if (folder.valid() && statusOfFd(folder.get(), st) && S_ISDIR(st.stx_mode)) {
            trashes.push_back(identityOf(st));
            opened.push_back(std::move(folder));
        }
    };
    consider(Fd(::open(homeTrash().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    if (const Fd top = topFolderOf(held.holder); top.valid()) {
        consider(Fd(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
        const std::string own = ".Trash-" + std::to_string(::getuid());
        consider(Fd(::openat(top.get(), own.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
    }
    // The item, or a folder above it, is a trash folder.
    std::vector<FolderIdentity> itemAndAbove = foldersUpFrom(held.holder);
    itemAndAbove.push_back(held.status.identity);
    for (const FolderIdentity& trash : trashes)
        if (std::find(itemAndAbove.begin(), itemAndAbove.end(), trash) != itemAndAbove.end())
            return true;
    // A trash folder lies inside the item.
    if (held.status.isFolder)
        for (const Fd& trash : opened) {
            const std::vector<FolderIdentity> above = foldersUpFrom(trash.get());
            if (std::find(above.begin(), above.end(), held.status.identity) != above.end())
                return true;
        }
    return false;
}

bool mayWriteHeld(const HeldItem& held, bool itemToo)
{
    if (::faccessat(held.holder, ".", W_OK, AT_EACCESS) != 0)
        return false;
    if (!itemToo)
        return true;
    return held.self >= 0 ? ::faccessat(held.self, ".", W_OK, AT_EACCESS) == 0
                          : ::faccessat(held.holder, held.name.c_str(), W_OK, AT_EACCESS) == 0;
}

// Adds a trashed folder's line to the trash's directorysizes ("SIZE MTIME
// NAME": its disk use in bytes, its .trashinfo file's mtime, its name in
// files/ percent-encoded), which lets a desktop total the trash without
// walking it; written whole beside the old one and renamed over it. A
// cache: when it cannot be written the trash is still right, and an old
// one that is no plain file of a sane size is started again.
void addDirectorySize(const TrashFolder& trash, const std::string& name, const std::string& infoName,
                      uint64_t folderBytes)
{
    constexpr off_t kMostKept = off_t{16} << 20;
    struct stat info { };
    if (::fstatat(trash.info.get(), infoName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    std::string text;
    // Never waits on a FIFO put there, never follows a link.
    if (const Fd old(::openat(trash.folder.get(), "directorysizes", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        old.valid()) {
        struct stat st { };
        if (::fstat(old.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostKept) {
            char buffer[65536];
            ssize_t n = 0;
            while ((n = ::read(old.get(), buffer, sizeof buffer)) > 0 && text.size() <= static_cast<size_t>(kMostKept))
                text.append(buffer, static_cast<size_t>(n));
            if (n < 0 || text.size() > static_cast<size_t>(kMostKept))
                text.clear();
            if (!text.empty() && text.back() != '\n')
                text += '\n';
        }
    }
    text += std::to_string(folderBytes) + " " + std::to_string(info.st_mtim.tv_sec) + " " + escapedPath(name) + "\n";
    FileBeside sizes;
    if (sizes.openIn(trash.folder.get(), "directorysizes", 0600, std::nullopt) && writeAll(sizes.fd(), text))
        sizes.commit();
}

bool moveToTrash(HeldItem& held, Trashed& trashed, RemovalFailure& why, uint64_t folderBytes)
{
    TrashFolder trash;
    std::string topdir;
    if (!openTrash(held, trash, topdir, why))
        return false;
    trashed.trash = trash.path;
    struct statfs where { };
    trashed.inMemory = ::fstatfs(trash.files.get(), &where) == 0 && where.f_type == TMPFS_MAGIC;
    // The home trash names items by their absolute path, a top folder's
    // trash relative to the top folder, so the disk can move between mounts.
    const std::string holderAt = whereIs(held.holder);
    std::string shown = holderAt.empty() ? held.path : join(holderAt, held.name);
    if (!topdir.empty()) {
        const std::string prefix = topdir == "/" ? "/" : topdir + "/";
        if (shown.compare(0, prefix.size(), prefix) == 0)
            shown = shown.substr(prefix.size());
    }
    const std::string info = "[Trash Info]\nPath=" + escapedPath(shown) + "\nDeletionDate=" + localTimeNow() + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = attempt == 1 ? held.name : held.name + "." + std::to_string(attempt);
        const std::string infoName = name + ".trashinfo";
        const std::string infoFile = join(join(trash.path, "info"), infoName);
        const Fd written(
            ::openat(trash.info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!written.valid()) {
            if (errno == EEXIST)
                continue;
            why = {{}, RemovalProblem::CannotWrite, errno, infoFile, {}};
            return false;
        }
        if (!writeAll(written.get(), info)) {
            why = {{}, RemovalProblem::CannotWrite, errno, infoFile, {}};
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            return false;
        }
        removalStep({});
        // Never over something already in the trash.
        if (::renameat2(held.holder, held.name.c_str(), trash.files.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
            const int failed = errno;
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            if (failed == EEXIST)
                continue;
            why = {{}, RemovalProblem::System, failed, {}, {}};
            return false;
        }
        // What was moved must be what was checked: a name the folder's
        // owner swapped in between goes back where it was.
        struct statx moved { };
        if (!statusAt(trash.files.get(), name.c_str(), moved) || identityOf(moved) != held.status.identity) {
            ::renameat2(trash.files.get(), name.c_str(), held.holder, held.name.c_str(), RENAME_NOREPLACE);
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            why = {{}, RemovalProblem::ReplacedAsMoved, 0, {}, {}};
            return false;
        }
        trashed.infoFile = infoFile;
        trashed.filesEntry = join(join(trash.path, "files"), name);
        if (held.status.isFolder)
            addDirectorySize(trash, name, infoName, folderBytes);
        return true;
    }
    why = {{}, RemovalProblem::TrashFull, 0, {}, {}};
    return false;
}

void setRemovalStepHook(std::function<void(const std::string& name)> hook)
{
    stepHook() = std::move(hook);
}
