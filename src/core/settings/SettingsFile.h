#pragma once
// What the program may do with its settings file before anything reads or
// writes it. Users keep settings files as links into a dotfiles folder, so a
// link is followed, but only to a regular file the user owns (or to a new file
// in a folder the user owns): a settings save must never replace someone
// else's file or a system file, even when the program runs as root. A FIFO,
// device or folder in the file's place is neither read (it would block) nor
// written. Declared here, implemented per platform (linux/SettingsFile.cpp).

#include <cstdint>
#include <string>

struct SettingsFileAccess {
    bool exists = false;      // the target is there (and is a regular file)
    bool readable = false;    // may be read: a regular file
    bool writable = false;    // may be created or replaced
    bool tooLarge = false;    // over the size limit: no settings file of ours
    std::string target;       // the file itself, or where its link leads
    std::string problem;      // why something is refused, for one line on stderr
};

inline constexpr uint64_t kSettingsFileLimit = 1024 * 1024;

SettingsFileAccess inspectSettingsFile(const std::string& path, uint64_t sizeLimit = kSettingsFileLimit);
