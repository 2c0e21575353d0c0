// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's arguments: flags, options with a value, and the rest;
// a mistake in them is a UsageError, which the command line reports with a
// pointer to --help and exit status 2.

#include "cli/CommandLine.h"
#include "core/measure/FolderTree.h"
#include "core/settings/Settings.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

struct UsageError {
    std::string message;
};

// The figure --size-by names: disk-use (the default), allocated, size or
// frees.
inline Figure parseSizeBy(const std::string& text)
{
    if (text == "allocated")
        return Figure::Allocated;
    if (text == "size")
        return Figure::Size;
    if (text == "frees")
        return Figure::Frees;
    if (text != "disk-use")
        throw UsageError{"--size-by takes disk-use, allocated, size or frees, not '" + printable(text) + "'"};
    return Figure::DiskUse;
}

// The command's arguments: flags, options with a value, and the rest.
class Arguments {
public:
    // Everything after "--" is positional, whatever it looks like.
    explicit Arguments(const std::vector<std::string>& args)
    {
        const auto end = std::find(args.begin(), args.end(), std::string("--"));
        items.assign(args.begin(), end);
        if (end != args.end())
            operands.assign(std::next(end), args.end());
    }

    // A flag given once or more.
    bool flag(const std::string& name)
    {
        const auto end = std::remove(items.begin(), items.end(), name);
        const bool given = end != items.end();
        items.erase(end, items.end());
        return given;
    }

    // "--name VALUE" or "--name=VALUE"; given more than once, the last
    // counts, as with GNU tools.
    std::optional<std::string> value(const std::string& name)
    {
        std::vector<std::string> given = values(name);
        if (given.empty())
            return std::nullopt;
        return std::move(given.back());
    }

    // "--name N": a number from 0 to `most` (`what` ends the message about
    // one that is not), or none when the option is not given.
    std::optional<int> count(const std::string& name, int most, const std::string& what = "")
    {
        const std::optional<std::string> text = value(name);
        if (!text)
            return std::nullopt;
        const std::optional<int32_t> n = parseProfileInt(*text);
        if (!n || *n < 0 || *n > most)
            throw UsageError{name + " takes a number from 0 to " + std::to_string(most) + what};
        return *n;
    }

    // Every "--name VALUE" or "--name=VALUE", for an option that may be repeated.
    std::vector<std::string> values(const std::string& name)
    {
        std::vector<std::string> found;
        while (std::optional<std::string> one = first(name))
            found.push_back(std::move(*one));
        return found;
    }

    // What no option took: positional arguments; an unknown option is an error.
    std::vector<std::string> rest() const
    {
        for (const std::string& item : items)
            if (item.size() > 1 && item[0] == '-')
                throw UsageError{"unknown option '" + printable(item) + "'"};
        std::vector<std::string> all = items;
        all.insert(all.end(), operands.begin(), operands.end());
        return all;
    }

private:
    // The first "--name VALUE" or "--name=VALUE", taken out.
    std::optional<std::string> first(const std::string& name)
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == name) {
                if (std::next(it) == items.end())
                    throw UsageError{name + " needs a value"};
                std::string found = *std::next(it);
                items.erase(it, std::next(it, 2));
                return found;
            }
            if (it->starts_with(name + "=")) {
                std::string found = it->substr(name.size() + 1);
                items.erase(it);
                return found;
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> items;
    std::vector<std::string> operands;
};
