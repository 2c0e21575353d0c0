// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file's text, the one reader and writer of it for the window
// and the command line: Qt's INI format ($XDG_CONFIG_HOME/Tarnwick
// Software/Brimvale.conf), section and key names percent-encoded, values
// quoted, escaped or split at commas, as Qt reads and writes it. Values are
// bytes: one that is not UTF-8 is kept as it is, read and written back (a
// raw byte a hand edit left, say), and a reader decides what it means.
// Beyond Qt's reading: a leading UTF-8 byte-order mark is passed over, a
// line ending in a backslash goes on in the next line, and "\x" takes
// every hex digit that follows (a code point beyond 16 bits as well).
//
// IniProfile is the command line's store: the same file, taken with the
// window's rules (only a regular file of the user's, at most 1 MiB); it
// never writes.

#include "core/settings/Settings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The user's settings file: below $XDG_CONFIG_HOME when it is set and
// absolute, else below $HOME/.config. Empty when neither is known.
std::string usersProfilePath(const char* xdgConfigHome, const char* home);

// A settings file this program wrote is a few hundred bytes; one over this
// is something else: the command line does not read it, the window moves it
// aside.
inline constexpr uint64_t kSettingsFileLimit = 1024 * 1024;

// The text of the settings file at `target` (where inspectFile said its
// path leads), at most kSettingsFileLimit + 1 bytes; none when it cannot
// be opened.
std::optional<std::string> readProfileText(const std::string& target);

class IniProfile : public ProfileStore {
public:
    explicit IniProfile(const std::string& path);

    // The values of an INI text, "section/key" to text.
    static std::map<std::string, std::string> parse(const std::string& text);
    // The INI text of `values` ("section/key" to text; a key without a
    // section goes to [General]), which parse() and Qt read back as they are.
    static std::string format(const std::map<std::string, std::string>& values);
    // `text` with the values of `changes` put in: each line of a key changed
    // is written anew, a key not there yet goes at the end of its section
    // (or of a new one), and every other byte stays as it was (comments,
    // quoting, lists, Qt's @ types, bytes that are not UTF-8), so that Qt
    // reads every key this program does not own as before.
    static std::string update(const std::string& text, const std::map<std::string, std::string>& changes);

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
