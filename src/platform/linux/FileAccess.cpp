// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::optional<FileOwner> ownerForNewFiles(const std::string& path)
{
    if (::geteuid() != 0)
        return std::nullopt;
    for (std::string folder = folderOf(path);; folder = folderOf(folder)) {
        struct stat st { };
        if (::stat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode) || st.st_uid == 0)
                return std::nullopt;
            return FileOwner{st.st_uid, st.st_gid};
        }
        if (folder == "/" || folder == ".")
            return std::nullopt;
    }
}

bool giveTo(const std::string& path, const FileOwner& owner)
{
    return ::lchown(path.c_str(), owner.user, owner.group) == 0;
}
