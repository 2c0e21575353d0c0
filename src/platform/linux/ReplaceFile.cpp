// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"
#include "platform/linux/WriteAll.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

ReplaceResult replaceFileWhole(const std::string& path, const std::string& bytes)
{
    // Only a regular file (or a new one) is written, through a link only to
    // a file of the user's own; never a file that a dangling link would make
    // elsewhere, nor a FIFO whose open would block.
    const FileAccess access = inspectFile(path);
    if (!access.writable || access.danglingLink)
        return ReplaceResult::CannotCreate;
    const std::string& target = access.target;

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    // A short name of its own, so that any name the folder allows can be chosen.
    std::string temporary = folder + "/.bv-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ReplaceResult::CannotCreate;
    // The permissions of the file replaced (its owner too, when root writes
    // it), or those of a new file.
    bool ok = ::fchmod(fd, access.exists ? access.mode : newFileMode()) == 0;
    if (ok && access.exists && ::geteuid() == 0)
        ok = ::fchown(fd, access.owner, access.group) == 0;
    ok = ok && writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return ReplaceResult::CannotWrite;
    }
    return ReplaceResult::Written;
}
