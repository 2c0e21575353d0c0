#include "core/volume/MountWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

MountWatch::MountWatch(std::function<void()> changed, const std::string& mountinfoPath)
{
    tableFd = ::open(mountinfoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (tableFd < 0)
        return;
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        ::close(tableFd);
        tableFd = -1;
        return;
    }
    thread = std::thread([this, call = std::move(changed)]() mutable { watch(std::move(call)); });
}

MountWatch::~MountWatch()
{
    if (thread.joinable()) {
        const char stop = 0;
        while (::write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) { }
        thread.join();
    }
    for (int fd : {tableFd, stopPipe[0], stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

void MountWatch::watch(std::function<void()> changed)
{
    // Each poll reports a change since the one before (or since the file was
    // opened); the kernel clears the mark as it reports it, so nothing needs
    // reading.
    for (;;) {
        pollfd fds[2] = {{tableFd, POLLPRI, 0}, {stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & (POLLPRI | POLLERR))
            changed();
        if (fds[0].revents & POLLNVAL)
            return;
    }
}
