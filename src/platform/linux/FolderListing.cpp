// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <ctime>
#include <dirent.h>
#include <fnmatch.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// A folder handle is the descriptor itself.
int descriptor(FolderHandle folder)
{
    return static_cast<int>(folder);
}
FolderHandle handle(int fd)
{
    return fd < 0 ? FolderHandle::None : FolderHandle{fd};
}

// `path` opened from `at` a piece at a time, each piece opened with `open`
// from the folder the piece before reached (`at` itself is never closed):
// pieces as long as openat() takes (below PATH_MAX), split where a name
// ends, or with `nameByName` one name each.
template <typename Open>
int openInPieces(int at, std::string_view path, bool nameByName, const Open& open)
{
    int current = at;
    while (!path.empty()) {
        size_t length = path.size();   // the piece's, without the '/' after it
        if (nameByName) {
            length = std::min(path.find('/'), path.size());
        } else if (length >= PATH_MAX) {
            length = path.substr(0, PATH_MAX - 1).rfind('/');
            if (length == std::string_view::npos || length == 0) {
                // One name longer than a path may be: no such folder. Never
                // the folder reached so far, which is only its parent.
                if (current != at)
                    ::close(current);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const int next = open(current, std::string(path.substr(0, length)));
        const int saved = errno;
        if (current != at)
            ::close(current);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        current = next;
        path.remove_prefix(std::min(path.size(), length + 1));
    }
    return current;
}

int openRootDescriptor(const std::string& path)
{
    if (path.empty())
        return -1;
    return openInPieces(AT_FDCWD, path, false,
                        [](int at, const std::string& piece) { return ::openat(at, piece.c_str(), kOpenFlags); });
}
}   // namespace

struct FolderListing::State {
    int fd = -1;
    bool folderDevices = false;
    // Raw directory entries as the kernel hands them out, many per call.
    std::unique_ptr<char[]> buffer;
    size_t filled = 0;
    size_t offset = 0;

    bool fill()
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
};

FolderHandle openRootFolder(const std::string& path)
{
    return handle(openRootDescriptor(path));
}

OpenedFolder openSubfolder(FolderHandle parent, const char* name)
{
    // O_NOFOLLOW: a folder swapped for a link since its parent was listed
    // fails here instead of leading the walk out of the tree.
    const int fd = ::openat(descriptor(parent), name, kOpenFlags | O_NOFOLLOW);
    if (fd < 0)
        return {FolderHandle::None, errno};
    return {handle(fd), 0};
}

bool isOutOfDescriptors(FolderError error)
{
    return error == EMFILE || error == ENFILE;
}

bool nameMatchesPattern(const std::string& pattern, const char* name)
{
    return ::fnmatch(pattern.c_str(), name, 0) == 0;
}

std::string errorText(FolderError error)
{
    return std::strerror(error);
}

namespace {
// openat2() refused by the system (older than Linux 5.6, or a container's
// filter): folders are then opened a name at a time.
std::atomic<bool> noOpenat2{false};

// One piece of a path below PATH_MAX, opened from `at` through folders only.
int openThroughFolders(int at, const std::string& piece)
{
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = kOpenFlags | O_NOFOLLOW;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, at, piece.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return static_cast<int>(fd);
        noOpenat2 = true;
    }
    // No name with a '/' after it: that would follow a link.
    return openInPieces(at, piece, true, [](int from, const std::string& name) {
        return ::openat(from, name.c_str(), kOpenFlags | O_NOFOLLOW);
    });
}
}   // namespace

OpenedFolder openFolderBelow(FolderHandle top, std::string_view relative)
{
    while (!relative.empty() && relative.back() == '/')
        relative.remove_suffix(1);
    // For `top` itself a second descriptor, not "." opened again: that would
    // ask to search a folder that may only be readable. Sharing the offset
    // does not matter: `top` is only ever opened from, never listed.
    const int fd = relative.empty() ? ::fcntl(descriptor(top), F_DUPFD_CLOEXEC, 0)
                                    : openInPieces(descriptor(top), relative, false, openThroughFolders);
    return {handle(fd), fd < 0 ? errno : 0};
}

bool useOwnDescriptors(FolderHandle keep)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer knows one table for the whole process and would take
    // two threads' own descriptors of one number for one shared descriptor.
    (void)keep;
    return false;
