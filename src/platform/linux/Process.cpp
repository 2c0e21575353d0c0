// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

std::string ownExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

bool isRunnable(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

std::string replaceProcess(const std::string& path, char* const argv[])
{
    ::execv(path.c_str(), argv);
    return std::strerror(errno);
}
