// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths longer than the system takes in one call (PATH_MAX), which a walk
// reaches and a user may name: opened a piece at a time. Owned by the
// platform; the walk's root, the volume query and the mount lookup use it.

#include <string>

// The folder at `path` opened a piece at a time (O_DIRECTORY, close on
// exec): a descriptor, or -1 with errno set.
int openFolderAnyLength(const std::string& path);

// A path that calls taking a path accept for `path` whatever its length:
// the path itself when it is short enough, else the folder opened and named
// through /proc/self/fd. Empty when a long path cannot be opened.
class ReachablePath {
public:
    explicit ReachablePath(const std::string& path);
    ~ReachablePath();
    ReachablePath(const ReachablePath&) = delete;
    ReachablePath& operator=(const ReachablePath&) = delete;

    const std::string& path() const { return usable; }

private:
    std::string usable;
    int folder = -1;
};
