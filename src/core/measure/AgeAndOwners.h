// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How old a tree's kept files are and whose they are: the tables the File
// Age and Owners views show and --by-age and --by-owner print; and a tree
// narrowed to the files last changed before or within a time
// (--changed-before, --changed-within). Times are a file's mtime, its
// last change; a file whose status gave none (a scan without ncdu's
// extended fields) has no age and no owner, and is counted apart.

#include "core/measure/FolderTree.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Files last changed at `from` or later and before `before` (either open).
struct ChangedSpan {
    std::optional<int64_t> from;
    std::optional<int64_t> before;
    bool takes(int64_t mtime) const { return (!from || mtime >= *from) && (!before || mtime < *before); }
};

// A length of time: a whole number and its unit (s, min, h, d, w, mo for
// 30 days, y for 365 days): "90d", "6mo", "2y"; none for anything else.
std::optional<int64_t> parseDuration(std::string_view text);
// A moment: a local date ("2020-01-01", midnight), a date and time
// ("2020-01-01 12:30", "2020-01-01T12:30:15"), or a duration before `now`.
std::optional<int64_t> parseMoment(std::string_view text, int64_t now);

// When a kept file, or a folder (its newest file), last changed; none
// when the walk or scan did not say.
std::optional<int64_t> lastChangeOfFile(const FolderTree& tree, uint32_t file);
std::optional<int64_t> lastChangeOfFolder(const FolderTree& tree, uint32_t node);

// The tree narrowed to the kept files `span` takes: the others taken out,
// every folder's figures counted again from the files it keeps (each
// folder still counted, its own listing's size left out, as the file
// figures leave it), what deleting frees and the largest files counted
// again. A file with no time is taken by no span.
void keepFilesChanged(FolderTree& tree, const ChangedSpan& span);

// The kept files by the local year of their last change, oldest first,
// then by month for the twelve months up to `now` (this month the last),
// each with the span it covers; the files without a time after them
// (year 0). Years and months with no file are left out.
struct AgeRow {
    int year = 0;   // 0: no time known
    int month = 0;   // 1-12 in the months; 0 in the years
    ChangedSpan span;
    FolderFigures figures;
};
std::vector<AgeRow> ageTable(const FolderTree& tree, int64_t now);

// The kept files by user (or group), the largest by `figure` at
// `sizeIndex` first (equal ones by id); those with no owner known last.
struct OwnerRow {
    std::optional<uint32_t> id;   // none: not known
    FolderFigures figures;
};
std::vector<OwnerRow> ownerTable(const FolderTree& tree, bool byGroup, size_t sizeIndex, Figure figure);
