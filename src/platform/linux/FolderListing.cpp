#include "core/measure/FolderListing.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The kernel's record for one entry (getdents64): inode, offset, record
// length, type, then the name.
struct LinuxDirent {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
constexpr size_t kNameOffset = offsetof(LinuxDirent, d_type) + 1;

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Opens `path` relative to `base`. openat() takes paths below PATH_MAX; a
// longer one is reached a piece at a time, each piece opened relative to the
// folder before it.
int openFolder(int base, const char* path, size_t length)
{
    if (length < PATH_MAX)
        return ::openat(base, path, kOpenFlags);
    int at = base;
    size_t start = 0;
    std::string piece;
    while (start < length) {
        size_t end = std::min(length, start + PATH_MAX - 1);
        if (end < length) {
            const std::string_view rest(path + start, end - start);
            const size_t slash = rest.rfind('/');
            if (slash == std::string_view::npos || slash == 0)
                break;   // one name longer than PATH_MAX: no such folder
            end = start + slash + 1;
        }
        piece.assign(path + start, end - start);
        const int next = ::openat(at, piece.c_str(), kOpenFlags);
        if (at != base)
            ::close(at);
        if (next < 0)
            return -1;
        at = next;
        start = end;
    }
    return at == base ? -1 : at;
}
}  // namespace

FolderListing::~FolderListing()
{
    close();
    if (parentFd >= 0)
        ::close(parentFd);
}

bool FolderListing::open(const std::string& path)
{
    close();
    // A walk mostly goes from a folder to one of its subfolders: open that
    // relative to the folder just listed, so a deep tree costs no more per
    // folder than a shallow one.
    if (parentFd >= 0 && path.size() > parentPath.size() && path.starts_with(parentPath) &&
        parentPath.back() == '/')
        fd = openFolder(parentFd, path.c_str() + parentPath.size(), path.size() - parentPath.size());
    else
        fd = openFolder(AT_FDCWD, path.c_str(), path.size());
    if (parentFd >= 0)
        ::close(parentFd);
    parentFd = -1;
    if (fd >= 0)
        parentPath = path;
    return fd >= 0;
}

bool FolderListing::fill()
{
    if (!buffer)
        buffer = std::make_unique<char[]>(kBufferSize);
    const long n = ::syscall(SYS_getdents64, fd, buffer.get(), kBufferSize);
    if (n <= 0)
        return false;   // the end, or an error part-way: the folder ends here
    filled = static_cast<size_t>(n);
    offset = 0;
    return true;
}

bool FolderListing::next(FolderEntry& entry)
{
    if (fd < 0)
        return false;
    for (;;) {
        if (offset >= filled && !fill())
            return false;
        const char* record = buffer.get() + offset;
        LinuxDirent d;
        std::memcpy(&d, record, sizeof d);
        offset += d.d_reclen;
        const char* name = record + kNameOffset;
        entry.name = name;
        entry.isDots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        entry.size = 0;
        if (d.d_type == DT_DIR) {
            entry.isFolder = true;
            return true;
        }
        // Only type and size; a link is never followed. statx asked for
        // just these copies less than fstatat and measures faster.
        struct statx st;
        if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_SIZE, &st) != 0)
            continue;   // gone since the folder was read
        entry.isFolder = S_ISDIR(st.stx_mode);
        entry.size = entry.isFolder ? 0 : st.stx_size;
        return true;
    }
}

void FolderListing::close()
{
    if (fd >= 0) {
        if (parentFd >= 0)
            ::close(parentFd);
        parentFd = fd;   // kept for opening its subfolders
    }
    fd = -1;
    filled = offset = 0;
}
