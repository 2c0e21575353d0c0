// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MeasureOutput.h"
#include "cli/CommandLine.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/measure/AgeAndOwners.h"
#include "core/measure/FileTypes.h"
#include "core/measure/SizeTable.h"
#include "core/scan/ScanFigures.h"
#include "platform/Accounts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace {
// Folders named on standard error when some could not be read; the rest are counted.
constexpr size_t kUnreadableShown = 20;

// A figure's name in JSON.
const char* figureKey(Figure figure)
{
    // The names match the keys figuresJson writes, so a reader can use "ranked_by" to look up the
    // ranking figure in a listed folder's own object. Figures without a case of their own are
    // reported as disk use.
    switch (figure) {
    case Figure::Allocated:
        return "allocated_bytes";
    case Figure::Size:
        return "total_bytes";
    case Figure::Frees:
        return "frees";
    default:
        return "disk_use";
    }
}

// A folder's figures: disk use, size, slack and counts.
Json figuresJson(const FolderTree& tree, const FolderFigures& figures)
{
    // Index 0 is the first cluster size the tree was built with. The rankings and the slack use
    // the same index, so the order of a list agrees with the numbers shown in it. Callers merge
    // this object into one that already holds a name or path, so a key added here must not clash
    // with theirs.
    return {{"disk_use", bytesJson(figures.diskUse[0])},
            {"allocated_bytes", bytesJson(figures.allocatedBytes)},
            {"total_bytes", bytesJson(figures.totalBytes)},
            {"slack", bytesJson(tree.slack(figures, 0))},
            {"frees", bytesJson(figures.freedBytes)},
            {"files", figures.files},
            {"folders", figures.folders}};
}

// jq (1.6) reads at most 256 levels of nesting, three to a folder of the
// breakdown: below this many folders the breakdown goes on as one list.
constexpr int kNestedFolders = 64;

// The folders below `index`, `depth` levels down, in the breakdown's order,
// each with its path from there ("a/b").
void addDeeper(const FolderTree& tree, uint32_t index, int depth, Rank rank, Figure figure, const std::string& prefix,
               Json& deeper)
{
    // A folder goes into the list before its own subfolders. With `depth` 2 and a folder "a"
    // holding "b", the list reads "a", "a/b", then the next child of the start. `depth` counts the
    // level being listed, so it has to be at least 1 on entry.
    for (uint32_t child : tree.childrenRanked(tree.nodes[index], 0, rank, figure)) {
        const std::string path = prefix + tree.nodes[child].name;
        Json folder;
        putName(folder, "path", path);
        folder.update(figuresJson(tree, tree.nodes[child].subtree));
        folder["newest_mtime"] = tree.nodes[child].newestMtime;
        deeper.push_back(std::move(folder));
        // At depth 1 the children are already listed and the descent ends. The slash is added
        // here, so `prefix` is either empty or ends in one, and the first level gets paths without
        // a leading slash.
        if (depth > 1)
            addDeeper(tree, child, depth - 1, rank, figure, path + "/", deeper);
    }
}

// A folder and, `depth` levels down, its subfolders, highest rank first:
// nested as "children", and past kNestedFolders levels as "deeper".
Json breakdownJson(const FolderTree& tree, uint32_t index, int depth, Rank rank, Figure figure, int level = 1)
{
    // `level` counts up from 1 at the root while `depth` counts down. A folder at the last level
    // asked for has no "children" key, whereas one with levels left but no subfolders has an empty
    // array, so a reader can tell "not asked" from "none".
    const FolderNode& node = tree.nodes[index];
    Json folder;
    putName(folder, "name", node.name);
    folder.update(figuresJson(tree, node.subtree));
    folder["newest_mtime"] = node.newestMtime;
    // Asked for 70 levels, the folder at level 64 is reached with `depth` 7, and those 7 levels
    // below it become one flat array with relative paths. Without the switch the document would
    // nest ever deeper with the folders.
    if (depth > 0 && level == kNestedFolders) {
        Json deeper = Json::array();
        addDeeper(tree, index, depth, rank, figure, "", deeper);
        folder["deeper"] = std::move(deeper);
    } else if (depth > 0) {
        Json children = Json::array();
        for (uint32_t child : tree.childrenRanked(node, 0, rank, figure))
            children.push_back(breakdownJson(tree, child, depth - 1, rank, figure, level + 1));
        folder["children"] = std::move(children);
    }
    return folder;
}

