// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"
#include "platform/linux/FileBeside.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (temporary.empty())
        return;
    const std::lock_guard<std::mutex> hold(uncommittedLock);
    uncommitted().erase(temporary);
}

FileBeside::~FileBeside()
{
    abandon();
}

bool FileBeside::open(const std::string& path, unsigned mode, std::optional<std::pair<unsigned, unsigned>> owner)
{
    abandon();
    target = path;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    temporary = folder + "/.bv-XXXXXX";
    descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        temporary.clear();
        return false;
    }
    {
        const std::lock_guard<std::mutex> hold(uncommittedLock);
        uncommitted().insert(temporary);
    }
    if (::fchmod(descriptor, mode) != 0 || (owner && ::fchown(descriptor, owner->first, owner->second) != 0)) {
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
    bool ok = ::fsync(descriptor) == 0;
    int error = errno;
    if (::close(descriptor) != 0 && ok) {
        ok = false;
        error = errno;
    }
    descriptor = -1;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        forget();
        temporary.clear();
        return true;
    }
    abandon();
    errno = error;
    return false;
}

void FileBeside::abandon()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    forget();
    temporary.clear();
}

bool writeFileWhole(const std::string& target, const std::string& bytes, unsigned mode,
                    const std::optional<FileOwner>& owner)
{
    std::optional<std::pair<unsigned, unsigned>> ids;
    if (owner && ::geteuid() == 0)
        ids = std::pair{owner->user, owner->group};
    FileBeside file;
    return file.open(target, mode, ids) && writeAll(file.fd(), bytes) && file.commit();
}

ReplaceResult replaceFileWhole(const std::string& path, const std::string& bytes)
{
    // Only a regular file (or a new one) is written, through a link only to
    // a file of the user's own; never a file that a dangling link would make
    // elsewhere, nor a FIFO whose open would block.
    const FileAccess access = inspectFile(path);
    if (!access.writable || access.danglingLink)
        return ReplaceResult::CannotCreate;
    // The permissions of the file replaced (its owner too, when root writes
    // it), or those of a new file.
    std::optional<std::pair<unsigned, unsigned>> owner;
    if (access.exists && ::geteuid() == 0)
        owner = std::pair{access.owner, access.group};
    FileBeside file;
    if (!file.open(access.target, access.exists ? access.mode : newFileMode(), owner))
        return ReplaceResult::CannotCreate;
    if (!writeAll(file.fd(), bytes) || !file.commit())
        return ReplaceResult::CannotWrite;
    return ReplaceResult::Written;
}
