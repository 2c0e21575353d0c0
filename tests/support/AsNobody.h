// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a check as an ordinary user: root reads and writes every folder,
// so a check of what permissions refuse runs as nobody in a child process
// when the tests run as root, and in the test's own process otherwise.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// The code `check` returns (0: all as expected), run as nobody when this
// process is root; 10 when root could not be dropped, -1 when the child
// did not exit by itself.
inline int exitCodeAsNobody(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
