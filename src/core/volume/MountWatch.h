// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when this process's mount table changes (a stick plugged in, a share
// mounted, anything unmounted), on a thread of the watch's own, so the
// caller needs no event loop of a particular kind.

#include <functional>
#include <memory>

class MountWatch {
public:
    // Stops the watch: `changed` is not called once this returns.
    virtual ~MountWatch() = default;
};

// Starts a watch; `changed` runs on the watch's thread, once per change the
// system reports (several quick changes may come as one or several calls).
// nullptr when the mount table cannot be watched.
std::unique_ptr<MountWatch> watchMounts(std::function<void()> changed);