// The folders --top lists, and the figures it gives them: their own files'
// or all they hold (--total-of subtree).
std::vector<uint32_t> topFoldersOf(const FolderTree& tree, const MeasureRequest& request)
{
    // `request.top` is dereferenced without a check, so callers come here only after testing it.
    // The ranking works on own or subtree figures by the same flag that topFigures reads.
    return tree.topFolders(static_cast<size_t>(*request.top), 0, request.rank, request.figure, request.topOfSubtree);
}
// Has to follow the same `topOfSubtree` choice as topFoldersOf, otherwise rows would be ordered by
// one set of figures and show another. With subtree figures a folder and its parent can both be
// listed, so the rows overlap and do not add up to a total.
FolderFigures topFigures(const FolderTree& tree, const MeasureRequest& request, uint32_t index)
{
    return request.topOfSubtree ? tree.nodes[index].subtree : tree.ownFigures(index);
}

// The folders whose own files take most (and the files), as --top lists them.
Json topJson(const FolderTree& tree, const MeasureRequest& request)
{
    // Ranking by slack takes precedence over the figure chosen, which then has no part in the name
    // given here.
    Json top = {{"ranked_by", request.rank == Rank::Slack ? "slack" : figureKey(request.figure)},
                {"total_of", request.topOfSubtree ? "subtree" : "own"}};
    Json folders = Json::array();
    for (uint32_t index : topFoldersOf(tree, request)) {
        Json folder;
        putName(folder, "path", tree.pathOf(index));
        folder.update(figuresJson(tree, topFigures(tree, request, index)));
        folder["newest_mtime"] = tree.nodes[index].newestMtime;
        folders.push_back(std::move(folder));
    }
    top["folders"] = std::move(folders);
    // The tree gathered its largest files while it was being built, up to the number set in
    // `largestFilesWanted`, so they are written here in the order it holds them. When files were
    // not asked for, the key is left out altogether instead of holding an empty array.
    if (request.topFiles) {
        Json files = Json::array();
        for (const LargeFile& file : tree.largestFiles) {
            Json one;
            putName(one, "path", file.path);
            one.update({{"disk_use", file.diskUse[0]},
                        {"allocated_bytes", file.allocatedBytes},
                        {"total_bytes", file.size},
                        {"slack", file.diskUse[0] - file.size}});
            files.push_back(std::move(one));
        }
        top["files"] = std::move(files);
    }
    return top;
}

// A group of files' figures (a type's, a year's, an owner's) and its share
// of the whole by the figure chosen.
Json groupJson(const FolderTree& tree, const FolderFigures& figures, Figure figure)
{
    // The whole is what the root folder holds, measured by the same figure as the group, so that
    // the share compares like with like. The tree must have a root node; measurementJson tests for
    // that before it asks for types, ages or owners.
    const uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, 0, figure);
    Json json = figuresJson(tree, figures);
    // A type, year or owner is a set of files, so a folder count taken over from figuresJson would
    // mean nothing.
    json.erase("folders");
    // The share is a fraction rounded to four decimals, which is a hundredth of a percent: one
    // third becomes 3333.3, rounds to 3333 and is written as 0.3333.
    json["share"] = std::round(10000 * shareOf(FolderTree::amount(figures, 0, figure), whole)) / 10000;
    return json;
}

// Each type of file with its figures and share of the whole by the figure
// chosen, largest first, with its largest extensions.
constexpr size_t kExtensionsPerType = 5;
// An extension's share is of the whole tree, not of its type: a type with share 0.4 whose files
// are half of one extension gives that extension 0.2. Since the extensions are limited in number,
// theirs need not add up to the type's figures.
Json typesJson(const FolderTree& tree, Figure figure)
{
    const auto figures = [&](const FolderFigures& f) { return groupJson(tree, f, figure); };
    Json types = Json::array();
    for (const TypeRow& row : typeTable(tree, 0, figure, kExtensionsPerType)) {
        Json type = {{"type", fileTypeKey(row.type)}};
        type.update(figures(row.figures));
        Json extensions = Json::array();
        for (const ExtensionRow& extension : row.extensions) {
            Json one;
            putName(one, "extension", extension.extension);
            one.update(figures(extension.figures));
            extensions.push_back(std::move(one));
        }
        type["extensions"] = std::move(extensions);
        types.push_back(std::move(type));
    }
    return types;
}

