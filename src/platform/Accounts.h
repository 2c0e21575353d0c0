// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who owns what, and when: the names the system's user database gives
// users and groups, and the local calendar. Declared here, implemented per
// platform (linux/Accounts.cpp).

#include <cstdint>
#include <optional>
#include <string>

// The user's or group's name in the system's database (files, LDAP, as
// configured); none when it has no entry.
std::optional<std::string> userName(uint32_t uid);
std::optional<std::string> groupName(uint32_t gid);

// A moment in local time: its year (1970 on), month (1-12) and day.
struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};
LocalDate localDateOf(int64_t seconds);
// The moment local time reads the given date and time; none for a date
// that is not one (February 30, month 13).
std::optional<int64_t> localMoment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Now, in seconds since 1970.
int64_t nowSeconds();
