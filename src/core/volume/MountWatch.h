#pragma once
// Tells when this process's mount table changes (a stick plugged in, a share
// mounted, anything unmounted). The kernel marks /proc/self/mountinfo with
// POLLPRI on each change; a thread of the watch's own waits for that, so
// the caller needs no event loop of a particular kind.

#include <functional>
#include <string>
#include <thread>

class MountWatch {
public:
    // `changed` runs on the watch's thread, once per change the kernel
    // reports (several quick changes may come as one or several calls).
    explicit MountWatch(std::function<void()> changed, const std::string& mountinfoPath = "/proc/self/mountinfo");
    // Stops the thread; `changed` is not called after this returns.
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    // False when the table could not be opened: no changes will be reported.
    bool isWatching() const { return thread.joinable(); }

private:
    void watch(std::function<void()> changed);

    int tableFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
};
