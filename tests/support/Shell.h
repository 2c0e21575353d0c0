// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a shell command from a test and reading what it prints, for
// comparing against the system's own tools (df, stat, python3).

#include <cstdio>
#include <optional>
#include <string>

// `path` as one shell word.
inline std::string quote(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a shell command prints, or nothing when it fails.
inline std::optional<std::string> capture(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return out;
}
