// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a walk on one thread: every folder listed with getdents64,
// every entry's status read with statx (size and blocks, no link followed),
// folders opened relative to their parent (each listed whole into one
// buffer before the walk goes down, so a chain 30,000 deep costs its
// descriptors and names, not 30,000 buffers), nothing else kept. It prints
// the totals it read, so that its work cannot be skipped:
//     brimvale_minimal_walk FOLDER     prints "FILES FOLDERS BYTES ALLOCATED"

#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {
struct Totals {
    uint64_t files = 0, folders = 0, bytes = 0, allocated = 0;
};

struct LinuxDirent64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];   // as long as the entry's length leaves room for
};

char buffer[64 * 1024];   // one listing at a time

// Lists the folder open at `fd` and everything below it, then closes it.
void walk(int fd, Totals& totals)
{
    std::vector<std::string> below;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += entry->length;
            const char* name = entry->name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            struct statx st { };
            if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_SIZE | STATX_BLOCKS, &st) !=
                0)
                continue;
            if (S_ISDIR(st.stx_mode)) {
                ++totals.folders;
                below.emplace_back(name);
            } else {
                ++totals.files;
                totals.bytes += st.stx_size;
                totals.allocated += st.stx_blocks * 512;
            }
        }
    }
    for (const std::string& name : below) {
        const int folder = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0)
            walk(folder, totals);
    }
    ::close(fd);
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brimvale_minimal_walk FOLDER\n");
        return 2;
    }
    // A descriptor for each level of a deep chain.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    Totals totals;
    walk(fd, totals);
    std::printf("%llu %llu %llu %llu\n", static_cast<unsigned long long>(totals.files),
                static_cast<unsigned long long>(totals.folders), static_cast<unsigned long long>(totals.bytes),
                static_cast<unsigned long long>(totals.allocated));
    return 0;
}