// A year or month of the age table as it is named: "2019", "2026-03".
std::string ageName(const AgeRow& row)
{
    // Year 0 marks the row for files whose time is not known. agesJson tests for the same value.
    if (row.year == 0)
        return "(no time)";
    // A month from 1 to 12 takes three characters and the terminator, well within the buffer. A
    // whole year's row has month 0; the text is built for it too but then dropped, so 2019 with
    // month 0 gives "2019" and 2026 with month 3 gives "2026-03".
    char month[8];
    std::snprintf(month, sizeof month, "-%02d", row.month);
    return std::to_string(row.year) + (row.month != 0 ? month : "");
}

// The kept files by the year of their last change and by month for the
// last twelve months, each with the span it covers and its share.
Json agesJson(const FolderTree& tree, Figure figure)
{
    const auto figures = [&](const FolderFigures& f) { return groupJson(tree, f, figure); };
    // `unknown` starts as JSON null and stays so when the age table has no row for files without a
    // time, so "not_known" is present in the document either way.
    Json years = Json::array(), months = Json::array(), unknown;
    for (const AgeRow& row : ageTable(tree, nowSeconds())) {
        if (row.year == 0) {
            unknown = figures(row.figures);
            continue;
        }
        // The name of the first key tells the two kinds of row apart: a month is written as text
        // such as "2026-03", a year as a number.
        Json one = row.month != 0 ? Json{{"month", ageName(row)}} : Json{{"year", row.year}};
        // A span open at one end has null for that bound, so both keys are there for a reader to
        // test.
        one["from"] = row.span.from ? Json(*row.span.from) : Json();
        one["before"] = row.span.before ? Json(*row.span.before) : Json();
        one.update(figures(row.figures));
        (row.month != 0 ? months : years).push_back(std::move(one));
    }
    return {{"years", std::move(years)}, {"months", std::move(months)}, {"not_known", std::move(unknown)}};
}

// The kept files by user and by group, the largest first, with names from
// the system's user database.
Json ownersJson(const FolderTree& tree, Figure figure)
{
    Json json;
    // The same files are grouped twice, first by user and then by group. Each list has its shares
    // taken of the whole tree, so the figures of the two must not be added together.
    for (const bool group : {false, true}) {
        Json rows = Json::array();
        for (const OwnerRow& row : ownerTable(tree, group, 0, figure)) {
            Json one;
            // Files whose owner was not read form a row with a null id. No name is looked up for
            // them, and their name is null too, just as it is for an id that the system's database
            // does not know.
            one[group ? "gid" : "uid"] = row.id ? Json(*row.id) : Json();
            const std::optional<std::string> name = !row.id ? std::nullopt
                : group                                     ? groupName(*row.id)
                                                            : userName(*row.id);
            if (name)
                putName(one, "name", *name);
            else
                one["name"] = Json();
            one.update(groupJson(tree, row.figures, figure));
            rows.push_back(std::move(one));
        }
        json[group ? "groups" : "users"] = std::move(rows);
    }
    return json;
}

// Lines of cells, the last one left-aligned (a path), the others right-aligned.
using Cells = std::vector<std::string>;
// `lines` must not be empty, and its first line, the headings, sets the number of columns. The
// other lines need as many cells, because they are indexed by that count.
void printColumns(const std::vector<Cells>& lines, std::ostream& out)
{
    // The last column is left out of the widths: nothing follows it, so one long path does not
    // push the others apart.
    std::vector<size_t> widths(lines.front().size() - 1);
    for (const Cells& cells : lines)
        for (size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const Cells& cells : lines) {
        // Padding is counted in display columns, not bytes, since a name in UTF-8 can have more
        // bytes than it takes columns. The widths are the maximum over these same lines, so the
        // unsigned subtraction cannot wrap. Under the heading "Files", a cell "12" gets three
        // spaces before it and two after.
        for (size_t c = 0; c < widths.size(); ++c)
            out << std::string(widths[c] - displayWidth(cells[c]), ' ') << cells[c] << "  ";
        out << cells.back() << '\n';
    }
}

