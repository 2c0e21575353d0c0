// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale diff OLD NEW`: what grew between two scans of a folder, or a
// scan and the folder now, ranked by growth, like du -d N with a before
// column.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/FolderSource.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "core/scan/ScanFile.h"
#include "core/scan/TreeDiff.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace {
// A side of the comparison: a folder is walked, anything else read as a scan.
std::optional<FolderTree> treeOf(const std::string& given, uint32_t clusterSize, std::ostream& err)
{
    FolderTree tree;
    // An empty folderProblem means the path can be walked as a folder; with a problem of any kind,
    // a missing path included, the argument goes on to readScanFile, whose error is then the one
    // shown.
    if (folderProblem(given).empty()) {
        // Files are kept as nodes too, because --top ranks files as well as folders.
        tree.keepsFiles = true;
        MeasureOptions options;
        // The options hold plain pointers to the local tree and report, so both must outlive the
        // measureFolder call.
        options.tree = &tree;
        MeasureReport report;
        options.report = &report;
        // The walk can fail in two ways: no result at all, or a problem with the root noted in the
        // report. Without a root problem the message falls back to "out of memory".
        if (!measureFolder(given, clusterSize, options) || !report.rootProblem.empty()) {
            err << "brimvale: cannot measure '" << printable(given)
                << "': " << (report.rootProblem.empty() ? "out of memory" : report.rootProblem) << '\n';
            return std::nullopt;
        }
        return tree;
    }
    const ScanRead read = readScanFile(given, {clusterSize}, tree);
    if (!read.ok) {
        err << "brimvale: cannot read the scan '" << printable(given) << "': " << read.error << '\n';
        return std::nullopt;
    }
    // Warnings do not reject the scan: they are passed on and the tree is still compared.
    for (const std::string& warning : read.info.warnings)
        err << "brimvale: " << printable(given) << ": " << printable(warning) << '\n';
    return tree;
}

const char* markOf(const Change& change)
{
    return !change.before ? "new" : !change.after ? "gone" : "";
}
// --top: the root first, then the `count` items that grew most.
std::vector<Change> mostGrown(const std::vector<Change>& changes, size_t count)
{
    // The changes are taken in the order given, so they must already be ranked by growth. The root
    // is kept wherever it stands in that order, even once the list is full.
    std::vector<Change> ranked;
    for (const Change& change : changes)
        if (change.path.empty() || ranked.size() < count + 1)
            ranked.push_back(change);
    // Stable, so the items behind the root stay in growth order. With a count of 2 and the changes
    // a, b, c, root, d, the loop keeps a, b, c, root; this makes it root, a, b, c, and the resize
    // leaves root, a, b.
    std::stable_partition(ranked.begin(), ranked.end(), [](const Change& c) { return c.path.empty(); });
    if (ranked.size() > count + 1)
        ranked.resize(count + 1);
    return ranked;
}

// A change's path: the newer tree's root, and the path below it.
std::string pathOf(const Change& change, const std::string& root)
{
    if (change.path.empty())
        return root;
    // A root that already ends in a slash gets no second one: "/" and "usr" give "/usr", while
    // "/home" and "ann" give "/home/ann".
    return (root.back() == '/' ? root : root + "/") + change.path;
}

// Builds the document as raw byte counts, untouched by the number settings. A side where the item
// does not exist is null, which keeps it apart from an item of size 0.
Json diffJson(const std::vector<Change>& changes, const std::string& root, const std::vector<std::string>& sides,
              Figure figure, uint32_t clusterSize)
{
    Json list = Json::array();
    for (const Change& change : changes) {
        Json item;
        putName(item, "path", pathOf(change, root));
        item.update({{"folder", change.folder},
                     {"before", change.before ? Json(change.sizeBefore) : Json()},
                     {"after", change.after ? Json(change.sizeAfter) : Json()},
                     {"change", change.growth()},
                     {"state",
                      !change.before      ? "new"
                          : !change.after ? "gone"
                                          : "both"}});
        list.push_back(std::move(item));
    }
    // The last branch takes in whatever is not named before it, Figure::DiskUse among them, so a
    // new Figure needs a branch of its own here or it is reported as "disk_use".
    const char* figureName = figure == Figure::Allocated ? "allocated"
        : figure == Figure::Size                         ? "size"
        : figure == Figure::Frees                        ? "frees"
                                                         : "disk_use";
    Json document;
    // The sides are written as typed on the command line, while the paths in the changes start
    // from the newer tree's root name.
    putName(document, "older", sides[0]);
    putName(document, "newer", sides[1]);
    document.update({{"figure", figureName}, {"cluster_size", clusterSize}, {"changes", std::move(list)}});
    return document;
}

