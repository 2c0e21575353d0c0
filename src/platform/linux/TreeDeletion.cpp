// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a held folder's tree for good: depth first through descriptors,
// each folder opened below the one above without following a link, never
// more than a few descriptors open however deep it goes.

#include "platform/FileRemoval.h"
#include "platform/linux/Fd.h"
#include "platform/linux/ItemStatus.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Every name in the open folder `fd` but "." and "..", read through the
// descriptor itself (no second one). False with errno when the listing
// broke off; what was read is kept.
bool namesIn(int fd, std::vector<std::string>& names)
{
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                names.emplace_back(name);
        }
    }
}

// One folder of a deletion under way: its identity (to know it again when
// the deletion comes back up to it), its names, how far they are done.
struct Level {
    FolderIdentity identity;
    std::string name;   // in the folder above
    std::string path;
    std::vector<std::string> names;
    size_t next = 0;
    bool empty = true;
};

bool listLevel(int fd, Level& level, std::vector<RemovalFailure>& failures)
{
    if (!namesIn(fd, level.names)) {
        failures.push_back({level.path, RemovalProblem::System, errno, {}, {}});
        level.empty = false;
        return false;
    }
    return true;
}

// One deletion under way: the folders from the one deleted down to the one
// being emptied, only the last of them held open.
struct Descent {
    std::vector<Level> levels;
    Fd current;
    uint64_t mount = 0;
    DeletionProgress& progress;
    std::vector<RemovalFailure>& failures;

    // The next name of the deepest folder: a file unlinked, a folder on the
    // same mount entered (it becomes the deepest), anything else named.
    void takeNext()
    {
        Level& level = levels.back();
        const std::string& name = level.names[level.next++];
        const std::string full = join(level.path, name);
        const auto fail = [&](RemovalProblem problem, int error) {
            failures.push_back({full, problem, error, {}, {}});
            level.empty = false;
        };
        struct statx st { };
        if (!statusAt(current.get(), name.c_str(), st)) {
            if (errno != ENOENT)
                fail(RemovalProblem::System, errno);
            return;
        }
        if (!S_ISDIR(st.stx_mode)) {
            if (::unlinkat(current.get(), name.c_str(), 0) == 0)
                ++progress.removed;
            else if (errno != ENOENT)
                fail(RemovalProblem::System, errno);
            return;
        }
        if (st.stx_mnt_id != mount)
            return fail(RemovalProblem::MountedThere, 0);
        Fd sub(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.valid()) {
            // Not to be opened (no read permission): maybe empty all the
            // same. A shortage of descriptors is said as what it is.
            const int error = errno;
            if (error != EMFILE && error != ENFILE && ::unlinkat(current.get(), name.c_str(), AT_REMOVEDIR) == 0)
                ++progress.removed;
            else
                fail(RemovalProblem::System, error);
            return;
        }
        struct statx opened { };
        if (!statusOfFd(sub.get(), opened) || identityOf(opened) != identityOf(st))
            return fail(RemovalProblem::ReplacedAsDeleted, 0);
        Level below{identityOf(opened), name, full, {}, 0, true};
        listLevel(sub.get(), below, failures);
        levels.push_back(std::move(below));
        current = std::move(sub);
    }

    // The deepest folder is done: back up into the one it was entered from
    // (through "..", which must be that folder) and remove it there when it
    // is empty. False when the way back is not the way in.
    bool leave()
    {
        const Level done = std::move(levels.back());
        levels.pop_back();
        struct statx here {
        }, above{};
        Fd up;
        if (statusOfFd(current.get(), here))
            up = Fd(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!up.valid() || !statusOfFd(up.get(), above) || identityOf(above) != levels.back().identity) {
            failures.push_back(up.valid() ? RemovalFailure{done.path, RemovalProblem::MovedAsDeleted, 0, {}, {}}
                                          : RemovalFailure{done.path, RemovalProblem::System, errno, {}, {}});
            return false;
        }
        current = std::move(up);
        Level& parent = levels.back();
        if (!done.empty) {
            parent.empty = false;
        } else if (::unlinkat(current.get(), done.name.c_str(), AT_REMOVEDIR) == 0) {
            ++progress.removed;
        } else if (errno != ENOENT) {
            failures.push_back({done.path, RemovalProblem::System, errno, {}, {}});
            parent.empty = false;
        }
        return true;
    }
};

// Empties the open folder `top` (at `path`), depth first, holding one
// descriptor at a time below it, never leaving its mount. True when it is
// empty.
bool emptyFolder(Fd top, const struct statx& topStatus, const std::string& path, DeletionProgress& progress,
                 std::vector<RemovalFailure>& failures)
{
    Descent descent{{}, std::move(top), topStatus.stx_mnt_id, progress, failures};
    descent.levels.push_back({identityOf(topStatus), {}, path, {}, 0, true});
    listLevel(descent.current.get(), descent.levels.back(), failures);
    for (;;) {
        const Level& level = descent.levels.back();
        if (level.next < level.names.size()) {
            if (progress.shouldStop && progress.shouldStop()) {
                progress.stopped = true;
                return false;
            }
            descent.takeNext();
        } else if (descent.levels.size() == 1) {
            return level.empty;
        } else if (!descent.leave()) {
            return false;
        }
    }
}
}   // namespace

bool removeTree(HeldItem& held, DeletionProgress& progress, std::vector<RemovalFailure>& failures)
{
    if (held.self >= 0) {
        Fd folder(::openat(held.self, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int openError = folder.valid() ? 0 : errno;
        ::close(std::exchange(held.self, -1));
        struct statx st { };
        if (folder.valid()) {
            if (!statusOfFd(folder.get(), st)) {
                failures.push_back({held.path, RemovalProblem::System, errno, {}, {}});
                return false;
            }
            if (!emptyFolder(std::move(folder), st, held.path, progress, failures))
                return false;
        } else if (openError == EMFILE || openError == ENFILE) {
            failures.push_back({held.path, RemovalProblem::System, openError, {}, {}});
            return false;
        }
        // A folder that cannot be listed may be empty all the same.
        removalStep({});
        if (::unlinkat(held.holder, held.name.c_str(), AT_REMOVEDIR) != 0) {
            failures.push_back({held.path, RemovalProblem::System, openError != 0 ? openError : errno, {}, {}});
            return false;
        }
    } else {
        removalStep({});
        if (::unlinkat(held.holder, held.name.c_str(), 0) != 0) {
            failures.push_back({held.path, RemovalProblem::System, errno, {}, {}});
            return false;
        }
    }
    ++progress.removed;
    return true;
}
