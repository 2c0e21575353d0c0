// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>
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
    // A SIGTERM, SIGHUP or Ctrl+C between here and the moment the new
    // program watches for them would end it before it can save: they stay
    // blocked (and pending) across the exec until it does.
    sigset_t termination, before;
    sigemptyset(&termination);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&termination, signal);
    sigprocmask(SIG_BLOCK, &termination, &before);
    ::execv(path.c_str(), argv);
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return std::strerror(error);
}
