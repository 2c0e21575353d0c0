// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file read without Qt, for the command line: the same file
// the window writes (Qt's INI format, $XDG_CONFIG_HOME/Tarnwick Software/
// Brimvale.conf), taken with the same rules (only a regular file of the
// user's, at most 1 MiB) and read as Qt reads it (section and key names
// percent-encoded, values quoted, escaped or split at commas). It never
// writes.

#include "core/settings/Settings.h"

#include <map>
#include <string>

// The user's settings file: below $XDG_CONFIG_HOME when it is set and
// absolute, else below $HOME/.config. Empty when neither is known.
std::string usersProfilePath(const char* xdgConfigHome, const char* home);

class IniProfile : public ProfileStore {
public:
    explicit IniProfile(const std::string& path);

    // The values of an INI text, "section/key" to text, as Qt would read them.
    static std::map<std::string, std::string> parse(const std::string& text);

    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override;
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    // The command line never changes the settings: written values are kept
    // for this run only.
    void writeInt(const std::string& section, const std::string& name, int32_t value) override;
    void writeString(const std::string& section, const std::string& name, const std::string& value) override;

private:
    std::map<std::string, std::string> values;
};
