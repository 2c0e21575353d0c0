// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/MountWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// The kernel marks /proc/self/mountinfo with POLLPRI on each change; the
// thread polls for that and for a byte on its stop pipe.
class MountinfoWatch : public MountWatch {
public:
    MountinfoWatch(int table, const int stop[2]) : tableFd(table), stopPipe{stop[0], stop[1]} { }
    ~MountinfoWatch() override
    {
        if (thread.joinable()) {
            const char stop = 0;
            while (::write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) { }
            thread.join();
        }
        for (int fd : {tableFd, stopPipe[0], stopPipe[1]})
            ::close(fd);
    }
    MountinfoWatch(const MountinfoWatch&) = delete;
    MountinfoWatch& operator=(const MountinfoWatch&) = delete;

    void start(std::function<void()> changed)
    {
        thread = std::thread([this, call = std::move(changed)] { watch(call); });
    }

private:
    void watch(const std::function<void()>& changed) const
    {
        // Each poll reports a change since the one before (or since the file
        // was opened); the kernel clears the mark as it reports it, so
        // nothing needs reading.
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

    const int tableFd;
    const int stopPipe[2];
    std::thread thread;
};
}   // namespace

std::unique_ptr<MountWatch> watchMounts(std::function<void()> changed)
{
    const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (table < 0)
        return nullptr;
    int stop[2] = {-1, -1};
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(table);
        return nullptr;
    }
    auto watch = std::make_unique<MountinfoWatch>(table, stop);
    try {
        watch->start(std::move(changed));
    } catch (const std::system_error&) {
        return nullptr;   // no thread to be had: the list follows the refresh timer alone
    }
    return watch;
}