// Disk use, size and slack, then the counts when `counts`, as text.
Cells figureCells(const FolderTree& tree, const FolderFigures& figures, const NumberOptions& numbers)
{
    // The order of these seven cells is tied to the headings in printBreakdown, printTop and
    // printShares, and printShares also relies on the folder count being last. A cell added or
    // moved here needs the same change in all three.
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    return {formatter.formatSize(figures.diskUse[0], base1024, true),
            formatter.formatSize(figures.allocatedBytes, base1024, true),
            formatter.formatSize(figures.totalBytes, base1024, true),
            formatter.formatSize(figures.freedBytes, base1024, true),
            formatter.formatSize(tree.slack(figures, 0), base1024, true),
            formatter.formatCount(figures.files),
            formatter.formatCount(figures.folders)};
}

// Like du -d N, with the cluster figures: a line per folder to `depth`
// levels below PATH, each folder's subfolders highest rank first.
void printBreakdown(const FolderTree& tree, int depth, Rank rank, Figure figure, const NumberOptions& numbers,
                    std::ostream& out)
{
    // Seven headings for the cells of figureCells and one for the path appended after them.
    std::vector<Cells> lines{{"Disk Use", "Allocated", "Size", "Frees", "Slack", "Files", "Folders", "Folder"}};
    // A lambda cannot call itself by name, so it is handed itself as `self`; the return type is
    // spelled out because it could not be deduced while the body still calls itself. `left` is the
    // number of levels still to go: with a depth of 0 PATH alone is listed.
    const auto add = [&](const auto& self, uint32_t index, int left) -> void {
        Cells cells = figureCells(tree, tree.nodes[index].subtree, numbers);
        cells.push_back(printable(tree.pathOf(index)));
        lines.push_back(std::move(cells));
        if (left > 0)
            for (uint32_t child : tree.childrenRanked(tree.nodes[index], 0, rank, figure))
                self(self, child, left - 1);
    };
    add(add, 0, depth);
    printColumns(lines, out);
}

// The folders whose own files take most disk use (or waste most), and with
// --files the files.
void printTop(const FolderTree& tree, const MeasureRequest& request, const NumberOptions& numbers, std::ostream& out)
{
    std::vector<Cells> folders{{"Disk Use", "Allocated", "Size", "Frees", "Slack", "Files", "Folders", "Folder"}};
    // The figures come from topFigures, not straight from the node, so that they are the ones the
    // ranking used.
    for (uint32_t index : topFoldersOf(tree, request)) {
        Cells cells = figureCells(tree, topFigures(tree, request, index), numbers);
        cells.push_back(printable(tree.pathOf(index)));
        folders.push_back(std::move(cells));
    }
    printColumns(folders, out);
    if (!request.topFiles)
        return;
    // Files have no counts and no figure for what they free, so they get a table with headings of
    // its own, and its columns are sized apart from those of the folders.
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    std::vector<Cells> files{{"Disk Use", "Allocated", "Size", "Slack", "File"}};
    for (const LargeFile& file : tree.largestFiles)
        files.push_back({formatter.formatSize(file.diskUse[0], base1024, true),
                         formatter.formatSize(file.allocatedBytes, base1024, true),
                         formatter.formatSize(file.size, base1024, true),
                         formatter.formatSize(file.diskUse[0] - file.size, base1024, true), printable(file.path)});
    out << '\n';
    printColumns(files, out);
}

// The types of file, largest first, each followed by its largest extensions.
// Rows of files (a type, a year, an owner) with their figures and share of
// the whole by the figure chosen, under `title` for the names.
using ShareRows = std::vector<std::pair<FolderFigures, std::string>>;
void printShares(const FolderTree& tree, const ShareRows& rows, Figure figure, const char* title,
                 const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    // The same whole as in groupJson, so the percentages in text and the fractions in JSON
    // describe the same share. It reads the root node, which printMeasurement checks for before
    // calling the printers that lead here.
    const uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, 0, figure);
    std::vector<Cells> lines{{"Disk Use", "Allocated", "Size", "Frees", "Slack", "Files", "Share", title}};
    for (const auto& [figures, name] : rows) {
        Cells cells = figureCells(tree, figures, numbers);
        cells.pop_back();   // no folders
        // The share takes the place of the folder count just removed, under the heading "Share".
        // With 250 of 1000 bytes it reads as 25 percent.
        cells.push_back(formatter.formatDecimal(100 * shareOf(FolderTree::amount(figures, 0, figure), whole)) + "%");
        cells.push_back(name);
        lines.push_back(std::move(cells));
    }
    printColumns(lines, out);
}

