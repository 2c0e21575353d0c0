// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"
#include "platform/linux/Fd.h"
#include "platform/linux/FileBeside.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// A regular file (or nothing yet) at `target`: what may be done with it.
void inspectTarget(FileAccess& access)
{
    struct stat st { };
    if (::stat(access.target.c_str(), &st) != 0) {
        access.writable = errno == ENOENT;
        if (!access.writable)
            access.problem = "cannot be examined";
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        access.problem = "is not a regular file (it is neither read nor written)";
        return;
    }
    access.exists = true;
    access.readable = true;
    // Replaced only where a plain open for writing would be allowed, and only
    // a file of the user's own: renaming a new file over it would otherwise
    // get around its permissions and hand it to the user. Root may replace
    // any user's file; the save gives it back to its owner.
    const bool owned = st.st_uid == ::geteuid() || ::geteuid() == 0;
    access.writable = owned && ::faccessat(AT_FDCWD, access.target.c_str(), W_OK, AT_EACCESS) == 0;
    if (!access.writable)
        access.problem = owned ? "is read-only" : "belongs to another user";
    access.size = static_cast<uint64_t>(st.st_size);
    access.mode = st.st_mode & 07777;
    access.owner = st.st_uid;
    access.group = st.st_gid;
}
}   // namespace

FileAccess inspectFile(const std::string& path)
{
    FileAccess access;
    access.target = path;
    struct stat link { };
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        inspectTarget(access);
        return access;
    }

    // A link: where does it lead?
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) {
        access.target = resolved;
        inspectTarget(access);
        if (access.exists && access.owner != ::geteuid()) {
            access.writable = false;
            access.problem = "is a link to a file of another user";
        }
        return access;
    }
    // It dangles: a new file is made only in a folder of the user's own.
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0) {
        target[n] = '\0';
        std::string leadsTo = target;
        if (leadsTo[0] != '/')
            leadsTo = folderOf(path) + "/" + leadsTo;
        char folder[PATH_MAX];
        struct stat st { };
        if (::realpath(folderOf(leadsTo).c_str(), folder) != nullptr && ::stat(folder, &st) == 0 &&
            S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
            access.target = std::string(folder) + "/" + leadsTo.substr(leadsTo.rfind('/') + 1);
            access.writable = true;
            access.danglingLink = true;
            return access;
        }
    }
    access.problem = "is a link that leads nowhere in a folder of the user's";
    return access;
}

