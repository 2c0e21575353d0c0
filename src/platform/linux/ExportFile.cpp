#include "core/measure/SizeTable.h"
#include "platform/FileMode.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Where the text goes: `path` itself, new or a regular file; or, through a
// symbolic link, a regular file that the user owns. Anything else (a FIFO
// that would block the open, a device, a folder, a link that dangles or
// leads to someone else's file) is refused: empty.
std::string exportTarget(const std::string& path, struct stat& existing, bool& exists)
{
    exists = false;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return errno == ENOENT ? path : std::string();
    if (!S_ISLNK(link.st_mode)) {
        if (!S_ISREG(link.st_mode))
            return {};
        existing = link;
        exists = true;
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &existing) != 0 ||
        !S_ISREG(existing.st_mode) || existing.st_uid != ::geteuid())
        return {};
    exists = true;
    return resolved;
}
}  // namespace

ExportResult writeExportFile(const std::string& path, const SizeTableTexts& texts)
{
    struct stat existing {};
    bool exists = false;
    const std::string target = exportTarget(path, existing, exists);
    if (target.empty())
        return ExportResult::CannotCreate;

    // The text goes to a new file beside the target, which replaces it only
    // once all of it is written and on the disk: a failure leaves the old
    // file as it was and no partial file behind.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ExportResult::CannotCreate;
    // The permissions of the file replaced (its owner too, when root writes
    // it), or those of a new file.
    bool ok = ::fchmod(fd, exists ? existing.st_mode & 07777 : newFileMode()) == 0;
    if (ok && exists && ::geteuid() == 0)
        ok = ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
    for (int row = 0; row < kSizeTableRows && ok; ++row)
        ok = writeAll(fd, exportLine(row, texts[row]));
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return ExportResult::CannotWrite;
    }
    return ExportResult::Written;
}