// The changes as a table, the figures right-aligned, the path last.
void printDiff(const std::vector<Change>& changes, const std::string& root, const NumberOptions& numbers,
               std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const auto size = [&](uint64_t bytes) { return formatter.formatSize(bytes, base1024, true); };
    std::vector<std::vector<std::string>> lines = {{"Change", "Before", "After", "", "Path"}};
    for (const Change& change : changes) {
        const int64_t growth = change.growth();
        // The formatter takes unsigned sizes, so the sign is split off and put in front as text: a
        // growth of -2048 becomes "-" and the size of 2048.
        const uint64_t magnitude = growth < 0 ? static_cast<uint64_t>(-growth) : static_cast<uint64_t>(growth);
        lines.push_back({(growth > 0       ? "+"
                              : growth < 0 ? "-"
                                           : "") +
                             size(magnitude),
                         change.before ? size(change.sizeBefore) : "-", change.after ? size(change.sizeAfter) : "-",
                         markOf(change),
                         printable(pathOf(change, root)) + (change.folder && !change.path.empty() ? "/" : "")});
    }
    std::vector<size_t> widths(5, 0);
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    for (const auto& line : lines) {
        for (size_t i = 0; i < 3; ++i)
            out << std::string(widths[i] - line[i].size(), ' ') << line[i] << "  ";
        // The heading of the mark column is empty, so when nothing is new or gone its width is 0
        // and the column disappears together with its separator. The path is last and gets no
        // padding.
        out << line[3] << std::string(widths[3] - line[3].size(), ' ') << (widths[3] > 0 ? "  " : "") << line[4]
            << '\n';
    }
}
}   // namespace

// Checks the arguments before any reading starts, loads both sides, compares them and prints.
// Wrong usage is thrown as UsageError; a side that cannot be loaded gives kExitCannotMeasure.
int runDiff(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>&, std::ostream& out,
            std::ostream& err)
{
    const std::optional<int> depth = args.count("--depth", 1000);
    const std::optional<int> top = args.count("--top", 1000000);
    const std::optional<std::string> clusterText = args.value("--cluster-size");
    const std::optional<std::string> sizeByText = args.value("--size-by");
    const bool json = args.flag("--json");
    const std::vector<std::string> sides = args.rest();
    if (sides.size() != 2)
        throw UsageError{"diff needs OLD and NEW: two scans, or a scan and a folder"};
    if (depth && top)
        throw UsageError{"choose one of --depth and --top"};
    uint32_t clusterSize = 4096;
    // The assignment runs just when the option was given, so 4096 stands otherwise.
    // parseClusterSize answers 0 for text it does not accept, which makes 0 the sign of an error.
    if (clusterText && (clusterSize = parseClusterSize(*clusterText)) == 0)
        throw UsageError{"the cluster size must be a power of two from 512 to 64M, not '" + printable(*clusterText) +
                         "'"};
    const Figure figure = sizeByText ? parseSizeBy(*sizeByText) : Figure::DiskUse;

    // Both sides at once (a walk on every core, or a scan read); what each
    // says is told in the sides' order.
    std::optional<FolderTree> older, newer;
    // Each side writes to a stream of its own, since both run at the same time and would mix their
    // messages in `err`.
    std::ostringstream olderSays, newerSays;
    {
        std::thread reading([&] { older = treeOf(sides[0], clusterSize, olderSays); });
        newer = treeOf(sides[1], clusterSize, newerSays);
        // `older` and `olderSays` belong to the thread until this join; they must not be read
        // before it.
        reading.join();
    }
    // When the older side failed, what the newer one said is dropped, so two bad arguments are
    // reported one at a time.
    err << olderSays.str() << (older ? newerSays.str() : std::string());
    if (!older || !newer)
        return kExitCannotMeasure;
    // --top: the items that grew most at any depth, files too; else the
    // folders down to --depth (1 unless given), as du -d.
    std::vector<Change> changes = top ? compareTrees(*older, *newer, 1000, figure, true)
                                      : compareTrees(*older, *newer, depth.value_or(1), figure);
    if (top)
        changes = mostGrown(changes, static_cast<size_t>(*top));
    // Paths are shown below the newer root even for items that are gone and exist in the older
    // tree alone.
    const std::string& root = newer->nodes[0].name;
    if (json)
        out << jsonDocument(diffJson(changes, root, sides, figure, clusterSize));
    else
        printDiff(changes, root, loadSettings(profile).numbers, out);
    return kExitOk;
}