// Puts a type's extensions directly below it in one table, set off by two leading spaces, which
// survive because the last column is not padded on the left. Their bytes are already part of the
// type's row, so the Share column as a whole can add up to more than 100%.
void printTypes(const FolderTree& tree, Figure figure, const NumberOptions& numbers, std::ostream& out)
{
    ShareRows rows;
    for (const TypeRow& row : typeTable(tree, 0, figure, kExtensionsPerType)) {
        rows.emplace_back(row.figures, std::string(fileTypeKey(row.type)));
        // Extensions are held without their dot, which is added for the text, while typesJson
        // writes them bare. An empty one stands for files that have none and gets words instead of
        // a lone dot.
        for (const ExtensionRow& extension : row.extensions)
            rows.emplace_back(extension.figures,
                              extension.extension.empty() ? "  (no extension)"
                                                          : "  ." + printable(extension.extension));
    }
    printShares(tree, rows, figure, "Type", numbers, out);
}

// Splits the age table's rows by whether they carry a month and prints two tables, so that years
// and months are aligned and read separately. Shares in both are of the whole tree. The second
// table, with the blank line before it, is left out when no row has a month.
void printAges(const FolderTree& tree, Figure figure, const NumberOptions& numbers, std::ostream& out)
{
    ShareRows years, months;
    for (const AgeRow& row : ageTable(tree, nowSeconds()))
        (row.month != 0 ? months : years).emplace_back(row.figures, ageName(row));
    printShares(tree, years, figure, "Last Changed", numbers, out);
    if (!months.empty()) {
        out << '\n';
        printShares(tree, months, figure, "Last Twelve Months", numbers, out);
    }
}

// A user or group as the system's database names it: "root (0)", "1234"
// when it has no entry, "(not known)" for files whose owner was not read.
std::string ownerName(const OwnerRow& row, bool group)
{
    // This has to come before the lookup, which dereferences the id.
    if (!row.id)
        return "(not known)";
    const std::optional<std::string> name = group ? groupName(*row.id) : userName(*row.id);
    return name ? printable(*name) + " (" + std::to_string(*row.id) + ")" : std::to_string(*row.id);
}

// Prints one table for users and one for groups, each covering the same files. ownerTable does the
// grouping, and ownerName turns an id into the text of the last column.
void printOwners(const FolderTree& tree, Figure figure, const NumberOptions& numbers, std::ostream& out)
{
    for (const bool group : {false, true}) {
        ShareRows rows;
        for (const OwnerRow& row : ownerTable(tree, group, 0, figure))
            rows.emplace_back(row.figures, ownerName(row, group));
        if (group)
            out << '\n';
        printShares(tree, rows, figure, group ? "Group" : "User", numbers, out);
    }
    // Whose files lie in what could not be read is not known: said, not guessed.
    if (const Unread unread = unreadIn(tree); unread.folders > 0)
        out << "\nNot counted: the files of " << unread.folders << (unread.folders == 1 ? " folder" : " folders")
            << " that could not be read, whoever owns them.\n";
}

// The prediction against the --target drive's free space.
TargetFit fitOf(const MeasureTarget& target, const FolderExtras& extras)
{
    // The JSON and the text both build their verdict through here, so they judge the same numbers.
    // The free space counts for something when `target.mountPoint` names a drive; callers test for
    // that before they report on it.
    return {target.fs, extras.targetBytes, extras.targetTooLarge, target.freeBytes};
}

