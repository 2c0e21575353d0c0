// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/AgeAndOwners.h"

#include "platform/Accounts.h"

#include <algorithm>
#include <charconv>
#include <map>

// Turns typed times into moments, narrows a tree to the files changed within a span, and groups
// its kept files by age or owner. Text goes first through the date reader, then through the
// duration reader below. Narrowing rewrites the tree in place, so tables built afterwards count
// only the files left. Both tables walk the flat file list once, gather figures per key in an
// ordered map, and put files without details in a row of their own at the end.
std::optional<int64_t> parseDuration(std::string_view text)
{
    // from_chars takes no leading blanks or plus sign and reports a number too large for 64 bits,
    // so those give none; so does a negative count.
    int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end == text.data() || count < 0)
        return std::nullopt;
    // Whatever follows the digits must equal a unit exactly: "90d" leaves "d" and gives 90 × 86400
    // = 7776000, while a bare "90" leaves an empty unit and gives none.
    const std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
    constexpr int64_t kDay = 86400;
    static constexpr std::pair<std::string_view, int64_t> kUnits[] = {
        {"s", 1}, {"min", 60}, {"h", 3600}, {"d", kDay}, {"w", 7 * kDay}, {"mo", 30 * kDay}, {"y", 365 * kDay}};
    for (const auto& [name, seconds] : kUnits)
        if (unit == name)
            return count > INT64_MAX / seconds ? std::nullopt : std::optional<int64_t>(count * seconds);
    return std::nullopt;
}

namespace {
// Exactly `digits` digits at `at` as a number, moving past them.
std::optional<int> digitsAt(std::string_view text, size_t& at, size_t digits)
{
    // `at` moves only when all the digits were read, so a failed read leaves the position where it
    // was.
    if (at + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    at += digits;
    return value;
}

bool takeChar(std::string_view text, size_t& at, char c)
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}
}   // namespace

// Four digits and a dash commit the text to being a date: a mistake after that gives none and is
// not retried as a duration. "2000d" also starts with four digits but has no dash, so the whole
// text goes to parseDuration().
std::optional<int64_t> parseMoment(std::string_view text, int64_t now)
{
    size_t at = 0;
    const std::optional<int> year = digitsAt(text, at, 4);
    if (year && takeChar(text, at, '-')) {
        const std::optional<int> month = digitsAt(text, at, 2);
        const std::optional<int> day = month && takeChar(text, at, '-') ? digitsAt(text, at, 2) : std::nullopt;
        if (!day)
            return std::nullopt;
        // A date alone keeps these zeros, which is midnight. Once a time follows, hour and minute
        // are required, and seconds only after a second colon: "12:30" passes, "12" and "12:30:"
        // do not.
        std::optional<int> hour = 0, minute = 0, second = 0;
        if (at < text.size()) {
            if (!takeChar(text, at, ' ') && !takeChar(text, at, 'T'))
                return std::nullopt;
            hour = digitsAt(text, at, 2);
            minute = hour && takeChar(text, at, ':') ? digitsAt(text, at, 2) : std::nullopt;
            if (minute && takeChar(text, at, ':'))
                second = digitsAt(text, at, 2);
            if (!minute || !second || at != text.size())
                return std::nullopt;
        }
        return localMoment(*year, *month, *day, *hour, *minute, *second);
    }
    const std::optional<int64_t> ago = parseDuration(text);
    if (!ago)
        return std::nullopt;
    return now - *ago;
}

std::optional<int64_t> lastChangeOfFile(const FolderTree& tree, uint32_t file)
{
    const FileNode& kept = tree.files[file];
    return kept.hasDetails() ? std::optional<int64_t>(kept.mtime) : std::nullopt;
}

std::optional<int64_t> lastChangeOfFolder(const FolderTree& tree, uint32_t node)
{
    const FolderNode& folder = tree.nodes[node];
    // A folder of a scan without times has neither its own nor a file's.
    if (folder.details.mode == 0 && folder.newestMtime == 0)
        return std::nullopt;
    return folder.newestMtime;
}

// Rebuilds the file list folder by folder, so each folder's files stay one unbroken run. If folder
// 0 keeps one of its files and folder 1 keeps two, their runs start at 0 and 1. Folders are never
// removed, so node indexes stay valid.
void keepFilesChanged(FolderTree& tree, const ChangedSpan& span)
{
    FileList kept;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        FolderNode& node = tree.nodes[i];
        const uint32_t first = static_cast<uint32_t>(kept.size());
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f)
            if (tree.files[f].hasDetails() && span.takes(tree.files[f].mtime))
                kept.push_back(tree.files[f]);
        // The old range has been read by now; from here the node's range points into `kept`, not
        // into tree.files.
        node.firstFile = first;
        node.fileCount = static_cast<uint32_t>(kept.size()) - first;
        // Starts again with only the folder's direct children and own files; addUpSubtrees()
        // brings in the deeper levels.
        node.subtree = {};
        node.subtree.folders = node.childCount;
        for (uint32_t f = first; f < kept.size(); ++f)
            node.subtree.add(tree.fileFigures(kept[f]));
    }
    // The list must be swapped in before the recounts below, because the nodes' ranges already
    // refer to it.
    tree.files = std::move(kept);
    addUpSubtrees(tree);
    countFreed(tree);
    countNewest(tree);
    tree.largestFiles = largestKeptFiles(tree);
}