#endif
    if (::unshare(CLONE_FILES) != 0)
        return false;
    // The copies of what the rest of the program had open are closed: a file
    // or pipe it closes meanwhile is not held open by a walk.
    const unsigned kept = static_cast<unsigned>(descriptor(keep));
    if (kept > 3)
        ::close_range(3, kept - 1, 0);
    ::close_range(std::max(kept + 1, 3U), ~0U, 0);
    return true;
}

void closeFolder(FolderHandle folder)
{
    if (folder != FolderHandle::None)
        ::close(descriptor(folder));
}

uint64_t folderDevice(FolderHandle folder)
{
    struct stat st { };
    if (::fstat(descriptor(folder), &st) != 0)
        return 0;
    return st.st_dev;
}

std::string folderProblem(const std::string& path)
{
    const int folder = openRootDescriptor(path);
    if (folder >= 0) {
        ::close(folder);
        return {};
    }
    if (errno == 0 || path.empty())
        return std::strerror(ENOENT);
    return std::strerror(errno);
}

size_t openFolderLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return static_cast<size_t>(limit.rlim_cur);
}

double processCpuSeconds()
{
    timespec now{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

size_t freeDescriptors()
{
    const size_t limit = openFolderLimit();
    // Each open descriptor is a name in /proc/self/fd; the listing's own is
    // one of them and not counted.
    const int fd = ::open("/proc/self/fd", kOpenFlags);
    if (fd < 0)
        return limit > 16 ? limit - 16 : 0;   // no /proc: assume a few are in use
    size_t open = 0;
    FolderListing listing;
    listing.start(handle(fd));
    for (FolderEntry entry; listing.next(entry);)
        open += entry.isDots ? 0 : 1;
    ::close(fd);
    open = open > 0 ? open - 1 : 0;
    return open < limit ? limit - open : 0;
}

FolderListing::FolderListing() : state(std::make_unique<State>())
{
}

FolderListing::~FolderListing() = default;

void FolderListing::start(FolderHandle folder, bool folderDevices)
{
    state->fd = descriptor(folder);
    state->folderDevices = folderDevices;
    state->filled = state->offset = 0;
}

bool FolderListing::nextName(ListedName& listed)
{
    State& s = *state;
    if (s.fd < 0)
        return false;
    if (s.offset >= s.filled && !s.fill()) {
        s.fd = -1;
        return false;
    }
    const char* record = s.buffer.get() + s.offset;
    LinuxDirent d;
    std::memcpy(&d, record, sizeof d);
    s.offset += d.d_reclen;
    const char* name = record + kNameOffset;
    listed.name = name;
    listed.isDots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    listed.kind = d.d_type == DT_DIR ? ListedName::Folder
        : d.d_type == DT_UNKNOWN     ? ListedName::Unknown
                                     : ListedName::Other;
    return true;
}

bool readEntry(FolderHandle folder, const ListedName& listed, bool folderDevices, FolderEntry& entry)
{
    entry.name = listed.name;
    entry.isDots = listed.isDots;
    entry.isFolder = false;
    entry.size = 0;
    entry.allocated = 0;
    entry.device = 0;
    entry.inode = 0;
    entry.links = 1;
    const bool listedAsFolder = listed.kind == ListedName::Folder;
    if (listedAsFolder && (!folderDevices || listed.isDots)) {
        entry.isFolder = true;
        return true;
    }
    // Only type and size; a link is never followed. statx asked for just
    // these copies less than fstatat and measures faster.
    struct statx st;
    if (::statx(descriptor(folder), listed.name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_NLINK | STATX_INO, &st) != 0) {
        if (errno == ENOENT)
            return false;   // gone since the folder was read
        // Listed but not searchable: the name counts, its size cannot.
        entry.isFolder = listedAsFolder;
        return true;
    }
    entry.isFolder = S_ISDIR(st.stx_mode);
    entry.size = entry.isFolder ? 0 : st.stx_size;
    entry.allocated = entry.isFolder ? 0 : st.stx_blocks * 512;
    entry.links = st.stx_nlink;
    if (entry.links > 1 || (entry.isFolder && folderDevices)) {
        entry.device = makedev(st.stx_dev_major, st.stx_dev_minor);
        entry.inode = st.stx_ino;
    }
    return true;
}

bool FolderListing::next(FolderEntry& entry)
{
    ListedName listed;
    while (nextName(listed))
        if (readEntry(handle(state->fd), listed, state->folderDevices, entry))
            return true;
    return false;
}