// The prediction: the model and its parameters, the bytes, and with --target
// whether it fits.
Json targetJson(const MeasureTarget& target, const FolderExtras& extras)
{
    Json json = {{"model", targetName(target.fs.kind)},
                 {"cluster_size", target.fs.clusterSize},
                 {"bytes", extras.targetBytes},
                 {"files_too_large", extras.targetTooLarge},
                 {"margin_bytes", fitOf(target, extras).margin()}};
    // A target can be just a kind of filesystem with no drive behind it. There is then no free
    // space to compare with, and these keys are left out instead of being given as zero.
    if (!target.mountPoint.empty()) {
        putName(json, "drive", target.mountPoint);
        json["free_bytes"] = target.freeBytes;
        json["fits"] = fitOf(target, extras).fits();
        // Comparing first keeps the unsigned subtraction from wrapping: 300 bytes needed with 500
        // free gives "spare_bytes" 200, the reverse gives "short_bytes" 200, and an exact match
        // gives 0 to spare. This looks at bytes alone, while "fits" is also given the number of
        // files too large, so the two need not agree.
        if (extras.targetBytes <= target.freeBytes)
            json["spare_bytes"] = target.freeBytes - extras.targetBytes;
        else
            json["short_bytes"] = extras.targetBytes - target.freeBytes;
    }
    return json;
}

// Writes the predicted bytes, then at most one more line. With a drive, that line is the verdict
// of fitText, which receives the count of too large files through fitOf; without one, the count
// gets a line of its own when it is not zero.
void printTarget(const MeasureTarget& target, const FolderExtras& extras, const NumberOptions& numbers,
                 std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    out << "On " << targetTitle(target.fs, formatter) << ":\t"
        << formatter.formatSizeAndBytes(extras.targetBytes, numbers.kilo1024()) << '\n';
    if (!target.mountPoint.empty())
        out << "On " << printable(target.mountPoint) << ":\t" << fitText(fitOf(target, extras), numbers) << '\n';
    else if (extras.targetTooLarge > 0)
        out << "Cannot go there:\t" << formatter.formatCount(extras.targetTooLarge)
            << (extras.targetTooLarge == 1 ? " file is" : " files are") << " larger than " << targetName(target.fs.kind)
            << " holds\n";
}

// Figures by cluster size: {"4096": 12288, ...}.
Json keyedJson(const std::map<uint32_t, uint64_t>& figures)
{
    // Starting from an explicit object makes an empty map come out as {} and not as null. The
    // sizes become text because JSON keys have to be strings.
    Json keyed = Json::object();
    for (const auto& [size, bytes] : figures)
        keyed[std::to_string(size)] = bytesJson(bytes);
    return keyed;
}

// Expects either `table` or `use` to be set: the first branch reads the table, the second
// dereferences `use` without a test. The lines after them hold for both kinds of result.
void printText(const MeasureOutcome& outcome, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const std::optional<FolderUse>& use = outcome.use;
    const std::string path = printable(outcome.path);
    if (outcome.table) {
        // The size table's lines, as the export file has them.
        const SizeTableTexts texts = makeSizeTableTexts(path, *outcome.table, numbers);
        // The lines come ready for a file, with a two-character ending that is cut off so that the
        // terminal gets a plain newline.
        for (int row = 0; row < kSizeTableRows; ++row) {
            std::string line = exportLine(row, texts[row]);
            line.erase(line.size() - 2);   // CR LF
            out << line << '\n';
        }
    } else {
        // The cluster size is formatted in units of 1024 whatever the number options say; the byte
        // figures below follow the options.
        out << "Folder:\t\t\t" << path << '\n'
            << "Cluster Size:\t\t" << formatter.formatSize(outcome.clusterSize, true, false) << '\n'
            << "Subfolders:\t\t" << formatter.formatCount(use->folders) << '\n'
            << "Files:\t\t\t" << formatter.formatCount(use->files) << '\n'
            << "Total File Size:\t" << formatter.formatSizeAndBytes(use->totalBytes, base1024) << '\n'
            << "Disk Use:\t\t" << formatter.formatSizeAndBytes(use->diskUse[0], base1024) << '\n';
    }
    // Fetched through figuresOf because the extras sit in `use` or in `table`, depending on the
    // kind of measurement.
    const FolderExtras extras = figuresOf(outcome).extras;
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(extras.allocatedBytes, base1024) << '\n'
        << "Hard links once:\t" << formatter.formatCount(extras.linkedOnceFiles) << " files, "
        << formatter.formatSizeAndBytes(extras.linkedOnceBytes, base1024);
    // With the size table there would be one such figure for each cluster size, too many for this
    // line; measurementJson writes them all.
    if (use)
        out << ", disk use " << formatter.formatSize(use->linkedOnceDiskUse[0], base1024, true);
    out << '\n' << measureTimeText(formatter, outcome.seconds) << '\n';
}
}   // namespace

