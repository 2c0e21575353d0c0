// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace {
// getpwuid_r and getgrgid_r want a buffer the entry fits in: grown until
// it does (a group of many members can be long).
template <typename Entry, typename Lookup>
std::optional<std::string> nameFrom(uint32_t id, Lookup lookup, char* Entry::*field)
{
    std::vector<char> buffer(4096);
    // At most eight lookups, each with four times the room of the last: 4096 bytes, then 16384, up
    // to 64 MiB. An id that still gets ERANGE has no name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        Entry entry{};
        Entry* found = nullptr;
        const int error = lookup(id, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        // An id without an entry comes back as error 0 with `found` null, so the error alone does
        // not tell.
        if (error != 0 || found == nullptr || found->*field == nullptr)
            return std::nullopt;
        // The field points into `buffer`, which goes on return, so the name is copied out.
        return std::string(found->*field);
    }
    return std::nullopt;
}
}   // namespace

std::optional<std::string> userName(uint32_t uid)
{
    return nameFrom<passwd>(
        uid, [](uint32_t id, passwd* e, char* b, size_t n, passwd** r) { return ::getpwuid_r(id, e, b, n, r); },
        &passwd::pw_name);
}

std::optional<std::string> groupName(uint32_t gid)
{
    return nameFrom<group>(
        gid, [](uint32_t id, group* e, char* b, size_t n, group** r) { return ::getgrgid_r(id, e, b, n, r); },
        &group::gr_name);
}

LocalDate localDateOf(int64_t seconds)
{
    const auto moment = static_cast<time_t>(seconds);
    std::tm local{};
    // Null when the year does not fit tm_year: the caller gets a default LocalDate.
    if (::localtime_r(&moment, &local) == nullptr)
        return {};
    // tm counts years from 1900 and months from 0: 124 and 0 give January 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<int64_t> localMoment(int year, int month, int day, int hour, int minute, int second)
{
    // Second 60 allows for a leap second; mktime normally carries it on, so 12:30:60 becomes
    // 12:31:00, but 23:59:60 lands on the next day and is refused below.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;   // as the zone has it on that day
    // mktime also rewrites `local` to the date it settled on, which the check below relies on.
    const time_t moment = ::mktime(&local);
    // mktime carries February 30 into March: such a date is not one.
    if (moment == static_cast<time_t>(-1) || local.tm_mday != day || local.tm_mon != month - 1)
        return std::nullopt;
    return static_cast<int64_t>(moment);
}

int64_t nowSeconds()
{
    return static_cast<int64_t>(::time(nullptr));
}