unsigned newFileMode()
{
    // umask can only be read by setting it; set it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

namespace {
// The folders of root's that lead from "/" towards `path` (only root can
// have made them, links included, so they are followed), and the names
// below the last of them down to `path`; false when `path` is not absolute.
bool splitAtRootsFolder(const std::string& path, std::string& base, std::vector<std::string>& names)
{
    if (path.empty() || path[0] != '/')
        return false;
    names.clear();
    for (size_t at = 1; at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    base = "/";
    while (names.size() > 1) {
        const std::string next = (base == "/" ? "/" : base + "/") + names.front();
        struct stat st { };
        if (::lstat(next.c_str(), &st) != 0 || st.st_uid != 0)
            break;
        base = next;
        names.erase(names.begin());
    }
    return true;
}

OwnedFile systemRefused(std::string& why)
{
    why = std::strerror(errno);
    return OwnedFile::Failed;
}

// Whether the open folder `fd` holds nothing but "." and "..".
bool isEmptyFolder(int fd)
{
    alignas(8) char buffer[1024];
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n < 0)
        return false;
    for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return false;
    }
    return true;
}

// The folder that holds `path`'s file, reached from root's folder one name at
// a time, no link followed, each folder `owner`'s; made for `owner` when
// missing and `make`.
OwnedFile ownedFolder(const std::string& path, const FileOwner& owner, bool make, Fd& folder, std::string& name,
                      std::string& why)
{
    std::string base;
    std::vector<std::string> names;
    if (!splitAtRootsFolder(path, base, names) || names.empty()) {
        why = "is not a file's path";
        return OwnedFile::Refused;
    }
    name = names.back();
    names.pop_back();
    folder = Fd(::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return systemRefused(why);
    for (const std::string& part : names) {
        Fd next(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() && errno == ENOENT && make) {
            const bool made = ::mkdirat(folder.get(), part.c_str(), 0777) == 0;
            if (!made && errno != EEXIST)
                return systemRefused(why);
            next = Fd(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // Only the folder just made is given away: root's and empty. One
            // of root's the user put in its place meanwhile keeps its owner,
            // and is refused below.
            struct stat st { };
            if (made && next.valid() && ::fstat(next.get(), &st) == 0 && st.st_uid == 0 && isEmptyFolder(next.get()) &&
                ::fchown(next.get(), owner.user, owner.group) != 0)
                return systemRefused(why);
        }
        if (!next.valid()) {
            if (errno == ENOENT)
                return OwnedFile::Missing;
            if (errno == ELOOP || errno == ENOTDIR) {
                why = "lies below a link (" + part + "), which is not followed for another user's files";
                return OwnedFile::Refused;
            }
            return systemRefused(why);
        }
        struct stat st { };
        if (::fstat(next.get(), &st) != 0)
            return systemRefused(why);
        if (st.st_uid != owner.user) {
            why = "lies in a folder (" + part + ") that is not the home owner's";
            return OwnedFile::Refused;
        }
        folder = std::move(next);
    }
    return OwnedFile::Done;
}

// The file `name` in `folder` as it stands: Missing, or Refused unless a
// regular file of `owner`'s.
OwnedFile ownedEntry(int folder, const std::string& name, const FileOwner& owner, struct stat& st, std::string& why)
{
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? OwnedFile::Missing : systemRefused(why);
    if (S_ISLNK(st.st_mode)) {
        why = "is a link, which is not followed for another user's files";
        return OwnedFile::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file (it is neither read nor written)";
        return OwnedFile::Refused;
    }
    if (st.st_uid != owner.user) {
        why = "is not the home owner's";
        return OwnedFile::Refused;
    }
    return OwnedFile::Done;
}
}   // namespace

std::optional<FileOwner> otherUserOnTheWay(const std::string& path)
{
    if (::geteuid() != 0)
        return std::nullopt;
    std::string base;
    std::vector<std::string> names;
    if (!splitAtRootsFolder(path, base, names))
        return std::nullopt;
    // The first name below root's folder that exists says whose it is.
    std::string at = base;
    for (const std::string& name : names) {
        if (at != "/")
            at += '/';
        at += name;
        struct stat st { };
        if (::lstat(at.c_str(), &st) != 0)
            break;
        if (st.st_uid != 0)
            return FileOwner{st.st_uid, st.st_gid};
    }
    return std::nullopt;
}

OwnedFile readOwnedFile(const std::string& path, const FileOwner& owner, uint64_t limit, std::string& bytes,
                        std::string& why)
{
    Fd folder;
    std::string name;
    if (const OwnedFile found = ownedFolder(path, owner, false, folder, name, why); found != OwnedFile::Done)
        return found;
    Fd file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT)
            return OwnedFile::Missing;
        if (errno == ELOOP) {
            why = "is a link, which is not followed for another user's files";
            return OwnedFile::Refused;
        }
        return systemRefused(why);
    }
    struct stat st { };
    if (::fstat(file.get(), &st) != 0)
        return systemRefused(why);
    if (!S_ISREG(st.st_mode) || st.st_uid != owner.user) {
        why =
            S_ISREG(st.st_mode) ? "is not the home owner's" : "is not a regular file (it is neither read nor written)";
        return OwnedFile::Refused;
    }
    if (static_cast<uint64_t>(st.st_size) > limit) {
        why = "is larger than a settings file";
        return OwnedFile::Refused;
    }
    bytes.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemRefused(why);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return OwnedFile::Done;
}

OwnedFile replaceOwnedFile(const std::string& path, const FileOwner& owner, const std::string& bytes, std::string& why)
{
    Fd folder;
    std::string name;
    if (const OwnedFile found = ownedFolder(path, owner, true, folder, name, why); found != OwnedFile::Done)
        return found == OwnedFile::Missing ? systemRefused(why) : found;
    struct stat old { };
    const OwnedFile before = ownedEntry(folder.get(), name, owner, old, why);
    if (before != OwnedFile::Done && before != OwnedFile::Missing)
        return before;
    FileBeside file;
    const unsigned mode = before == OwnedFile::Done ? old.st_mode & 07777 : newFileMode();
    if (!file.openIn(folder.get(), name, mode, owner) || !writeAll(file.fd(), bytes) || !file.commit())
        return systemRefused(why);
    return OwnedFile::Done;
}