// Like du: each folder that could not be read, and each file whose status
// could not be, is named on standard error (the first few), the rest counted.
void tellUnreadable(const MeasureReport& report, std::ostream& err)
{
    // One routine serves both lists. `kept` can hold fewer items than `count`, since the report
    // stops keeping names at some point while it goes on counting, so the remainder is worked out
    // from `count` and not from the list's length.
    const auto tell = [&err](const std::vector<MeasureReport::Unreadable>& kept, uint64_t count, const char* verb,
                             const char* more) {
        size_t told = 0;
        for (const MeasureReport::Unreadable& item : kept) {
            if (told == kUnreadableShown)
                break;
            err << "brimvale: cannot " << verb << " '" << printable(item.path) << "': " << item.reason << '\n';
            ++told;
        }
        // With 50 failures and 20 named this says 30 more. The test also guards the unsigned
        // subtraction and keeps the line away when everything has been named.
        if (count > told)
            err << "brimvale: " << count - told << more << '\n';
    };
    tell(report.unreadable, report.unreadableFolders, "read", " more folders could not be read");
    tell(report.unexamined, report.unexaminedFiles, "examine", " more files could not be examined");
}

// Brings the two kinds of result into one shape, with disk use keyed by cluster size, so that the
// JSON and the totals need not know which was measured. A plain measurement gives a map with one
// entry, for example 4096 and its bytes; a size table gives one entry for each size in
// kTableClusterSizes.
OutcomeFigures figuresOf(const MeasureOutcome& outcome)
{
    if (const std::optional<FolderUse>& use = outcome.use)
        return {use->folders,
                use->files,
                use->totalBytes,
                {{outcome.clusterSize, use->diskUse[0]}},
                {{outcome.clusterSize, use->linkedOnceDiskUse[0]}},
                use->extras};
    // Reached when `use` is empty, and then the table must be set. Outcomes with neither are
    // turned away in measurePath before they get this far.
    const FolderUse& table = *outcome.table;
    OutcomeFigures figures{table.folders, table.files, table.totalBytes, {}, {}, table.extras};
    // Position i in the table's arrays belongs to the i-th entry of kTableClusterSizes, so the two
    // orders must stay in step or figures would be filed under the wrong size.
    for (size_t i = 0; i < std::size(kTableClusterSizes); ++i) {
        figures.diskUse[kTableClusterSizes[i]] = table.diskUse[i];
        figures.linkedOnceDiskUse[kTableClusterSizes[i]] = table.linkedOnceDiskUse[i];
    }
    return figures;
}

// Writes the figures that any measurement has, then a section for each thing asked for. Unlike the
// text output, which picks one view, several sections can stand side by side in the same document.
Json measurementJson(const MeasureRequest& request, const MeasureOutcome& outcome)
{
    const OutcomeFigures figures = figuresOf(outcome);
    const FolderExtras& extras = figures.extras;
    Json document;
    putName(document, "path", outcome.path);
    document["include_subfolders"] = request.includeSubfolders;
    document["folders"] = figures.folders;
    document["files"] = figures.files;
    document["total_bytes"] = bytesJson(figures.totalBytes);
    document["disk_use"] = keyedJson(figures.diskUse);
    document["allocated_bytes"] = bytesJson(extras.allocatedBytes);
    document["hard_links_counted_once"] = {
        {"files", extras.linkedOnceFiles},
        {"total_bytes", bytesJson(extras.linkedOnceBytes)},
        {"disk_use", keyedJson(figures.linkedOnceDiskUse)},
    };
    document["unreadable_folders"] = outcome.report.unreadableFolders;
    document["unexamined_files"] = outcome.report.unexaminedFiles;
    document["seconds"] = std::round(outcome.seconds * 1000) / 1000;   // to the millisecond
    // A tree is filled in when the request needs one; otherwise it has no nodes, and the functions
    // below, which start at node 0, would read past its end. The same test guards the four
    // sections that follow.
    if (request.depth && !outcome.tree.nodes.empty())
        document["breakdown"] = breakdownJson(outcome.tree, 0, *request.depth, request.rank, request.figure);
    if (request.top && !outcome.tree.nodes.empty())
        document["top"] = topJson(outcome.tree, request);
    if (request.byType && !outcome.tree.nodes.empty())
        document["types"] = typesJson(outcome.tree, request.figure);
    if (request.byAge && !outcome.tree.nodes.empty())
        document["ages"] = agesJson(outcome.tree, request.figure);
    if (request.byOwner && !outcome.tree.nodes.empty())
        document["owners"] = ownersJson(outcome.tree, request.figure);
    if (outcome.target)
        document["target"] = targetJson(*outcome.target, extras);
    return document;
}