namespace {
// Where local years begin, from the year of the oldest file to the one
// after the newest: a file's year is then a search among a few dozen
// moments, not a calendar reckoning for each of a million files.
class YearStarts {
public:
    YearStarts(int64_t oldest, int64_t newest)
    {
        first = localDateOf(oldest).year;
        const int last = localDateOf(newest).year;
        // Runs one year past the newest so that the last year has an end too. The cap bounds the
        // list when times lie absurdly far apart, and a start that cannot be reckoned becomes
        // INT64_MAX, which keeps the list sorted.
        for (int year = first; year <= last + 1 && year - first <= kMostYears; ++year)
            starts.push_back(localMoment(year, 1, 1).value_or(INT64_MAX));
    }
    int yearOf(int64_t mtime) const
    {
        // Finds the first start later than the time; the year before it is the answer. With starts
        // for 2019, 2020 and 2021, a time in mid-2020 finds index 2, and 2019 + 2 - 1 = 2020.
        const auto after = std::upper_bound(starts.begin(), starts.end(), mtime);
        if (after == starts.begin() || after == starts.end())
            return localDateOf(mtime).year;   // past the years kept (a crafted scan's)
        return first + static_cast<int>(after - starts.begin()) - 1;
    }

private:
    static constexpr int kMostYears = 1000;
    int first = 1970;
    std::vector<int64_t> starts;
};
}   // namespace

// A recent file is counted twice, in its year's row and in its month's, so the rows must not be
// added up to a total.
std::vector<AgeRow> ageTable(const FolderTree& tree, int64_t now)
{
    int64_t oldest = INT64_MAX, newest = INT64_MIN;
    for (const FileNode& file : tree.files)
        if (file.hasDetails()) {
            oldest = std::min<int64_t>(oldest, file.mtime);
            newest = std::max<int64_t>(newest, file.mtime);
        }
    std::map<int, AgeRow> years;
    AgeRow unknown;
    // The last twelve months: where each begins, this one last, and the
    // next month's start.
    const LocalDate today = localDateOf(now);
    std::vector<int64_t> monthStarts;
    std::vector<AgeRow> months(12);
    for (int k = 0; k <= 12; ++k) {
        // Counts months from year 0 so that going back crosses the new year by plain division. For
        // March 2024, k = 0 gives 24279, which is April 2023; k = 11 gives March 2024, and k = 12
        // only supplies the end of that month.
        const int month = today.year * 12 + today.month - 1 - 11 + k;
        monthStarts.push_back(localMoment(month / 12, month % 12 + 1, 1).value_or(INT64_MAX));
        if (k < 12) {
            months[k].year = month / 12;
            months[k].month = month % 12 + 1;
        }
    }
    // With no dated file the limits still hold their starting extremes, so `now` stands in for
    // them.
    const YearStarts starts(oldest == INT64_MAX ? now : oldest, newest == INT64_MIN ? now : newest);
    for (const FileNode& file : tree.files) {
        const FolderFigures figures = tree.fileFigures(file);
        if (!file.hasDetails()) {
            unknown.figures.add(figures);
            continue;
        }
        const int year = starts.yearOf(file.mtime);
        AgeRow& row = years[year];
        row.year = year;
        row.figures.add(figures);
        // A time later than this month counts in its year only. The test also guarantees that the
        // search below lands between the first and last start, so the index is 0 to 11.
        if (file.mtime >= monthStarts.front() && file.mtime < monthStarts.back()) {
            const auto after = std::upper_bound(monthStarts.begin(), monthStarts.end(), int64_t{file.mtime});
            months[static_cast<size_t>(after - monthStarts.begin()) - 1].figures.add(figures);
        }
    }
    std::vector<AgeRow> table;
    for (auto& [year, row] : years) {
        row.span = {localMoment(year, 1, 1), localMoment(year + 1, 1, 1)};
        table.push_back(row);
    }
    for (size_t k = 0; k < months.size(); ++k) {
        if (months[k].figures.files == 0)
            continue;
        months[k].span = {monthStarts[k], monthStarts[k + 1]};
        table.push_back(months[k]);
    }
    if (unknown.figures.files > 0)
        table.push_back(unknown);
    return table;
}

std::vector<OwnerRow> ownerTable(const FolderTree& tree, bool byGroup, size_t sizeIndex, Figure figure)
{
    std::map<uint32_t, FolderFigures> owners;
    FolderFigures unknown;
    for (const FileNode& file : tree.files) {
        if (!file.hasDetails()) {
            unknown.add(tree.fileFigures(file));
            continue;
        }
        const Owner owner = tree.ownerOf(file);
        owners[byGroup ? owner.gid : owner.uid].add(tree.fileFigures(file));
    }
    std::vector<OwnerRow> table;
    for (const auto& [id, figures] : owners)
        table.push_back({id, figures});
    // The map hands the rows over by id and the sort is stable, so owners with equal amounts stay
    // in id order.
    std::stable_sort(table.begin(), table.end(), [&](const OwnerRow& a, const OwnerRow& b) {
        return FolderTree::amount(a.figures, sizeIndex, figure) > FolderTree::amount(b.figures, sizeIndex, figure);
    });
    // Added after the sort, so it stays last however large it is.
    if (unknown.files > 0)
        table.push_back({std::nullopt, unknown});
    return table;
}
