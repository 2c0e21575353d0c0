// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/FolderSource.h"
#include "platform/linux/LongPath.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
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
OpenedFolder opened(int fd)
{
    return {handle(fd), fd < 0 ? errno : 0};
}

}   // namespace

// `path` opened from the current folder a piece at a time, each piece as
// long as openat() takes (below PATH_MAX) and split where a name ends, each
// opened from the folder the piece before reached.
int openFolderAnyLength(const std::string& whole)
{
    if (whole.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string_view path = whole;
    int current = AT_FDCWD;
    while (!path.empty()) {
        size_t length = path.size();   // the piece's, without the '/' after it
        if (length >= PATH_MAX) {
            length = path.substr(0, PATH_MAX - 1).rfind('/');
            if (length == std::string_view::npos || length == 0) {
                // One name longer than a path may be: no such folder. Never
                // the folder reached so far, which is only its parent.
                if (current != AT_FDCWD)
                    ::close(current);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const int next = ::openat(current, std::string(path.substr(0, length)).c_str(), kOpenFlags);
        const int saved = errno;
        if (current != AT_FDCWD)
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

ReachablePath::ReachablePath(const std::string& path)
{
    if (path.size() < PATH_MAX) {
        usable = path;
        return;
    }
    folder = openFolderAnyLength(path);
    if (folder >= 0)
        usable = "/proc/self/fd/" + std::to_string(folder);
}

ReachablePath::~ReachablePath()
{
    if (folder >= 0)
        ::close(folder);
}

namespace {

// Raw directory entries as the kernel hands them out, many per call.
class SystemReader final : public FolderReader {
public:
    void start(FolderHandle folder) override
    {
        fd = descriptor(folder);
        filled = offset = 0;
        failure = 0;
    }

    bool nextName(ListedName& listed) override
    {
        if (fd < 0)
            return false;
        if (offset >= filled && !fill())
            return false;
        const char* record = buffer.get() + offset;
        LinuxDirent d;
        std::memcpy(&d, record, sizeof d);
        offset += d.d_reclen;
        const char* name = record + kNameOffset;
        listed.name = name;
        listed.isDots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        listed.kind = d.d_type == DT_DIR ? ListedName::Folder
            : d.d_type == DT_UNKNOWN     ? ListedName::Unknown
                                         : ListedName::Other;
        return true;
    }

    FolderError error() const override { return failure; }

private:
    bool fill()
    {
        if (!buffer)
            buffer = std::make_unique<char[]>(kBufferSize);
        const long n = ::syscall(SYS_getdents64, fd, buffer.get(), kBufferSize);
        if (n <= 0) {
            // The end, or a failure part-way (an I/O error, a stale network
            // handle): the caller tells them apart by error(). An
            // interrupted call read nothing, so the next one goes on.
            failure = n < 0 ? errno : 0;
            if (n == 0 || !isInterrupted(failure))
                fd = -1;
            return false;
        }
        filled = static_cast<size_t>(n);
        offset = 0;
        return true;
    }

    int fd = -1;
    FolderError failure = 0;
    std::unique_ptr<char[]> buffer;
    size_t filled = 0;
    size_t offset = 0;
};

class SystemFolders final : public FolderSource {
public:
    OpenedFolder openRoot(const std::string& path) override { return opened(openFolderAnyLength(path)); }

    OpenedFolder openSubfolder(FolderHandle parent, const char* name) override
    {
        // O_NOFOLLOW: a folder swapped for a link since its parent was listed
        // fails here instead of leading the walk out of the tree.
        return opened(::openat(descriptor(parent), name, kOpenFlags | O_NOFOLLOW));
    }

    OpenedFolder duplicate(FolderHandle folder) override
    {
        return opened(::fcntl(descriptor(folder), F_DUPFD_CLOEXEC, 0));
    }

    void close(FolderHandle folder) override
    {
        if (folder != FolderHandle::None)
            ::close(descriptor(folder));
    }

    FolderIdentity identity(FolderHandle folder) override { return status(folder).identity; }
    FolderStatus status(FolderHandle folder) override
    {
        struct stat st { };
        if (::fstat(descriptor(folder), &st) != 0)
            return {};
        return {{st.st_dev, st.st_ino},
                static_cast<uint64_t>(st.st_size),
                static_cast<uint64_t>(st.st_blocks) * 512,
                {st.st_mtim.tv_sec, st.st_uid, st.st_gid, static_cast<uint16_t>(st.st_mode)}};
    }

    std::unique_ptr<FolderReader> reader() override { return std::make_unique<SystemReader>(); }

    bool readEntry(FolderHandle folder, const ListedName& listed, bool folderDevices, FolderEntry& entry) override
    {
        entry.name = listed.name;
        entry.isDots = listed.isDots;
        entry.isFolder = false;
        entry.size = 0;
        entry.allocated = 0;
        entry.device = 0;
        entry.inode = 0;
        entry.kind = FileKind::Regular;
        entry.links = 1;
        entry.mtime = 0;
        entry.uid = entry.gid = 0;
        entry.mode = 0;
        entry.statusError = 0;
        const bool listedAsFolder = listed.kind == ListedName::Folder;
        if (listedAsFolder && (!folderDevices || listed.isDots)) {
            entry.isFolder = true;
            return true;
        }
        // Type, size, time, owner and mode; a link is never followed. statx
        // asked for just these copies less than fstatat and measures faster.
        struct statx st;
        if (::statx(descriptor(folder), listed.name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC,
                    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_BLOCKS | STATX_NLINK | STATX_INO | STATX_MTIME |
                        STATX_UID | STATX_GID,
                    &st) != 0) {
            if (errno == ENOENT)
                return false;   // gone since the folder was read
            // Listed but not searchable: the name counts, its size cannot.
            entry.isFolder = listedAsFolder;
            entry.statusError = errno;
            return true;
        }
        entry.isFolder = S_ISDIR(st.stx_mode);
        entry.size = entry.isFolder ? 0 : st.stx_size;
        entry.allocated = entry.isFolder ? 0 : st.stx_blocks * 512;
        entry.links = st.stx_nlink;
        entry.device = makedev(st.stx_dev_major, st.stx_dev_minor);
        entry.inode = st.stx_ino;
        entry.kind = S_ISREG(st.stx_mode) ? FileKind::Regular : S_ISLNK(st.stx_mode) ? FileKind::Link : FileKind::Other;
        entry.mtime = st.stx_mtime.tv_sec;
        entry.uid = st.stx_uid;
        entry.gid = st.stx_gid;
        entry.mode = st.stx_mode;
        return true;
    }
};
}   // namespace

FolderSource& systemFolders()
{
    static SystemFolders folders;
    return folders;
}

bool isOutOfDescriptors(FolderError error)
{
    return error == EMFILE || error == ENFILE;
}

bool isInterrupted(FolderError error)
{
    return error == EINTR;
}

bool nameMatchesPattern(const std::string& pattern, const char* name)
{
    return ::fnmatch(pattern.c_str(), name, 0) == 0;
}

std::string errorText(FolderError error)
{
    return std::strerror(error);
}

std::string folderProblem(const std::string& path)
{
    const int folder = openFolderAnyLength(path);
    if (folder >= 0) {
        ::close(folder);
        return {};
    }
    return std::strerror(errno == 0 ? ENOENT : errno);
}

size_t openFolderLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return static_cast<size_t>(limit.rlim_cur);
}

size_t reserveDescriptorTable()
{
    // Past what any walk keeps open (a 30,000-deep chain included), small
    // enough that a huge limit costs little memory (512 KB).
    constexpr size_t kReserved = 65536;
    const size_t count = std::min(openFolderLimit(), kReserved);
    // The table grows to hold the highest descriptor asked for: one
    // duplicate that high, closed again, leaves it that size.
    if (count < 2)
        return 0;
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return 0;
    const int high = ::fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(count - 1));
    if (high >= 0)
        ::close(high);
    ::close(probe);
    return high >= 0 ? count : 0;
}

unsigned usableProcessors()
{
    unsigned cpus = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = std::max(1, CPU_COUNT(&set));
    // cgroup v2: "QUOTA PERIOD" in the process's own group, "max" for none.
    std::ifstream groups("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0)
            group = line.substr(3);
    std::ifstream limit("/sys/fs/cgroup" + group + "/cpu.max");
    std::string quotaText;
    uint64_t period = 0, quota = 0;
    if (!group.empty() && limit >> quotaText >> period && period > 0 &&
        std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota).ec == std::errc{} && quota > 0) {
        const uint64_t allowed = (quota + period - 1) / period;
        cpus = std::min<unsigned>(cpus, static_cast<unsigned>(std::min<uint64_t>(allowed, cpus)));
    }
    return cpus;
}

double processWaitToRunSeconds()
{
    // /proc/self/task/TID/schedstat: "RUNNING WAITING SLICES", nanoseconds.
    const int tasks = ::open("/proc/self/task", kOpenFlags);
    if (tasks < 0)
        return 0;
    uint64_t waited = 0;
    SystemReader reader;
    reader.start(handle(tasks));
    for (ListedName listed; reader.nextName(listed);) {
        if (listed.isDots)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "%s/schedstat", listed.name);
        const int fd = ::openat(tasks, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[96];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        text[n] = '\0';
        const char* end = text + n;
        const char* field = std::find(static_cast<const char*>(text), end, ' ');
        uint64_t value = 0;
        if (field != end && std::from_chars(field + 1, end, value).ec == std::errc{})
            waited += value;
    }
    ::close(tasks);
    return static_cast<double>(waited) / 1e9;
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
    SystemReader reader;
    reader.start(handle(fd));
    for (ListedName listed; reader.nextName(listed);)
        open += listed.isDots ? 0 : 1;
    ::close(fd);
    open = open > 0 ? open - 1 : 0;
    return open < limit ? limit - open : 0;
}
