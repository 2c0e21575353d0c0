// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"
#include "platform/linux/FileBeside.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <set>

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {
std::mutex uncommittedLock;
std::set<std::string>& uncommitted()
{
    static std::set<std::string> files;
    return files;
}
}   // namespace

void removeUncommittedFiles()
{
    const std::lock_guard<std::mutex> hold(uncommittedLock);
    for (const std::string& file : uncommitted())
        ::unlink(file.c_str());
    uncommitted().clear();
}

void FileBeside::forget()
{
    if (registered.empty())
        return;
    const std::lock_guard<std::mutex> hold(uncommittedLock);
    uncommitted().erase(registered);
    registered.clear();
}

FileBeside::~FileBeside()
{
    abandon();
}

bool FileBeside::open(const std::string& path, unsigned mode, const std::optional<FileOwner>& owner)
{
    abandon();
    const size_t slash = path.rfind('/');
    const std::string where = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int held = ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (held < 0)
        return false;
    const bool made = openIn(held, slash == std::string::npos ? path : path.substr(slash + 1), mode, owner);
    const int error = errno;
    if (!made) {
        ::close(held);
        errno = error;
        return false;
    }
    ownsFolder = true;
    // Known by its path too, so that the command line's signal watcher can
    // remove it.
    registered = (where == "/" ? std::string() : where) + "/" + temporary;
    const std::lock_guard<std::mutex> hold(uncommittedLock);
    uncommitted().insert(registered);
    return true;
}

bool FileBeside::openIn(int in, const std::string& name, unsigned mode, const std::optional<FileOwner>& owner)
{
    abandon();
    // A short name of its own, so that any name the folder allows can be the
    // target's; made here, never followed.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t seed = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^ reinterpret_cast<uintptr_t>(this);
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        std::string candidate = ".bv-";
        for (int k = 0; k < 8; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL + static_cast<uint64_t>(attempt);
            candidate += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        descriptor = ::openat(in, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0)
            temporary = candidate;
        else if (errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;
    folder = in;
    target = name;
    if (::fchmod(descriptor, mode) != 0 || (owner && ::fchown(descriptor, owner->user, owner->group) != 0)) {
        const int error = errno;
        abandon();
        errno = error;
        return false;
    }
    return true;
}

bool FileBeside::commit()
{
    if (descriptor < 0)
        return false;
    // With no file at the target there is nothing of the user's to keep:
    // the new file takes the name without waiting for the disk (a crash
    // may leave it short, never an old file lost). A file there, or one
    // made there meanwhile (the rename then refuses to replace it), is
    // replaced only once all of the new one is on the disk, flushed through
    // the descriptor it was written by.
    struct stat there { };
    const bool fresh = ::fstatat(folder, target.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    bool ok = true, placed = false;
    int error = 0;
    if (fresh) {
        placed = ::renameat2(folder, temporary.c_str(), folder, target.c_str(), RENAME_NOREPLACE) == 0;
        if (!placed && errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
            ok = false;
            error = errno;
        }
    }
    if (ok && !placed && ::fsync(descriptor) != 0) {
        ok = false;
        error = errno;
    }
    // A close that fails says the writing failed: before the rename over
    // an old file, that keeps the old one.
    if (::close(descriptor) != 0 && ok) {
        ok = false;
        error = errno;
    }
    descriptor = -1;
    if (ok && !placed && ::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
        ok = false;
        error = errno;
    } else if (ok) {
        placed = true;
    }
    if (placed)
        temporary.clear();   // under the target's name now: nothing to take away
    abandon();
    if (ok)
        return true;
    errno = error;
    return false;
}

void FileBeside::abandon()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty() && folder >= 0)
        ::unlinkat(folder, temporary.c_str(), 0);
    temporary.clear();
    forget();
    if (ownsFolder && folder >= 0)
        ::close(folder);
    folder = -1;
    ownsFolder = false;
}

bool FileBeside::openReplacing(const std::string& path, const FileAccess& before)
{
    std::optional<FileOwner> owner;
    if (before.exists && ::geteuid() == 0)
        owner = FileOwner{before.owner, before.group};
    return open(path, before.exists ? before.mode : newFileMode(), owner);
}

bool writeFileWhole(const std::string& target, const FileAccess& before, const std::string& bytes)
{
    FileBeside file;
    return file.openReplacing(target, before) && writeAll(file.fd(), bytes) && file.commit();
}

ReplaceResult replaceFileWhole(const std::string& path, const std::string& bytes)
{
    // Only a regular file (or a new one) is written, through a link only to
    // a file of the user's own; never a file that a dangling link would make
    // elsewhere, nor a FIFO whose open would block.
    const FileAccess access = inspectFile(path);
    if (!access.writable || access.danglingLink)
        return ReplaceResult::CannotCreate;
    FileBeside file;
    if (!file.openReplacing(access.target, access))
        return ReplaceResult::CannotCreate;
    if (!writeAll(file.fd(), bytes) || !file.commit())
        return ReplaceResult::CannotWrite;
    return ReplaceResult::Written;
}
