// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the removal code (FileRemoval.cpp, TreeDeletion.cpp) asks of an
// item it holds: its status relative to a folder descriptor, never
// following a link, and its identity; and the hook a test steps it with.

#include "core/measure/ItemIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

inline constexpr unsigned kStatusMask =
    STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_MODE | STATX_UID | STATX_SIZE | STATX_MTIME;

inline bool statusAt(int folder, const char* name, struct statx& st)
{
    return ::statx(folder, name, AT_SYMLINK_NOFOLLOW, kStatusMask, &st) == 0;
}

inline bool statusOfFd(int fd, struct statx& st)
{
    return ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, kStatusMask, &st) == 0;
}

inline FolderIdentity identityOf(const struct statx& st)
{
    return {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
}

inline std::string join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Called before each step that changes the disk (a name about to be
// removed, or empty for the item itself), for the test hook.
void removalStep(const std::string& name);
