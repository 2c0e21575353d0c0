// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/AgeAndOwners.h"

#include "platform/Accounts.h"

#include <algorithm>
#include <charconv>
#include <map>

std::optional<int64_t> parseDuration(std::string_view text)
{
    int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end == text.data() || count < 0)
        return std::nullopt;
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

std::optional<int64_t> parseMoment(std::string_view text, int64_t now)
{
    size_t at = 0;
    const std::optional<int> year = digitsAt(text, at, 4);
    if (year && takeChar(text, at, '-')) {
        const std::optional<int> month = digitsAt(text, at, 2);
        const std::optional<int> day = month && takeChar(text, at, '-') ? digitsAt(text, at, 2) : std::nullopt;
        if (!day)
            return std::nullopt;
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

void keepFilesChanged(FolderTree& tree, const ChangedSpan& span)
{
    FileList kept;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        FolderNode& node = tree.nodes[i];
        const uint32_t first = static_cast<uint32_t>(kept.size());
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f)
            if (hasDetails(tree.files[f]) && span.takes(tree.files[f].mtime))
                kept.push_back(tree.files[f]);
        node.firstFile = first;
        node.fileCount = static_cast<uint32_t>(kept.size()) - first;
        node.subtree = {};
        node.subtree.folders = node.childCount;
        for (uint32_t f = first; f < kept.size(); ++f)
            node.subtree.add(tree.fileFigures(kept[f]));
    }
    tree.files = std::move(kept);
    // Descendants come after their folder: summing from the end adds each
    // whole subtree into its parent.
    for (size_t i = tree.nodes.size(); i-- > 1;)
        tree.nodes[tree.nodes[i].parent].subtree.add(tree.nodes[i].subtree);
    countFreed(tree);
    countNewest(tree);
    tree.largestFiles = largestKeptFiles(tree);
}

std::vector<AgeRow> ageTable(const FolderTree& tree, int64_t now)
{
    std::map<int, AgeRow> years;
    std::map<int, AgeRow> months;   // by year × 12 + month
    AgeRow unknown;
    const LocalDate today = localDateOf(now);
    const int thisMonth = today.year * 12 + today.month - 1;
    for (const FileNode& file : tree.files) {
        const FolderFigures figures = tree.fileFigures(file);
        if (!hasDetails(file)) {
            unknown.figures.add(figures);
            continue;
        }
        const LocalDate date = localDateOf(file.mtime);
        AgeRow& year = years[date.year];
        year.year = date.year;
        year.figures.add(figures);
        const int month = date.year * 12 + date.month - 1;
        if (month > thisMonth - 12 && month <= thisMonth) {
            AgeRow& row = months[month];
            row.year = date.year;
            row.month = date.month;
            row.figures.add(figures);
        }
    }
    std::vector<AgeRow> table;
    for (auto& [key, row] : years) {
        row.span = {localMoment(key, 1, 1), localMoment(key + 1, 1, 1)};
        table.push_back(row);
    }
    for (auto& [key, row] : months) {
        const int next = key + 1;
        row.span = {localMoment(row.year, row.month, 1), localMoment(next / 12, next % 12 + 1, 1)};
        table.push_back(row);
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
        if (!hasDetails(file)) {
            unknown.add(tree.fileFigures(file));
            continue;
        }
        const Owner owner = tree.ownerOf(file);
        owners[byGroup ? owner.gid : owner.uid].add(tree.fileFigures(file));
    }
    std::vector<OwnerRow> table;
    for (const auto& [id, figures] : owners)
        table.push_back({id, figures});
    std::stable_sort(table.begin(), table.end(), [&](const OwnerRow& a, const OwnerRow& b) {
        return FolderTree::amount(a.figures, sizeIndex, figure) > FolderTree::amount(b.figures, sizeIndex, figure);
    });
    if (unknown.files > 0)
        table.push_back({std::nullopt, unknown});
    return table;
}