// One PATH's result as text: the figures, the breakdown or the top list,
// and the prediction.
void printMeasurement(const MeasureRequest& request, const MeasureOutcome& outcome, const NumberOptions& numbers,
                      std::ostream& out)
{
    // The first match wins, so a depth hides the top list, and that hides types, ages and owners
    // in turn. If one of those last three is asked for but the tree is empty, the plain figures
    // are printed instead.
    if (request.depth)
        printBreakdown(outcome.tree, *request.depth, request.rank, request.figure, numbers, out);
    else if (request.top)
        printTop(outcome.tree, request, numbers, out);
    else if (request.byType && !outcome.tree.nodes.empty())
        printTypes(outcome.tree, request.figure, numbers, out);
    else if (request.byAge && !outcome.tree.nodes.empty())
        printAges(outcome.tree, request.figure, numbers, out);
    else if (request.byOwner && !outcome.tree.nodes.empty())
        printOwners(outcome.tree, request.figure, numbers, out);
    else
        printText(outcome, numbers, out);
    // The prediction follows whichever view was printed, because it concerns the measurement as a
    // whole.
    if (outcome.target)
        printTarget(*outcome.target, figuresOf(outcome).extras, numbers, out);
}

// Uses the key names of measurementJson, so a reader can treat a total like a single measurement,
// with "paths" in place of a path. A PATH lying inside another is not added by printOutcomes, so
// "paths" and the sums can be smaller than the list of measurements suggests.
Json totalJson(const MeasureTotal& total)
{
    const OutcomeFigures& sum = total.sum;
    Json json = {{"paths", total.paths},
                 {"folders", sum.folders},
                 {"files", sum.files},
                 {"total_bytes", sum.totalBytes},
                 {"disk_use", keyedJson(sum.diskUse)},
                 {"allocated_bytes", sum.extras.allocatedBytes},
                 {"hard_links_counted_once",
                  {{"files", sum.extras.linkedOnceFiles},
                   {"total_bytes", sum.extras.linkedOnceBytes},
                   {"disk_use", keyedJson(sum.linkedOnceDiskUse)}}},
                 {"unreadable_folders", total.unreadableFolders},
                 {"unexamined_files", total.unexaminedFiles},
                 {"seconds", std::round(total.seconds * 1000) / 1000}};
    // The prediction is made on the summed extras, so the drive is judged by what all the counted
    // paths need together.
    if (total.targetDrive)
        json["target"] = targetJson(*total.targetDrive, sum.extras);
    return json;
}

void printTotal(const MeasureTotal& total, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const OutcomeFigures& sum = total.sum;
    out << "Total of " << formatter.formatCount(total.paths) << (total.paths == 1 ? " path" : " paths") << '\n'
        << "Subfolders:\t\t" << formatter.formatCount(sum.folders) << '\n'
        << "Files:\t\t\t" << formatter.formatCount(sum.files) << '\n'
        << "Total File Size:\t" << formatter.formatSizeAndBytes(sum.totalBytes, base1024) << '\n';
    // One line for each cluster size in the sum. The size is put in brackets only when there are
    // several to tell apart, and it is given in units of 1024 whatever the number options say.
    for (const auto& [size, bytes] : sum.diskUse) {
        out << "Disk Use";
        if (sum.diskUse.size() > 1)
            out << " (" << formatter.formatSize(size, true, false) << ')';
        out << ":\t\t" << formatter.formatSizeAndBytes(bytes, base1024) << '\n';
    }
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(sum.extras.allocatedBytes, base1024) << '\n'
        << measureTimeText(formatter, total.seconds) << '\n';
    if (total.targetDrive)
        printTarget(*total.targetDrive, sum.extras, numbers, out);
}
