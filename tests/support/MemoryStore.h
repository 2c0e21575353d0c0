// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A profile store in memory that logs every access in order.

#include "core/settings/Settings.h"

#include <map>
#include <vector>

// Keeps integers and strings alike as text in one map keyed by "section/name", so a value written
// through one type can be read through the other. Each call adds its line to the log before it
// touches the map, so a read that finds nothing is logged too.
class MemoryStore : public ProfileStore {
public:
    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override
    {
        log.push_back("r " + section + "/" + name);
        const auto it = values.find(section + "/" + name);
        if (it == values.end())
            return defaultValue;
        // A stored text that parseProfileInt turns down counts as missing: the caller gets
        // defaultValue.
        return parseProfileInt(it->second).value_or(defaultValue);
    }
    void writeInt(const std::string& section, const std::string& name, int32_t value) override
    {
        log.push_back("w " + section + "/" + name);
        values[section + "/" + name] = std::to_string(value);
    }
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override
    {
        log.push_back("r " + section + "/" + name);
        const auto it = values.find(section + "/" + name);
        return it == values.end() ? defaultValue : it->second;
    }
    void writeString(const std::string& section, const std::string& name, const std::string& value) override
    {
        log.push_back("w " + section + "/" + name);
        values[section + "/" + name] = value;
    }

    std::map<std::string, std::string> values;
    // "r section/name" for a read, "w section/name" for a write; values are left out.
    std::vector<std::string> log;
};
