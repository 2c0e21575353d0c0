#include "core/measure/SizeTable.h"

#include <cerrno>
#include <fcntl.h>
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
}  // namespace

ExportResult writeExportFile(const std::string& path, const SizeTableTexts& texts)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return ExportResult::CannotCreate;
    ExportResult result = ExportResult::Written;
    for (int row = 0; row < kSizeTableRows && result == ExportResult::Written; ++row)
        if (!writeAll(fd, exportLine(row, texts[row])))
            result = ExportResult::CannotWrite;
    if (::close(fd) != 0 && result == ExportResult::Written)
        result = ExportResult::CannotWrite;
    return result;
}
